/*
 * Turns an import result into one byte string and back. encode writes a header, the output and
 * refusal lines, the folder, each loaded texture with its image, each mesh, and a trailer. decode
 * reads the same order through a Reader that checks every count against the bytes left. It also
 * charges every allocation against an allowance derived from the reply's size, so a short or lying
 * reply fails before memory is reserved for it. Only a whole reply reaches the result, and mip
 * levels are built afterwards from the pixels.
 */
#include "ModelWire.h"

#include "ModelFileChecks.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace OpenGL
{
namespace ModelWire
{
namespace
{
// A reply must start with these eight bytes and this version and end with the four trailer bytes;
// decode refuses anything else.
constexpr char magic[8] = { 'V', 'D', 'L', 'M', 'O', 'D', 'E', 'L' };
constexpr std::uint32_t formatVersion = 1;
constexpr char trailer[4] = { 'E', 'N', 'D', '.' };

// Caps shared by both sides: encode cuts every line to maxStringBytes, and decode refuses longer
// strings and more than maxLines lines in a list.
constexpr std::uint32_t maxStringBytes = 64u * 1024u;
constexpr std::uint32_t maxLines = 100000u;

// A texture's path is what the material's string holds, and assimp's
// strings hold no more.
constexpr std::uint32_t maxTexturePathBytes = MAXLEN - 1;

static_assert (sizeof (float) == 4 && std::numeric_limits<float>::is_iec559, "floats travel as IEEE 754 single precision");

// Builds the reply by appending to one string. number copies a value's bytes as the machine holds
// them, and string writes a 32-bit length before the characters.
class Writer
{
public:
    template <typename T>
    void number (T value)
    {
        static_assert (std::is_arithmetic_v<T>);
        char raw[sizeof (T)];
        std::memcpy (raw, &value, sizeof (T));
        bytes.append (raw, sizeof (T));
    }

    void raw (const void* data, size_t size)
    {
        if (size != 0)
            bytes.append (static_cast<const char*> (data), size);
    }

    void string (const std::string& s)
    {
        number ((std::uint32_t) s.size());
        bytes.append (s);
    }

    void floats (const float* values, size_t count) { raw (values, count * sizeof (float)); }

    std::string bytes;
};

/** The heap bytes of a string of the given length, at least: nothing while
    it fits in the string itself, and room for growth beyond.
*/
constexpr size_t heapBytesOfString (size_t length) noexcept
{
    // For example, a 15-byte string counts as 0 bytes and a 16-byte one as 48.
    return length < 16 ? 0 : length + 32;
}

// Reads the reply in order from a position that only moves forward. It keeps a running total of
// what the decode has allocated against an allowance worked out from the reply's size. It holds a
// reference, so the reply string must outlive it.
class Reader
{
public:
    explicit Reader (const std::string& source)
        : bytes (source)
        , allowance (maxDecodedBytes (source.size()))
    {
    }

    template <typename T>
    bool number (T& value)
    {
        if (! has (sizeof (T)))
            return false;

        std::memcpy (&value, bytes.data() + position, sizeof (T));
        position += sizeof (T);
        return true;
    }

    bool raw (void* out, size_t size)
    {
        if (! has (size))
            return false;

        // An empty vector's data() may be null, and no copy may name null.
        if (size == 0)
            return true;

        std::memcpy (out, bytes.data() + position, size);
        position += size;
        return true;
    }

    bool string (std::string& s, std::uint32_t limit = maxStringBytes)
    {
        std::uint32_t size = 0;

        // The length is checked against the limit and the bytes left before the string's heap is
        // charged and the characters copied.
        if (! number (size) || size > limit || ! has (size) || ! spend (heapBytesOfString (size)))
            return false;

        s.assign (bytes.data() + position, size);
        position += size;
        return true;
    }

    /** A count of items of at least itemBytes each: never more than what is
        left could hold, so nothing is allocated for a count that lies.
    */
    bool count (std::uint32_t& n, size_t itemBytes)
    {
        // For example, with 100 bytes left and 28-byte items, any count above 3 fails; dividing
        // rather than multiplying keeps the check from overflowing.
        return number (n) && (size_t) n <= remaining() / std::max<size_t> (itemBytes, 1);
    }

    /** Counts what the result is about to allocate; false once that would
        pass what a reply of this size may hold. Every allocation of the
        decode is counted before it is made, so no count in the reply can
        make it hold more.
    */
    bool spend (size_t size) noexcept
    {
        // Comparing with allowance minus spent cannot wrap, since spent never passes allowance.
        if (size > allowance - spent)
            return false;

        spent += size;
        return true;
    }

    /** Spends count items of itemBytes each. */
    bool spend (size_t count, size_t itemBytes) noexcept
    {
        // The count is checked against the room left divided by the item size before multiplying,
        // so a huge count cannot overflow the product; zero-size items cost nothing.
        return itemBytes == 0 || (count <= (allowance - spent) / itemBytes && spend (count * itemBytes));
    }

    bool has (size_t size) const noexcept { return size <= remaining(); }
    size_t remaining() const noexcept { return bytes.size() - position; }

private:
    const std::string& bytes;
    size_t position = 0;
    const size_t allowance;
    size_t spent = 0;
};

/** The sampler names a texture may have: the importer gives no other. */
bool isTextureType (const std::string& type)
{
    for (const auto* name : { "texture_diffuse", "texture_specular", "texture_normal", "texture_height" })
        if (type == name)
            return true;

    return false;
}

/** The heap bytes of the mip levels below an image's level 0. */
size_t mipLevelBytes (int width, int height, int channels) noexcept
{
    size_t total = 0;

    // Sums, for every level after the first, one vector's own size plus that level's pixels, with
    // sides from Image::levelSide.
    for (int level = 1; level < Image::countLevels (width, height); ++level)
        total += sizeof (std::vector<unsigned char>) + (size_t) Image::levelSide (width, level) * (size_t) Image::levelSide (height, level) * (size_t) channels;

    return total;
}

void writeVec3 (Writer& w, const glm::vec3& v)
{
    w.floats (&v.x, 3);
}

bool readVec3 (Reader& r, glm::vec3& v)
{
    return r.raw (&v.x, 3 * sizeof (float));
}

bool fail (std::string& error, const char* what)
{
    error = what;
    return false;
}
} // namespace

std::string encode (const ModelImport::Result& result)
{
    Writer w;
    w.raw (magic, sizeof (magic));
    w.number (formatVersion);

    // Output lines go first, then refusals, each list as a count followed by its strings.
    for (const auto* lines : { &result.output, &result.refusals })
    {
        w.number ((std::uint32_t) lines->size());

        for (const auto& line : *lines)
            w.string (line.substr (0, maxStringBytes));
    }

    const auto& data = result.data;
    w.string (data.directory);

    w.number ((std::uint32_t) data.loadedTextures.size());

    for (size_t i = 0; i < data.loadedTextures.size(); ++i)
    {
        const auto& texture = data.loadedTextures[i];
        // A texture without a matching image is written with zero sizes and no pixels, the form
        // decode takes for an image that did not load.
        static const Image none;
        const auto& image = i < data.images.size() ? data.images[i] : none;

        w.string (texture.type);
        w.string (texture.path);
        w.number ((std::int32_t) image.width);
        w.number ((std::int32_t) image.height);
        w.number ((std::int32_t) image.channels);
        w.number ((std::uint64_t) image.pixels.size());
        w.raw (image.pixels.data(), image.pixels.size());
    }

    w.number ((std::uint32_t) data.meshes.size());

    for (const auto& mesh : data.meshes)
    {
        w.number ((std::uint32_t) mesh.vertices.size());
        // Vertices and indices travel as the raw bytes of their arrays, so both sides need the
        // same Vertex layout and unsigned int size.
        w.raw (mesh.vertices.data(), mesh.vertices.size() * sizeof (Vertex));
        w.number ((std::uint32_t) mesh.indices.size());
        w.raw (mesh.indices.data(), mesh.indices.size() * sizeof (unsigned int));
        w.number ((std::uint32_t) mesh.textures.size());

        // A mesh carries only indices into loadedTextures; decode rebuilds each Texture from them.
        for (const auto& texture : mesh.textures)
            w.number ((std::uint32_t) texture.index);

        writeVec3 (w, mesh.diffuse);
        writeVec3 (w, mesh.specular);
        writeVec3 (w, mesh.ambient);
        w.number (mesh.shininess);
        // The 16 transform floats go out in GLM's column-major order, starting at column 0, row 0.
        w.floats (&mesh.transform[0][0], 16);
    }

    w.raw (trailer, sizeof (trailer));
    return std::move (w.bytes);
}

namespace
{
// Fills decoded as it reads and stops at the first fault with the reason in error; decode drops a
// partial result.
bool decodeInto (const std::string& bytes, ModelImport::Result& decoded, std::string& error)
{
    Reader r (bytes);

    char head[sizeof (magic)] {};
    std::uint32_t version = 0;

    if (! r.raw (head, sizeof (head)) || std::memcmp (head, magic, sizeof (magic)) != 0 || ! r.number (version) || version != formatVersion)
        return fail (error, "the reply does not begin as a model does");

    for (auto* lines : { &decoded.output, &decoded.refusals })
    {
        std::uint32_t n = 0;

        // Each line costs at least its 4-byte length, which bounds n by the bytes left before any
        // string object is charged or made.
        if (! r.count (n, sizeof (std::uint32_t)) || n > maxLines || ! r.spend (n, sizeof (std::string)))
            return fail (error, "the reply's lines are cut short");

        lines->resize (n);

        for (auto& line : *lines)
            if (! r.string (line))
                return fail (error, "the reply's lines are cut short");
    }

    auto& data = decoded.data;

    if (! r.string (data.directory))
        return fail (error, "the reply's folder is cut short");

    std::uint32_t textureCount = 0;

    // Each texture takes at least 28 bytes: two string lengths, three 32-bit sizes and the 64-bit
    // pixel count.
    if (! r.count (textureCount, 2 * sizeof (std::uint32_t) + 3 * sizeof (std::int32_t) + sizeof (std::uint64_t)) || ! r.spend (textureCount, sizeof (Texture) + sizeof (Image)))
        return fail (error, "the reply's texture count is more than it holds");

    data.loadedTextures.reserve (textureCount);
    data.images.reserve (textureCount);

    for (std::uint32_t i = 0; i < textureCount; ++i)
    {
        Texture texture;
        Image image;
        std::int32_t width = 0, height = 0, channels = 0;
        std::uint64_t pixelBytes = 0;

        if (! r.string (texture.type) || ! r.string (texture.path, maxTexturePathBytes) || ! r.number (width) || ! r.number (height) || ! r.number (channels) || ! r.number (pixelBytes))
            return fail (error, "a texture of the reply is cut short");

        if (! isTextureType (texture.type))
            return fail (error, "a texture of the reply has no sampler's name");

        // The helper gives an image that did not load no size at all.
        if (pixelBytes == 0 && (width != 0 || height != 0 || channels != 0))
            return fail (error, "a texture of the reply has an impossible size");

        if (pixelBytes != 0)
        {
            // With pixels present, each side must lie between 1 and ModelFileChecks::maxImageSide,
            // and channels between 1 and 4.
            if (width < 1 || height < 1 || width > ModelFileChecks::maxImageSide || height > ModelFileChecks::maxImageSide || channels < 1 || channels > 4)
                return fail (error, "a texture of the reply has an impossible size");

            // The byte count must be the exact product: a 2 by 3 image of 4 channels carries 24
            // bytes.
            if (pixelBytes != (std::uint64_t) width * (std::uint64_t) height * (std::uint64_t) channels || ! r.has ((size_t) pixelBytes))
                return fail (error, "a texture's pixels do not match its size");

            // The pixels and the mip levels built at the end are both charged now, so the
            // allowance covers the finished images.
            if (! r.spend ((size_t) pixelBytes) || ! r.spend (mipLevelBytes (width, height, channels)))
                return fail (error, "the reply's textures are more than it may hold");

            image.width = width;
            image.height = height;
            image.channels = channels;
            image.pixels.resize ((size_t) pixelBytes);
            // has has already confirmed these bytes, so this read cannot fail.
            r.raw (image.pixels.data(), image.pixels.size());
        }

        // Its index is its place in loadedTextures, the number meshes use to name it.
        texture.index = i;
        data.loadedTextures.push_back (std::move (texture));
        data.images.push_back (std::move (image));
    }

    std::uint32_t meshCount = 0;

    // Each mesh takes at least 116 bytes: three counts and 26 floats of material and transform.
    if (! r.count (meshCount, 3 * sizeof (std::uint32_t) + 26 * sizeof (float)) || ! r.spend (meshCount, sizeof (Mesh)))
        return fail (error, "the reply's mesh count is more than it holds");

    data.meshes.resize (meshCount);

    for (auto& mesh : data.meshes)
    {
        std::uint32_t vertexCount = 0, indexCount = 0, meshTextureCount = 0;

        if (! r.count (vertexCount, sizeof (Vertex)) || ! r.spend (vertexCount, sizeof (Vertex)))
            return fail (error, "a mesh's vertices are cut short");

        mesh.vertices.resize (vertexCount);
        // count has already proven that vertexCount whole vertices are left, so this read cannot
        // fail; the same holds for the indices below.
        r.raw (mesh.vertices.data(), mesh.vertices.size() * sizeof (Vertex));

        if (! r.count (indexCount, sizeof (unsigned int)) || ! r.spend (indexCount, sizeof (unsigned int)))
            return fail (error, "a mesh's indices are cut short");

        mesh.indices.resize (indexCount);
        r.raw (mesh.indices.data(), mesh.indices.size() * sizeof (unsigned int));

        // Every index must name one of this mesh's vertices.
        for (const auto index : mesh.indices)
            if (index >= vertexCount)
                return fail (error, "a mesh's index lies past its vertices");

        if (! r.count (meshTextureCount, sizeof (std::uint32_t)) || ! r.spend (meshTextureCount, sizeof (Texture)))
            return fail (error, "a mesh's textures are cut short");

        mesh.textures.reserve (meshTextureCount);

        for (std::uint32_t t = 0; t < meshTextureCount; ++t)
        {
            std::uint32_t index = 0;

            // A texture index must be below textureCount; all textures were read above.
            if (! r.number (index) || index >= textureCount)
                return fail (error, "a mesh names a texture the reply does not have");

            // Each reference is a copy of the texture's names: four bytes of
            // reply may ask for far more, so each is paid for.
            const auto& texture = data.loadedTextures[index];

            if (! r.spend (heapBytesOfString (texture.type.size()) + heapBytesOfString (texture.path.size())))
                return fail (error, "the reply's meshes name more textures than it may hold");

            mesh.textures.push_back (texture);
        }

        if (! readVec3 (r, mesh.diffuse) || ! readVec3 (r, mesh.specular) || ! readVec3 (r, mesh.ambient) || ! r.number (mesh.shininess) || ! r.raw (&mesh.transform[0][0], 16 * sizeof (float)))
            return fail (error, "a mesh's material is cut short");
    }

    char end[sizeof (trailer)] {};

    // The trailer must follow, and no byte may remain after it.
    if (! r.raw (end, sizeof (end)) || std::memcmp (end, trailer, sizeof (trailer)) != 0 || r.remaining() != 0)
        return fail (error, "the reply does not end as a model does");

    // The levels follow from the pixels: made here, once the reply is known
    // to be whole, rather than carried and checked.
    for (auto& image : data.images)
        ModelImport::makeMipLevels (image);

    return true;
}
} // namespace

bool decode (const std::string& bytes, ModelImport::Result& result, std::string& error)
{
    // Cleared first, so that every failing return leaves the result empty.
    result = {};

    if (bytes.size() > maxReplyBytes)
        return fail (error, "the reply is larger than any model");

    try
    {
        // Decoding goes into a local result that is moved over only on success, so a failure
        // partway, including a caught allocation failure, leaves result empty.
        ModelImport::Result decoded;

        if (! decodeInto (bytes, decoded, error))
            return false;

        result = std::move (decoded);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return fail (error, "the reply's model does not fit in memory");
    }
}
} // namespace ModelWire
} // namespace OpenGL
