// The reader of the import helper's reply against replies written as a
// helper taken over by a hostile file could write them: whatever the bytes
// say, decoding holds no more than a small multiple of the reply, and no
// exception leaves it.
#include "tests/tools/model-viewer/AllocationCounting.h"
#include "tests/tools/model-viewer/ModelReplyWriter.h"

#include "tools/model-viewer/ModelWire.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

using namespace OpenGL;

namespace
{
// What decodeCounting gives back: whether decode accepted the reply, its error text, the most
// bytes held during decoding and the result itself.
struct Decoded
{
    bool accepted = false;
    std::string error;
    std::size_t peakBytes = 0;
    ModelImport::Result result;
};

Decoded decodeCounting (const std::string& reply)
{
    Decoded decoded;
    // The scope starts after decoded is built, so only what decode itself allocates is counted,
    // including the result's storage.
    AllocationCounting::Scope counting;
    decoded.accepted = ModelWire::decode (reply, decoded.result, decoded.error);
    // Read while the scope still counts, before it ends at the return.
    decoded.peakBytes = counting.getPeakBytes();
    return decoded;
}

Mesh emptyMesh()
{
    return {};
}

// A reply holding the given meshes and an otherwise empty result, as the encoder writes it.
std::string encodeMeshes (std::vector<Mesh> meshes)
{
    ModelImport::Result result;
    result.data.meshes = std::move (meshes);
    return ModelWire::encode (result);
}

/** As a model of many small meshes, each with four textures, gives it. */
std::string texturedTriangles (int count)
{
    // One loaded texture and one empty image are shared, and each triangle names that texture four
    // times, so the reply stays valid while the references grow with count.
    ModelImport::Result result;
    const Texture texture { "texture_diffuse", "textures/a texture of a longer name.png", 0 };
    result.data.loadedTextures = { texture };
    result.data.images.resize (1);

    for (int i = 0; i < count; ++i)
    {
        auto mesh = triangleMesh();
        mesh.textures.assign (4, texture);
        result.data.meshes.push_back (mesh);
    }

    return ModelWire::encode (result);
}

/** A reply of many items that each cost more decoded than they take. */
std::string manyItemsReply (std::uint32_t lines, std::uint32_t textures, std::uint32_t meshes)
{
    ModelReplyWriter w;
    w.begin();
    w.number (lines);

    // Each line is an empty string that costs only its four-byte length in the reply.
    for (std::uint32_t i = 0; i < lines; ++i)
        w.string ({});

    w.lines (0);
    w.string ({});
    w.number (textures);

    // Each texture has a sampler name, an empty path and an empty image.
    for (std::uint32_t i = 0; i < textures; ++i)
    {
        w.string ("texture_specular");
        w.string ({});
        w.emptyImage();
    }

    w.number (meshes);

    // Each mesh is three zero counts followed by a material, with no vertices, indices or
    // textures.
    for (std::uint32_t i = 0; i < meshes; ++i)
    {
        w.number<std::uint32_t> (0);
        w.number<std::uint32_t> (0);
        w.number<std::uint32_t> (0);
        w.material();
    }

    w.end();
    return std::move (w.bytes);
}
} // namespace

TEST (ModelWireBounds, DecodingHoldsNoMoreThanASmallMultipleOfAnyReply)
{
    const struct
    {
        const char* name;
        std::string reply;
        bool accepted;
    } cases[] {
        { "one texture of the longest path named by every four bytes", repeatedTextureReply (0, 1023, 4000), false },
        { "ten thousand vertices and one texture of the longest path named five thousand times", repeatedTextureReply (0, 1023, 5000, 10000), false },
        { "one texture of a path longer than any material's named by every four bytes", repeatedTextureReply (0, 64 * 1024 - 1, 4000), false },
        { "one texture of a long sampler name named by every four bytes", repeatedTextureReply (64 * 1024 - 1, 16, 4000), false },
        { "a short path named a hundred thousand times by one mesh", repeatedTextureReply (0, 40, 100000), false },
        { "two thousand textured triangles", texturedTriangles (2000), true },
        { "lines, textures and meshes as small as they come", manyItemsReply (100000, 20000, 20000), true },
        { "a mesh with neither vertices nor indices", encodeMeshes ({ emptyMesh() }), true },
        { "an empty mesh between two triangles", encodeMeshes ({ triangleMesh(), emptyMesh(), triangleMesh() }), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto decoded = decodeCounting (c.reply);
        // The bound that decode keeps for a reply of this size. It must cover the measured peak
        // and itself stay within 8 bytes per reply byte plus 64 KiB: for a 100000-byte reply, at
        // most 865536 bytes.
        const auto bound = ModelWire::maxDecodedBytes (c.reply.size());

        EXPECT_EQ (decoded.accepted, c.accepted) << decoded.error;
        EXPECT_LE (decoded.peakBytes, bound) << c.reply.size() << " bytes of reply";
        EXPECT_LE (bound, 8 * c.reply.size() + 64 * 1024) << "a small multiple";

        if (! decoded.accepted)
        {
            // A refused reply must leave nothing behind in the result.
            EXPECT_TRUE (decoded.result.data.meshes.empty() && decoded.result.data.images.empty() && decoded.result.output.empty());
        }

        std::cout << "    " << c.name << ": " << c.reply.size() << " bytes of reply, " << decoded.peakBytes << " held at most" << std::endl;
    }
}

TEST (ModelWireBounds, TheShippedModelsDecodeWellWithinTheBound)
{
    // /proc/self/exe names the running executable on Linux; the models lie beside it.
    const auto models = std::filesystem::read_symlink ("/proc/self/exe").parent_path() / "Models";

    for (const auto* name : { "KT460V.dae", "KT460V Array Frame Assy.dae", "Rear Link.dae", "Q-Pin.dae", "Beam with Pins.dae", "Ground Stack Assembly.dae" })
    {
        SCOPED_TRACE (name);
        // Mip levels are left out of this import, so the reply holds only the base images.
        const auto imported = ModelImport::importModel ((models / name).string(), ModelImport::makePlainReader(), ModelImport::MipLevels::leaveOut);
        ASSERT_FALSE (imported.data.meshes.empty());

        const auto reply = ModelWire::encode (imported);
        const auto decoded = decodeCounting (reply);
        ASSERT_TRUE (decoded.accepted) << decoded.error;
        EXPECT_EQ (decoded.result.data.meshes.size(), imported.data.meshes.size());
        // Real models must stay far below the general bound: at most twice the reply plus 64 KiB.
        EXPECT_LE (decoded.peakBytes, 2 * reply.size() + 64 * 1024);
        std::cout << "    " << name << ": " << reply.size() << " bytes of reply, " << decoded.peakBytes << " held at most" << std::endl;
    }
}

TEST (ModelWireBounds, ReadsMeshesWithoutVerticesOrIndicesAsEmpty)
{
    const auto decoded = decodeCounting (encodeMeshes ({ triangleMesh(), emptyMesh() }));
    ASSERT_TRUE (decoded.accepted) << decoded.error;
    ASSERT_EQ (decoded.result.data.meshes.size(), 2u);
    EXPECT_EQ (decoded.result.data.meshes[0].indices, (std::vector<unsigned int> { 0, 1, 2 }));
    EXPECT_TRUE (decoded.result.data.meshes[1].vertices.empty());
    EXPECT_TRUE (decoded.result.data.meshes[1].indices.empty());
}

TEST (ModelWireBounds, AHostileReplyUnderAnAddressSpaceCapIsRefusedNotThrown)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's shadow memory takes more address space than any cap";
#else
    // 291 KB of reply that, read as it claims, would hold gigabytes.
    const auto reply = repeatedTextureReply (0, 64 * 1024 - 1, 56000);
    // The reply stays under 300 KiB while its 65535-byte path is named 56000 times, about 3.7 GB
    // if copied for each reference.
    ASSERT_LT (reply.size(), 300u * 1024);

    // Decoding runs in a forked copy capped at 1 GiB of address space, so an allocation the bound
    // did not stop fails there and not in the test process.
    const auto status = waitStatusUnderAddressSpaceCap (1024ull * 1024 * 1024, [&reply]
                                                        {
        ModelImport::Result result;
        std::string error;
        const auto accepted = ModelWire::decode (reply, result, error);
        // 0 only when the reply is refused with an error and nothing is kept. The copy itself
        // exits 13 if decode throws.
        return accepted ? 11 : (result.data.meshes.empty() && ! error.empty() ? 0 : 12); });

    ASSERT_NE (status, -1);
    ASSERT_TRUE (WIFEXITED (status)) << "ended on signal " << (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
    EXPECT_EQ (WEXITSTATUS (status), 0) << "11: accepted, 12: refused but not emptied, 13: threw";
#endif
}

TEST (ModelWire, ReadsBackWhatItWroteAndRefusesEveryCutAndEveryLie)
{
    const auto path = (std::filesystem::read_symlink ("/proc/self/exe").parent_path() / "Models" / "KT460V.dae").string();
    const auto result = ModelImport::importModel (path, ModelImport::makePlainReader());
    ASSERT_FALSE (result.data.meshes.empty());
    ASSERT_FALSE (result.data.images.empty());

    const auto bytes = ModelWire::encode (result);
    ModelImport::Result decoded;
    std::string error;
    ASSERT_TRUE (ModelWire::decode (bytes, decoded, error)) << error;
    EXPECT_EQ (decoded.data.meshes.size(), result.data.meshes.size());
    EXPECT_EQ (decoded.data.images[0].pixels, result.data.images[0].pixels);
    EXPECT_TRUE (decoded.data.images[0].hasWholeMipmap()) << "the reader makes the levels the reply leaves out";
    // The levels the decoder builds must equal those that the import made.
    EXPECT_EQ (decoded.data.images[0].mipLevels, result.data.images[0].mipLevels);
    EXPECT_EQ (decoded.data.meshes[0].textures.size(), result.data.meshes[0].textures.size());

    // Every cut short, every byte changed to 0xff in turn for the part that
    // holds the counts and sizes: refused or read within bounds, never more.
    for (size_t length = 0; length < bytes.size(); length += (length < 4096 ? 1 : 977))
    {
        ModelImport::Result r;
        // Each length checked is shorter than the whole reply, so each cut must be refused.
        // Lengths step by 1 up to 4096 bytes and by 977 after that, running 4095, 4096, 5073 and
        // on.
        EXPECT_FALSE (ModelWire::decode (bytes.substr (0, length), r, error)) << length;
        EXPECT_TRUE (r.data.meshes.empty());
    }

    for (size_t i = 0; i < std::min<size_t> (bytes.size(), 2048); ++i)
    {
        auto changed = bytes;
        changed[i] = '\xff';
        ModelImport::Result r;

        // A changed byte may still leave a reply that reads. Such a reply passes only if each
        // index points inside its mesh's vertices.
        if (! ModelWire::decode (changed, r, error))
            continue;

        for (const auto& mesh : r.data.meshes)
            for (const auto index : mesh.indices)
                ASSERT_LT (index, mesh.vertices.size());
    }

    // A reply must end exactly at its trailer: a single extra byte is refused.
    EXPECT_FALSE (ModelWire::decode (bytes + "x", decoded, error)) << "bytes after the trailer";
}
