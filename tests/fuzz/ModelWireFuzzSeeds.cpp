// Writes the seed corpus of the reply reader's fuzzer: small replies of each
// kind the import helper gives, one file each, into the folder given.
//     model_wire_fuzz_seeds <folder>
#include "tests/tools/model-viewer/ModelReplyWriter.h"
#include "tools/model-viewer/ModelWire.h"

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace OpenGL;

namespace
{
Image image (int width, int height, int channels)
{
    Image result;
    result.width = width;
    result.height = height;
    result.channels = channels;
    result.pixels.resize ((size_t) (width * height * channels));

    for (size_t i = 0; i < result.pixels.size(); ++i)
        result.pixels[i] = (unsigned char) (i * 37);

    return result;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: model_wire_fuzz_seeds <folder>\n";
        return 2;
    }

    const std::filesystem::path folder (argv[1]);
    std::filesystem::create_directories (folder);

    std::vector<std::pair<const char*, ModelImport::Result>> seeds;

    {
        ModelImport::Result failed;
        failed.output = { "ERROR::ASSIMP:: the file is not one" };
        failed.refusals = { "model.dae: refused" };
        seeds.emplace_back ("failed", failed);
    }

    {
        ModelImport::Result plain;
        plain.data.directory = "/models";
        plain.data.meshes = { triangleMesh(), Mesh {}, triangleMesh() };
        plain.data.meshes[2].transform[3] = { 1.0f, 2.0f, 3.0f, 1.0f };
        seeds.emplace_back ("plain", plain);
    }

    {
        ModelImport::Result textured;
        textured.data.directory = "/models";
        textured.output = { "Texture failed to load at path: missing.png" };
        textured.data.loadedTextures = { { "texture_diffuse", "grille.png", 0 }, { "texture_specular", "missing.png", 1 }, { "texture_normal", "bumps.png", 2 } };
        textured.data.images = { image (4, 2, 3), Image {}, image (3, 5, 1) };
        auto mesh = triangleMesh();
        mesh.textures = { textured.data.loadedTextures[0], textured.data.loadedTextures[1], textured.data.loadedTextures[0], textured.data.loadedTextures[2] };
        textured.data.meshes = { mesh, triangleMesh() };
        seeds.emplace_back ("textured", textured);
    }

    {
        // One texture of a long path named by many meshes, a little more
        // than a reply of this size may hold: what a reader that copies the
        // names for each reference pays most for.
        ModelImport::Result shared;
        shared.data.loadedTextures = { { "texture_diffuse", std::string (1000, 'p'), 0 } };
        shared.data.images = { image (2, 2, 4) };
        auto mesh = triangleMesh();
        mesh.textures.assign (12, shared.data.loadedTextures[0]);
        shared.data.meshes.assign (8, mesh);
        seeds.emplace_back ("shared", shared);
    }

    for (const auto& [name, result] : seeds)
    {
        std::ofstream out (folder / name, std::ios::binary);
        out << ModelWire::encode (result);

        if (! out)
        {
            std::cerr << "cannot write " << (folder / name) << "\n";
            return 1;
        }
    }

    return 0;
}
