// libFuzzer harness of the reader of the import helper's reply. The helper
// runs hostile files and may be taken over by one, so any bytes may arrive;
// for every input the reader must hold no more than its bound, leave a
// refused result empty, and give an accepted one that is whole and that
// writes back as the very bytes it was read from.
#include "tests/tools/model-viewer/AllocationCounting.h"

#include "tools/model-viewer/ModelWire.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace OpenGL;

namespace
{
[[noreturn]] void broken (const char* what, size_t size, size_t peak)
{
    std::fprintf (stderr, "model wire invariant broken: %s (%zu bytes of reply, %zu held at most, bound %zu)\n", what, size, peak, ModelWire::maxDecodedBytes (size));
    std::abort();
}

bool isWhole (const ModelImport::Result& result)
{
    const auto& data = result.data;

    if (data.images.size() != data.loadedTextures.size())
        return false;

    for (size_t i = 0; i < data.loadedTextures.size(); ++i)
        if (data.loadedTextures[i].index != i || (! data.images[i].isEmpty() && ! data.images[i].hasWholeMipmap()))
            return false;

    for (const auto& mesh : data.meshes)
    {
        for (const auto index : mesh.indices)
            if (index >= mesh.vertices.size())
                return false;

        for (const auto& texture : mesh.textures)
            if (texture.index >= data.loadedTextures.size() || texture.path != data.loadedTextures[texture.index].path)
                return false;
    }

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const std::string reply (reinterpret_cast<const char*> (data), size);
    ModelImport::Result result;
    std::string error;
    bool accepted = false;
    size_t peak = 0;

    {
        AllocationCounting::Scope counting;
        accepted = ModelWire::decode (reply, result, error);
        peak = counting.getPeakBytes();
    }

    if (peak > ModelWire::maxDecodedBytes (size))
        broken ("the decode held more than its bound", size, peak);

    if (! accepted)
    {
        if (error.empty() || ! result.data.meshes.empty() || ! result.data.loadedTextures.empty() || ! result.data.images.empty() || ! result.output.empty() || ! result.refusals.empty() || ! result.data.directory.empty())
            broken ("a refused reply left a result or no reason", size, peak);

        return 0;
    }

    if (! isWhole (result))
        broken ("an accepted reply gave a result that is not whole", size, peak);

    if (ModelWire::encode (result) != reply)
        broken ("an accepted reply does not write back as itself", size, peak);

    return 0;
}
