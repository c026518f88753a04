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

/** Decoded pixels, 8 bits a channel, rows in file order; empty when the
    image could not be read.
*/
struct Image
{
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> pixels;

    bool isEmpty() const noexcept { return pixels.empty(); }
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
