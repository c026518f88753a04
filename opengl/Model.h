#pragma once

#include "IShader.h"

#include <juce_opengl/juce_opengl.h>

#include <glm/glm.hpp>

#include <assimp/material.h>
#include <assimp/matrix4x4.h>

#include <string>
#include <vector>

struct aiMesh;
struct aiNode;
struct aiScene;

namespace OpenGL
{

/** One vertex as the mesh's vertex buffer holds it: 14 tightly packed floats. */
struct Vertex
{
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 texCoords;
    glm::vec3 tangent;
    glm::vec3 bitangent;
};

/** A texture of a model: its OpenGL name, the sampler base name it is bound
    to, and the path exactly as the material gave it, which is the key of the
    model's texture cache.
*/
struct Texture
{
    unsigned int id = 0;
    std::string type;
    std::string path;
};

/** The material colours of one mesh, alpha dropped. */
struct MaterialColours
{
    glm::vec3 diffuse { 0.0f };
    glm::vec3 specular { 0.0f };
    glm::vec3 ambient { 0.0f };
    float shininess = 32.0f;
};

/** One drawable piece of a model. Copies share the OpenGL names of the
    original: no OpenGL object is ever duplicated or deleted by a mesh.
*/
struct Mesh
{
    /** Makes and fills the vertex array and its two buffers; nothing happens
        without a current OpenGL context.
    */
    void createBuffers();

    /** Binds the textures, sets the material and draws under the shader's
        model matrix times this mesh's transform, which it restores.
    */
    void draw (ILightingShader& shader) const;

    std::vector<Vertex> vertices;
    std::vector<unsigned int> indices;
    std::vector<Texture> textures;
    glm::vec3 diffuse { 0.0f };
    glm::vec3 specular { 0.0f };
    glm::vec3 ambient { 0.0f };
    float shininess = 32.0f;
    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    unsigned int elementBuffer = 0;
    glm::mat4 transform { 1.0f };
};

/** A part model imported from a file: the scene's node tree flattened into a
    list of meshes, each with its transform already accumulated.

    Construct it on a thread whose OpenGL context is current (a context
    created hook): buffers and textures are made while it loads. A file that
    does not import, or that is refused before import, gives an empty model
    and one "ERROR::ASSIMP:: " line on standard output.
*/
class Model
{
public:
    explicit Model (const std::string& path);

    /** Draws every mesh under the model matrix that the caller has set. */
    void draw (ILightingShader& shader) const;

    const std::vector<Mesh>& getMeshes() const noexcept { return meshes; }
    const std::vector<Texture>& getLoadedTextures() const noexcept { return loadedTextures; }
    const std::string& getDirectory() const noexcept { return directory; }

private:
    void load (const std::string& path);
    void addNodeMeshes (const aiNode* node, const aiScene* scene, glm::mat4 parentTransform, int depth);
    Mesh convertMesh (const aiMesh* mesh, const aiScene* scene);
    std::vector<Texture> loadTextures (aiMaterial* material, aiTextureType type, const std::string& typeName);
    static MaterialColours readMaterialColours (aiMaterial* material);

    std::vector<Texture> loadedTextures;
    std::vector<Mesh> meshes;
    std::string directory;

    JUCE_LEAK_DETECTOR (Model)
};

/** The same matrix in GLM's column-major form: element (row, column) stays
    element (row, column).
*/
glm::mat4 toMat4 (const aiMatrix4x4& matrix);

/** A new texture name for the image file directory + "/" + path, with the
    image uploaded and mipmapped when it could be read. An image that cannot
    be read (missing, not an image, too large, outside the directory) prints
    "Texture failed to load at path: " + path and leaves the name without an
    image.
*/
unsigned int loadTextureFile (const char* path, const std::string& directory);

} // namespace OpenGL
