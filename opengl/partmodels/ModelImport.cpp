/*
 * Reads a model file through a supplied reader, refuses it if the content checks fail, and has
 * assimp parse it from memory into ModelData. The node tree is walked depth first, each referenced
 * mesh copied into vertex and index arrays under its accumulated node transform, and each
 * material's textures loaded once from the model's folder and decoded with stb_image. Imports run
 * one at a time behind a mutex, and the Importer writes meshes, images, console lines and refusals
 * into the Result it was given. makeMipLevels builds an image's box-filtered mipmap and also
 * serves Model for images that lack one.
 */
#include "opengl/partmodels/ModelImport.h"

#include "opengl/partmodels/ModelFileChecks.h"

#include "persistence/RegularFileReader.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace OpenGL
{
namespace ModelImport
{
namespace
{
// assimp's own node tree is only as deep as the file; files of other formats
// than XML have not had their nesting checked.
constexpr int maxNodeDepth = ModelFileChecks::maxElementDepth;

glm::vec3 toVec3 (const aiVector3D& v)
{
    return { v.x, v.y, v.z };
}

// Unlike the checks' version, the dot is dropped as well as the case lowered: "Part.DAE" gives the
// hint "dae".
std::string lowerCaseExtension (const std::string& path)
{
    auto extension = std::filesystem::path (path).extension().string();

    if (! extension.empty())
        extension.erase (0, 1);

    std::transform (extension.begin(), extension.end(), extension.begin(), [] (unsigned char c)
                    { return (char) std::tolower (c); });
    return extension;
}

class Importer
{
public:
    // The Importer holds references to the reader and the result, so both must outlive it;
    // importModel uses it as a temporary for one load.
    Importer (const FileReader& readerToUse, MipLevels mipLevelsToMake, Result& resultToFill)
        : read (readerToUse)
        , mipLevels (mipLevelsToMake)
        , result (resultToFill)
    {
    }

    void load (const std::string& path)
    {
        std::string bytes, refusal;

        // A refused read or failed check is recorded in both output and refusals; an assimp
        // failure below goes only to output.
        if (! read (path, bytes, refusal))
        {
            fail (refusal);
            return;
        }

        if (const auto reason = ModelFileChecks::checkModelText (bytes, path); ! reason.empty())
        {
            fail (reason);
            return;
        }

        Assimp::Importer importer;
        // Faces are triangulated so each index triple is one GL_TRIANGLES triangle, V is flipped,
        // and tangents and missing normals are computed.
        const auto flags = aiProcess_Triangulate | aiProcess_FlipUVs | aiProcess_CalcTangentSpace | aiProcess_GenNormals;
        const auto hint = lowerCaseExtension (path);
        const auto* scene = importer.ReadFileFromMemory (bytes.data(), bytes.size(), flags, hint.c_str());

        // A scene flagged incomplete or without a root node counts as a failure even though assimp
        // returned it.
        if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || scene->mRootNode == nullptr)
        {
            result.output.push_back ("ERROR::ASSIMP:: " + std::string (importer.GetErrorString()));
            return;
        }

        // The directory is set before the walk because loadImage resolves each texture against it.
        result.data.directory = directoryOf (path);
        addNodeMeshes (scene->mRootNode, scene, glm::mat4 (1.0f), 0);
    }

private:
    void fail (const std::string& reason)
    {
        result.output.push_back ("ERROR::ASSIMP:: " + reason);
        result.refusals.push_back (reason);
    }

    void addNodeMeshes (const aiNode* node, const aiScene* scene, glm::mat4 parentTransform, int depth)
    {
        // A node deeper than maxNodeDepth is skipped with its whole subtree, bounding the
        // recursion whatever the format.
        if (node == nullptr || depth > maxNodeDepth)
            return;

        // Parent first, so a mesh gets root * ... * parent * node and a vertex is moved by its own
        // node's transform first.
        const auto transform = parentTransform * toMat4 (node->mTransformation);

        for (unsigned int i = 0; i < node->mNumMeshes; ++i)
        {
            const auto index = node->mMeshes[i];

            // Out-of-range or null mesh entries are skipped, so a node may add fewer meshes than
            // it lists.
            if (index >= scene->mNumMeshes || scene->mMeshes[index] == nullptr)
                continue;

            auto mesh = convertMesh (scene->mMeshes[index], scene);
            mesh.transform = transform;
            result.data.meshes.push_back (std::move (mesh));
        }

        for (unsigned int i = 0; i < node->mNumChildren; ++i)
            addNodeMeshes (node->mChildren[i], scene, transform, depth + 1);
    }

    Mesh convertMesh (const aiMesh* mesh, const aiScene* scene)
    {
        Mesh converted;
        converted.vertices.reserve (mesh->mNumVertices);

        const auto hasNormals = mesh->HasNormals();
        const auto hasTexCoords = mesh->HasTextureCoords (0);
        const auto hasTangents = mesh->HasTangentsAndBitangents();

        for (unsigned int i = 0; i < mesh->mNumVertices; ++i)
        {
            Vertex vertex {};
            vertex.position = toVec3 (mesh->mVertices[i]);
            vertex.normal = hasNormals ? toVec3 (mesh->mNormals[i]) : vertex.position;
            // Only texture coordinate set 0 is read; missing coordinates and tangents become
            // zeros.
            vertex.texCoords = hasTexCoords ? glm::vec2 (mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y) : glm::vec2 (0.0f);
            vertex.tangent = hasTangents ? toVec3 (mesh->mTangents[i]) : glm::vec3 (0.0f);
            vertex.bitangent = hasTangents ? toVec3 (mesh->mBitangents[i]) : glm::vec3 (0.0f);
            converted.vertices.push_back (vertex);
        }

        for (unsigned int f = 0; f < mesh->mNumFaces; ++f)
        {
            const auto& face = mesh->mFaces[f];

            // An index past the vertices would make the draw read outside the
            // vertex buffer; such a face is dropped rather than drawn.
            if (std::any_of (face.mIndices, face.mIndices + face.mNumIndices, [&] (unsigned int index)
                             { return index >= mesh->mNumVertices; }))
                continue;

            converted.indices.insert (converted.indices.end(), face.mIndices, face.mIndices + face.mNumIndices);
        }

        // A mesh with no valid material keeps no textures and Mesh's defaults: zero colours and
        // shininess 32.
        if (mesh->mMaterialIndex < scene->mNumMaterials && scene->mMaterials[mesh->mMaterialIndex] != nullptr)
        {
            auto* material = scene->mMaterials[mesh->mMaterialIndex];

            // The normal maps come from assimp's height textures and the height
            // maps from its ambient textures, as the model files are exported.
            for (const auto& [type, name] : { std::pair { aiTextureType_DIFFUSE, "texture_diffuse" },
                                              std::pair { aiTextureType_SPECULAR, "texture_specular" },
                                              std::pair { aiTextureType_HEIGHT, "texture_normal" },
                                              std::pair { aiTextureType_AMBIENT, "texture_height" } })
            {
                // Textures are appended by type in this order, so within a mesh diffuse ones
                // precede specular, normal and height ones, the order in which drawMesh assigns
                // units.
                const auto loaded = loadTextures (material, type, name);
                converted.textures.insert (converted.textures.end(), loaded.begin(), loaded.end());
            }

            const auto colours = readMaterialColours (material);
            converted.diffuse = colours.diffuse;
            converted.specular = colours.specular;
            converted.ambient = colours.ambient;
            converted.shininess = colours.shininess;
        }

        return converted;
    }

    std::vector<Texture> loadTextures (aiMaterial* material, aiTextureType type, const std::string& typeName)
    {
        std::vector<Texture> textures;
        auto& loaded = result.data.loadedTextures;
        const auto count = aiGetMaterialTextureCount (material, type);

        for (unsigned int i = 0; i < count; ++i)
        {
            aiString name;
            aiGetMaterialTexture (material, type, i, &name);
            const std::string path (name.data, name.length);

            // The cache is keyed by the exact path string, so a path shared by materials loads one
            // image; a hit reuses the first Texture whole, so "a.png" met as diffuse and then as
            // specular stays texture_diffuse.
            const auto cached = std::find_if (loaded.begin(), loaded.end(), [&path] (const Texture& t)
                                              { return t.path == path; });

            if (cached != loaded.end())
            {
                textures.push_back (*cached);
                continue;
            }

            // index is the position the texture is about to take, so images[index] and
            // loadedTextures[index] stay paired as each is pushed.
            const Texture texture { typeName, path, (unsigned int) loaded.size() };
            result.data.images.push_back (loadImage (path));
            loaded.push_back (texture);
            textures.push_back (texture);
        }

        return textures;
    }

    Image loadImage (const std::string& path)
    {
        // The path is joined as given; isInsideFolder then resolves ".." and links, so "../x.png"
        // is refused without being read.
        const auto fileName = result.data.directory + "/" + path;
        Image image;
        std::string bytes, refusal;

        // Textures are looked for in the model's folder only, and decoded only
        // when their content is the image their name says, of a sane size.
        if (! ModelFileChecks::isInsideFolder (fileName, result.data.directory))
        {
            refusal = "Texture " + path + " lies outside the model's folder";
        }
        else if (read (fileName, bytes, refusal) && ModelFileChecks::isAcceptableImageData (bytes, fileName, ModelFileChecks::maxImageSide))
        {
            image = decode (bytes);

            // Here, on whichever thread imports, rather than by the driver
            // when the texture is uploaded: a software driver builds a shader
            // program for its mipmap generation, on the render thread, in the
            // first frame.
            if (mipLevels == MipLevels::make)
                makeMipLevels (image);
        }

        // A reader's refusal reaches refusals; an image read but rejected by
        // isAcceptableImageData, or not decodable, only gets the output line since refusal stays
        // empty.
        if (image.isEmpty())
        {
            result.output.push_back ("Texture failed to load at path: " + path);

            if (! refusal.empty())
                result.refusals.push_back (refusal);
        }

        return image;
    }

    static Image decode (const std::string& bytes)
    {
        Image image;
        int width = 0, height = 0, channels = 0;

        // Asking for 0 channels keeps the file's own count; a zero side or a count outside 1 to 4
        // leaves the image empty.
        if (auto* pixels = stbi_load_from_memory ((const stbi_uc*) bytes.data(), (int) bytes.size(), &width, &height, &channels, 0))
        {
            if (width > 0 && height > 0 && channels >= 1 && channels <= 4)
            {
                image.width = width;
                image.height = height;
                image.channels = channels;
                image.pixels.assign (pixels, pixels + (size_t) width * (size_t) height * (size_t) channels);
            }

            stbi_image_free (pixels);
        }

        return image;
    }

    static MaterialColours readMaterialColours (aiMaterial* material)
    {
        MaterialColours colours;

        const auto readColour = [material] (const char* key)
        {
            // Colours start at zero and alpha is dropped.
            aiColor4D colour (0.0f, 0.0f, 0.0f, 0.0f);
            aiGetMaterialColor (material, key, 0, 0, &colour);
            return glm::vec3 (colour.r, colour.g, colour.b);
        };

        colours.diffuse = readColour ("$clr.diffuse");
        colours.ambient = readColour ("$clr.ambient");
        colours.specular = readColour ("$clr.specular");

        // Without a shininess the default of MaterialColours stays.
        aiGetMaterialFloatArray (material, "$mat.shininess", 0, 0, &colours.shininess, nullptr);
        return colours;
    }

    const FileReader& read;
    const MipLevels mipLevels;
    Result& result;
};
} // namespace

FileReader makePlainReader()
{
    return [] (const std::string& path, std::string& bytes, std::string& refusal)
    {
        // The bound applies to every file read through this reader, textures included.
        const auto outcome = RegularFileReader::read (path, (std::size_t) ModelFileChecks::maxModelFileBytes, bytes);

        if (outcome == RegularFileReader::Outcome::read)
            return true;

        // assimp's own words for a file that is not there.
        refusal = outcome == RegularFileReader::Outcome::missing || outcome == RegularFileReader::Outcome::unreadable
                      ? "Unable to open file \"" + path + "\"."
                      : RegularFileReader::describe (outcome, path, (std::size_t) ModelFileChecks::maxModelFileBytes);
        return false;
    };
}

Result importModel (const std::string& path, const FileReader& read, MipLevels mipLevels)
{
    // assimp keeps state of its own between imports that two threads
    // importing at once would share; imports take turns.
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> turn (oneAtATime);

    Result result;
    Importer (read, mipLevels, result).load (path);
    return result;
}

void makeMipLevels (Image& image)
{
    // Levels are cleared first, and pixels whose size does not match width, height and channels
    // get none.
    image.mipLevels.clear();

    if (image.isEmpty() || image.channels < 1 || image.channels > 4 || image.width < 1 || image.height < 1 || image.pixels.size() != (size_t) image.width * (size_t) image.height * (size_t) image.channels)
        return;

    // Example: a 5 by 3 image has countLevels 3, so levels 1 and 2 are made, 2 by 1 then 1 by 1.
    const auto levels = Image::countLevels (image.width, image.height);
    image.mipLevels.reserve ((size_t) levels - 1);

    for (int level = 1; level < levels; ++level)
    {
        // Each level is filtered from the one just made, not from level 0.
        const auto& above = level == 1 ? image.pixels : image.mipLevels.back();
        const auto aboveWidth = Image::levelSide (image.width, level - 1);
        const auto aboveHeight = Image::levelSide (image.height, level - 1);
        const auto width = Image::levelSide (image.width, level);
        const auto height = Image::levelSide (image.height, level);

        std::vector<unsigned char> pixels ((size_t) width * (size_t) height * (size_t) image.channels);

        // No channel is alpha to the filter: the driver weighs none by it.
        if (stbir_resize_uint8_generic (above.data(), aboveWidth, aboveHeight, 0,
                                        pixels.data(), width, height, 0,
                                        image.channels, STBIR_ALPHA_CHANNEL_NONE, 0,
                                        STBIR_EDGE_WRAP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr) == 0)
        {
            // One failed resize discards every level, so hasWholeMipmap is false and createTexture
            // takes its other branch.
            image.mipLevels.clear();
            return;
        }

        image.mipLevels.push_back (std::move (pixels));
    }
}

std::string directoryOf (const std::string& path)
{
    // Both separators count, so "models\\part.obj" gives "models".
    const auto lastSeparator = path.find_last_of ("/\\");
    return lastSeparator == std::string::npos ? path : path.substr (0, lastSeparator);
}
} // namespace ModelImport

glm::mat4 toMat4 (const aiMatrix4x4& m)
{
    glm::mat4 result;

    // glm indexes [column][row].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result[column][row] = m[(unsigned int) row][column];

    return result;
}

} // namespace OpenGL
