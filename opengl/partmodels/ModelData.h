#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace OpenGL
{

/** One vertex as a mesh's vertex buffer holds it: 14 tightly packed floats. */
struct Vertex
{
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 texCoords;
    glm::vec3 tangent;
    glm::vec3 bitangent;
};

/** A texture of a model: the sampler base name it is bound to, the path
    exactly as the material gave it (the key of the model's texture cache),
    and which of the model's loaded textures it is. Its OpenGL name belongs to
    a context and is kept with the model's objects for that context.
*/
struct Texture
{
    std::string type;
    std::string path;
    unsigned int index = 0;
};

/** Decoded pixels, 8 bits a channel, rows in file order, tightly packed;
    empty when the image could not be read.

    With them, the image's mipmap below it: level n is max (1, width >> n)
    by max (1, height >> n), each a box-filtered half of the level above,
    down to 1 by 1. They are made where the image is decoded, so that the
    context that uploads the texture only copies them.
*/
struct Image
{
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> pixels;

    /** Levels 1 and on: mipLevels[0] is level 1. */
    std::vector<std::vector<unsigned char>> mipLevels;

    bool isEmpty() const noexcept { return pixels.empty(); }

    /** Levels in the whole mipmap of a width by height image, level 0 counted. */
    static int countLevels (int width, int height) noexcept
    {
        auto levels = 1;

        for (auto side = width > height ? width : height; side > 1; side >>= 1)
            ++levels;

        return levels;
    }

    /** A side of the given level of a mipmap whose level 0 has the side given. */
    static int levelSide (int side, int level) noexcept
    {
        const auto halved = level <= 0 ? side : (level < 31 ? side >> level : 0);
        return halved > 1 ? halved : 1;
    }

    /** Whether the mip levels are all there, each of its size. */
    bool hasWholeMipmap() const noexcept
    {
        if (isEmpty() || (int) mipLevels.size() + 1 != countLevels (width, height))
            return false;

        for (size_t i = 0; i < mipLevels.size(); ++i)
        {
            const auto level = (int) i + 1;

            if (mipLevels[i].size() != (size_t) levelSide (width, level) * (size_t) levelSide (height, level) * (size_t) channels)
                return false;
        }

        return true;
    }
};

/** The material colours of one mesh, alpha dropped. */
struct MaterialColours
{
    glm::vec3 diffuse { 0.0f };
    glm::vec3 specular { 0.0f };
    glm::vec3 ambient { 0.0f };
    float shininess = 32.0f;
};

/** One drawable piece of a model, as parsed: nothing here belongs to an
    OpenGL context.
*/
struct Mesh
{
    std::vector<Vertex> vertices;
    std::vector<unsigned int> indices;
    std::vector<Texture> textures;
    glm::vec3 diffuse { 0.0f };
    glm::vec3 specular { 0.0f };
    glm::vec3 ambient { 0.0f };
    float shininess = 32.0f;
    glm::mat4 transform { 1.0f };
};

/** Everything a model file gave: the scene flattened into meshes in node
    order, each texture loaded for it in load order with its decoded image
    (images[i] belongs to loadedTextures[i]), and the model's folder.
*/
struct ModelData
{
    std::vector<Texture> loadedTextures;
    std::vector<Image> images;
    std::vector<Mesh> meshes;
    std::string directory;
};

} // namespace OpenGL
