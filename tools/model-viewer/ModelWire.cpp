#include "tools/model-viewer/ModelWire.h"

#include "opengl/partmodels/ModelFileChecks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace OpenGL
{
namespace ModelWire
{
namespace
{
constexpr char magic[8] = { 'V', 'D', 'L', 'M', 'O', 'D', 'E', 'L' };
constexpr std::uint32_t formatVersion = 1;
constexpr char trailer[4] = { 'E', 'N', 'D', '.' };

constexpr std::uint32_t maxStringBytes = 64u * 1024u;
constexpr std::uint32_t maxLines = 100000u;

// A texture's path is what the material's string holds, and assimp's
// strings hold no more.
constexpr std::uint32_t maxTexturePathBytes = MAXLEN - 1;

static_assert (sizeof (float) == 4 && std::numeric_limits<float>::is_iec559, "floats travel as IEEE 754 single precision");

/** Writes what the description of the reply names. It checks nothing: the
    checks are the reader's, and a reply is written from a result as it is.
*/
class Writer
{
public:
    /** A number that travels as an OnWire. */
    template <typename OnWire, typename T>
    bool numberAs (const T& value)
    {
        static_assert (std::is_arithmetic_v<OnWire> && std::is_arithmetic_v<T>);
        const auto onWire = (OnWire) value;
        return raw (&onWire, sizeof (onWire));
    }

    template <typename T>
    bool number (const T& value)
    {
        return numberAs<T> (value);
    }

    /** A value copied as its bytes are, such as a vector or a matrix. */
    template <typename T>
    bool block (const T& value)
    {
        static_assert (std::is_trivially_copyable_v<T>);
        return raw (&value, sizeof (T));
    }

    template <size_t size>
    bool tag (const char (&value)[size])
    {
        return raw (value, size);
    }

    bool string (const std::string& s, std::uint32_t)
    {
        return numberAs<std::uint32_t> (s.size()) && raw (s.data(), s.size());
    }

    /** A line of output, cut to the length a reader takes. */
    bool line (const std::string& s)
    {
        return string (s.substr (0, maxStringBytes), maxStringBytes);
    }

    template <typename Item>
    bool items (const std::vector<Item>& v, const char*)
    {
        static_assert (std::is_trivially_copyable_v<Item>);
        return numberAs<std::uint32_t> (v.size()) && raw (v.data(), v.size() * sizeof (Item));
    }

    template <typename Container>
    bool size (const Container& c, size_t, size_t, std::uint32_t, const char*)
    {
        return numberAs<std::uint32_t> (c.size());
    }

    /** What only reading does: checks, and what follows from what was read. */
    template <typename Check>
    bool check (Check&&, const char*) noexcept
    {
        return true;
    }

    bool fail (const char*) noexcept { return false; }

    bool raw (const void* data, size_t size)
    {
        if (size != 0)
            bytes.append (static_cast<const char*> (data), size);

        return true;
    }

    std::string bytes;
};

/** The heap bytes of a string of the given length, at least: nothing while
    it fits in the string itself, and room for growth beyond.
*/
constexpr size_t heapBytesOfString (size_t length) noexcept
{
    return length < 16 ? 0 : length + 32;
}

/** Reads what the description of the reply names, checking every length
    against what is left and counting every allocation before it is made.
*/
class Reader
{
public:
    explicit Reader (const std::string& source)
        : bytes (source)
        , allowance (maxDecodedBytes (source.size()))
    {
    }

    template <typename OnWire, typename T>
    bool numberAs (T& value)
    {
        static_assert (std::is_arithmetic_v<OnWire> && std::is_arithmetic_v<T>);
        OnWire onWire {};

        if (! raw (&onWire, sizeof (onWire)))
            return false;

        value = (T) onWire;
        return true;
    }

    template <typename T>
    bool number (T& value)
    {
        return numberAs<T> (value);
    }

    template <typename T>
    bool block (T& value)
    {
        static_assert (std::is_trivially_copyable_v<T>);
        return raw (&value, sizeof (T));
    }

    template <size_t size>
    bool tag (const char (&expected)[size])
    {
        char read[size] {};
        return raw (read, size) && std::memcmp (read, expected, size) == 0;
    }

    bool string (std::string& s, std::uint32_t limit)
    {
        std::uint32_t size = 0;

        if (! number (size) || size > limit || ! has (size) || ! spend (heapBytesOfString (size)))
            return false;

        s.assign (bytes.data() + position, size);
        position += size;
        return true;
    }

    bool line (std::string& s) { return string (s, maxStringBytes); }

    template <typename Item>
    bool items (std::vector<Item>& v, const char* reason)
    {
        static_assert (std::is_trivially_copyable_v<Item>);

        if (! size (v, sizeof (Item), sizeof (Item), std::numeric_limits<std::uint32_t>::max(), reason))
            return false;

        return raw (v.data(), v.size() * sizeof (Item));
    }

    /** A count of items that each take at least itemBytes of the reply and
        heapBytes of memory: never more than what is left could hold, so
        nothing is allocated for a count that lies.
    */
    template <typename Container>
    bool size (Container& c, size_t itemBytes, size_t heapBytes, std::uint32_t limit, const char* reason)
    {
        std::uint32_t n = 0;

        if (! number (n) || (size_t) n > remaining() / std::max<size_t> (itemBytes, 1) || n > limit || ! spend (n, heapBytes))
            return fail (reason);

        c.resize (n);
        return true;
    }

    template <typename Check>
    bool check (Check&& holds, const char* reason)
    {
        return holds (*this) || fail (reason);
    }

    bool fail (const char* what)
    {
        error = what;
        return false;
    }

    /** Counts what the result is about to allocate; false once that would
        pass what a reply of this size may hold. Every allocation of the
        decode is counted before it is made, so no count in the reply can
        make it hold more.
    */
    bool spend (size_t size) noexcept
    {
        if (size > allowance - spent)
            return false;

        spent += size;
        return true;
    }

    /** Spends count items of itemBytes each. */
    bool spend (size_t count, size_t itemBytes) noexcept
    {
        return itemBytes == 0 || (count <= (allowance - spent) / itemBytes && spend (count * itemBytes));
    }

    bool has (size_t size) const noexcept { return size <= remaining(); }
    size_t remaining() const noexcept { return bytes.size() - position; }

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

    /** Sets what follows from what was read. */
    template <typename T, typename Value>
    bool set (T& target, Value&& value)
    {
        target = std::forward<Value> (value);
        return true;
    }

    template <typename Container>
    bool resize (Container& c, size_t size)
    {
        c.resize (size);
        return true;
    }

    std::string error;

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

    for (int level = 1; level < Image::countLevels (width, height); ++level)
        total += sizeof (std::vector<unsigned char>) + (size_t) Image::levelSide (width, level) * (size_t) Image::levelSide (height, level) * (size_t) channels;

    return total;
}

// The reply, described once for the writer and the reader alike: a Writer
// writes each field of a const result, a Reader reads it into a result and
// checks it. What the reader alone does goes through check().

template <typename Wire, typename TextureType, typename ImageType>
bool transferTexture (Wire& w, TextureType& texture, ImageType& image, std::uint32_t index)
{
    // The helper gives an image that did not load no size at all.
    std::uint64_t pixelBytes = image.pixels.size();

    const auto cutShort = ! w.string (texture.type, maxStringBytes) || ! w.string (texture.path, maxTexturePathBytes) || ! w.template numberAs<std::int32_t> (image.width) || ! w.template numberAs<std::int32_t> (image.height) || ! w.template numberAs<std::int32_t> (image.channels) || ! w.number (pixelBytes);

    if (cutShort)
        return w.fail ("a texture of the reply is cut short");

    const auto hasSize = [&] (auto&)
    {
        if (pixelBytes == 0)
            return image.width == 0 && image.height == 0 && image.channels == 0;

        return image.width >= 1 && image.height >= 1 && image.width <= ModelFileChecks::maxImageSide && image.height <= ModelFileChecks::maxImageSide && image.channels >= 1 && image.channels <= 4;
    };

    const auto pixelsMatch = [&] (auto& r)
    {
        return pixelBytes == (std::uint64_t) image.width * (std::uint64_t) image.height * (std::uint64_t) image.channels && r.has ((size_t) pixelBytes);
    };

    const auto fitsInMemory = [&] (auto& r)
    {
        return r.spend ((size_t) pixelBytes) && r.spend (mipLevelBytes (image.width, image.height, image.channels));
    };

    const auto makeRoom = [&] (auto& r)
    {
        return r.resize (image.pixels, (size_t) pixelBytes) && r.set (texture.index, index);
    };

    const auto namesASampler = [&] (auto&)
    {
        return isTextureType (texture.type);
    };

    if (! w.check (namesASampler, "a texture of the reply has no sampler's name") || ! w.check (hasSize, "a texture of the reply has an impossible size"))
        return false;

    if (pixelBytes != 0)
        if (! w.check (pixelsMatch, "a texture's pixels do not match its size") || ! w.check (fitsInMemory, "the reply's textures are more than it may hold"))
            return false;

    return w.check (makeRoom, "") && w.raw (image.pixels.data(), image.pixels.size());
}

template <typename Wire, typename MeshType, typename Textures>
bool transferMesh (Wire& w, MeshType& mesh, const Textures& loadedTextures)
{
    if (! w.items (mesh.vertices, "a mesh's vertices are cut short") || ! w.items (mesh.indices, "a mesh's indices are cut short"))
        return false;

    const auto indicesInRange = [&] (auto&)
    {
        const auto vertexCount = mesh.vertices.size();
        return std::all_of (mesh.indices.begin(), mesh.indices.end(), [vertexCount] (unsigned int index)
                            { return index < vertexCount; });
    };

    if (! w.check (indicesInRange, "a mesh's index lies past its vertices"))
        return false;

    if (! w.size (mesh.textures, sizeof (std::uint32_t), sizeof (Texture), std::numeric_limits<std::uint32_t>::max(), "a mesh's textures are cut short"))
        return false;

    for (auto& texture : mesh.textures)
    {
        // Each reference is a copy of the texture's names: four bytes of
        // reply may ask for far more, so each is paid for.
        const auto copyNames = [&] (auto& r)
        {
            const auto& named = loadedTextures[texture.index];

            return r.spend (heapBytesOfString (named.type.size()) + heapBytesOfString (named.path.size())) && r.set (texture, named);
        };

        const auto namesALoadedTexture = [&] (auto&)
        {
            return texture.index < loadedTextures.size();
        };

        if (! w.template numberAs<std::uint32_t> (texture.index) || ! w.check (namesALoadedTexture, ""))
            return w.fail ("a mesh names a texture the reply does not have");

        if (! w.check (copyNames, "the reply's meshes name more textures than it may hold"))
            return false;
    }

    if (! (w.block (mesh.diffuse) && w.block (mesh.specular) && w.block (mesh.ambient) && w.number (mesh.shininess) && w.block (mesh.transform)))
        return w.fail ("a mesh's material is cut short");

    return true;
}

/** The image that travels with the loaded texture of that index; the writer
    gives a texture whose image is missing an empty one.
*/
const Image& imageOf (const ModelData& data, size_t index)
{
    static const Image none;
    return index < data.images.size() ? data.images[index] : none;
}

Image& imageOf (ModelData& data, size_t index)
{
    return data.images[index];
}

/** The fewest bytes of reply an item takes: what writing an empty one
    writes.
*/
template <typename Transfer>
size_t leastBytes (Transfer&& transfer)
{
    Writer w;
    transfer (w);
    return w.bytes.size();
}

template <typename Wire, typename ResultType>
bool transfer (Wire& w, ResultType& result)
{
    static const auto leastLineBytes = leastBytes ([] (Writer& probe)
                                                   { return probe.line ({}); });
    static const auto leastTextureBytes = leastBytes ([] (Writer& probe)
                                                      { const Texture texture;
                                                        const Image image;
                                                        return transferTexture (probe, texture, image, 0); });
    static const auto leastMeshBytes = leastBytes ([] (Writer& probe)
                                                   { const Mesh mesh;
                                                     const std::vector<Texture> none;
                                                     return transferMesh (probe, mesh, none); });

    std::uint32_t version = formatVersion;

    const auto isThisVersion = [&] (auto&)
    {
        return version == formatVersion;
    };

    if (! w.tag (magic) || ! w.number (version) || ! w.check (isThisVersion, ""))
        return w.fail ("the reply does not begin as a model does");

    for (auto* lines : { &result.output, &result.refusals })
    {
        if (! w.size (*lines, leastLineBytes, sizeof (std::string), maxLines, "the reply's lines are cut short"))
            return false;

        for (auto& line : *lines)
            if (! w.line (line))
                return w.fail ("the reply's lines are cut short");
    }

    auto& data = result.data;

    if (! w.string (data.directory, maxStringBytes))
        return w.fail ("the reply's folder is cut short");

    // The images come one to a texture.
    const auto makeImages = [&] (auto& r)
    {
        return r.resize (data.images, data.loadedTextures.size());
    };

    if (! w.size (data.loadedTextures, leastTextureBytes, sizeof (Texture) + sizeof (Image), std::numeric_limits<std::uint32_t>::max(), "the reply's texture count is more than it holds") || ! w.check (makeImages, ""))
        return false;

    for (std::uint32_t i = 0; i < (std::uint32_t) data.loadedTextures.size(); ++i)
        if (! transferTexture (w, data.loadedTextures[i], imageOf (data, i), i))
            return false;

    if (! w.size (data.meshes, leastMeshBytes, sizeof (Mesh), std::numeric_limits<std::uint32_t>::max(), "the reply's mesh count is more than it holds"))
        return false;

    for (auto& mesh : data.meshes)
        if (! transferMesh (w, mesh, data.loadedTextures))
            return false;

    const auto endsHere = [] (auto& r)
    {
        return r.remaining() == 0;
    };

    if (! w.tag (trailer) || ! w.check (endsHere, ""))
        return w.fail ("the reply does not end as a model does");

    return true;
}

bool fail (std::string& error, const char* what)
{
    error = what;
    return false;
}

bool decodeInto (const std::string& bytes, ModelImport::Result& decoded, std::string& error)
{
    Reader r (bytes);

    if (! transfer (r, decoded))
    {
        error = r.error;
        return false;
    }

    // The levels follow from the pixels: made here, once the reply is known
    // to be whole, rather than carried and checked.
    for (auto& image : decoded.data.images)
        ModelImport::makeMipLevels (image);

    return true;
}
} // namespace

std::string encode (const ModelImport::Result& result)
{
    Writer w;
    transfer (w, result);
    return std::move (w.bytes);
}

bool decode (const std::string& bytes, ModelImport::Result& result, std::string& error)
{
    result = {};

    if (bytes.size() > maxReplyBytes)
        return fail (error, "the reply is larger than any model");

    try
    {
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
