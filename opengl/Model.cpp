/*
 * Loads a model file with assimp once ModelFileChecks accepts it, and walks the node tree so that
 * each mesh gets the product of its ancestors' transforms. Every mesh becomes vertices, checked
 * indices, textures and material colours. GL buffers and textures are made only when a context is
 * current, and textures are cached by path within a model. Drawing binds each mesh's textures,
 * sets its material, composes its transform onto the shader's model matrix, draws and restores
 * that matrix.
 */
#include "Model.h"

#include "GLEntryPoints.h"
#include "ModelFileChecks.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <stb/stb_image.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <iostream>

namespace OpenGL
{

// Position 3, normal 3, texture coordinates 2, tangent 3 and bitangent 3 floats make 14; at 4
// bytes each that is 56, the stride given to GL below.
static_assert (sizeof (Vertex) == 56, "the vertex buffer's layout is 14 tightly packed floats");

namespace
{
bool hasCurrentContext()
{
    return juce::OpenGLContext::getCurrentContext() != nullptr;
}

// assimp's own node tree is only as deep as the file; the files reaching it
// have had their nesting checked, but other formats than XML have not.
constexpr int maxNodeDepth = ModelFileChecks::maxElementDepth;
} // namespace

//==============================================================================
void Mesh::createBuffers()
{
    // Without a current context no GL names are made, and the mesh keeps only its CPU-side data.
    if (! hasCurrentContext())
        return;

    using namespace juce::gl;

    glGenVertexArrays (1, &vertexArray);
    glGenBuffers (1, &vertexBuffer);
    glGenBuffers (1, &elementBuffer);

    glBindVertexArray (vertexArray);

    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (vertices.size() * sizeof (Vertex)), vertices.data(), GL_STATIC_DRAW);

    // The element buffer is bound while the vertex array is, so the vertex array remembers it and
    // draw needs to bind nothing else.
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) (indices.size() * sizeof (unsigned int)), indices.data(), GL_STATIC_DRAW);

    struct Attribute
    {
        GLuint location;
        GLint components;
        size_t offset;
    };

    static constexpr Attribute attributes[] {
        { 0, 3, offsetof (Vertex, position) },
        { 1, 3, offsetof (Vertex, normal) },
        { 2, 2, offsetof (Vertex, texCoords) },
        { 3, 3, offsetof (Vertex, tangent) },
        { 4, 3, offsetof (Vertex, bitangent) },
    };

    // Each attribute reads floats at its field offset within a 56-byte vertex; texture
    // coordinates, for example, start 24 bytes in, after position and normal.
    for (const auto& a : attributes)
    {
        glEnableVertexAttribArray (a.location);
        glVertexAttribPointer (a.location, a.components, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (Vertex), reinterpret_cast<const void*> (a.offset));
    }

    glBindVertexArray (0);
}

void Mesh::draw (ILightingShader& shader) const
{
    if (! hasCurrentContext())
        return;

    using namespace juce::gl;

    // Each texture type is numbered from 1 in the order met: textures diffuse, diffuse, specular
    // get texture_diffuse1 on unit 0, texture_diffuse2 on unit 1 and texture_specular1 on unit 2.
    unsigned int diffuseNumber = 1, specularNumber = 1, normalNumber = 1, heightNumber = 1;

    for (size_t i = 0; i < textures.size(); ++i)
    {
        const auto& texture = textures[i];
        glActiveTexture ((GLenum) (GL_TEXTURE0 + i));

        std::string number;

        if (texture.type == "texture_diffuse")
            number = std::to_string (diffuseNumber++);
        else if (texture.type == "texture_specular")
            number = std::to_string (specularNumber++);
        else if (texture.type == "texture_normal")
            number = std::to_string (normalNumber++);
        else if (texture.type == "texture_height")
            number = std::to_string (heightNumber++);

        // An unknown type gets no number. A sampler the program does not declare gives location
        // -1, which glUniform1i ignores; the lighting shader declares only texture_diffuse1. The
        // program must be current for the sampler to be set.
        const auto samplerName = texture.type + number;
        glUniform1i (glGetUniformLocation (shader.getProgramID(), samplerName.c_str()), (GLint) i);
        glBindTexture (GL_TEXTURE_2D, texture.id);
    }

    shader.setUseTexture (! textures.empty());
    shader.setMaterialAmbient (ambient);
    shader.setMaterialDiffuse (diffuse);
    shader.setMaterialSpecular (specular);
    shader.setMaterialShininess (shininess);

    // The shader's model matrix is read back, multiplied by this mesh's node transform and
    // restored after drawing: with a base M and transform T the mesh is drawn with M * T, and the
    // next mesh starts from M again.
    float saved[16];
    shader.getModelMatrix (saved, sizeof (saved));
    const auto savedMatrix = glm::make_mat4 (saved);

    shader.setModelMatrix (savedMatrix * transform);

    // A mesh built without a context has no vertex array to draw from.
    if (vertexArray != 0 && ! indices.empty())
    {
        glBindVertexArray (vertexArray);
        glDrawElements (GL_TRIANGLES, (GLsizei) indices.size(), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray (0);
    }

    shader.setModelMatrix (savedMatrix);
    glActiveTexture (GL_TEXTURE0);
}

//==============================================================================
Model::Model (const std::string& path)
{
    // A refused or failed load leaves the model without meshes, so draw does nothing.
    load (path);
}

void Model::draw (ILightingShader& shader) const
{
    for (const auto& mesh : meshes)
        mesh.draw (shader);
}

void Model::load (const std::string& path)
{
    if (const auto refusal = ModelFileChecks::checkModelFile (path); ! refusal.empty())
    {
        std::cout << "ERROR::ASSIMP:: " << refusal << std::endl;
        return;
    }

    Assimp::Importer importer;
    // Triangulation gives every polygon face three indices, matching the GL_TRIANGLES draw;
    // normals are generated where the file has none, and tangents are computed for the tangent
    // attributes.
    const auto* scene = importer.ReadFile (path, aiProcess_Triangulate | aiProcess_FlipUVs | aiProcess_CalcTangentSpace | aiProcess_GenNormals);

    if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || scene->mRootNode == nullptr)
    {
        std::cout << "ERROR::ASSIMP:: " << importer.GetErrorString() << std::endl;
        return;
    }

    // Texture names are resolved against the model's folder: for models/part.obj the folder is
    // models.
    const auto lastSeparator = path.find_last_of ("/\\");
    directory = lastSeparator == std::string::npos ? path : path.substr (0, lastSeparator);

    addNodeMeshes (scene->mRootNode, scene, glm::mat4 (1.0f), 0);
}

void Model::addNodeMeshes (const aiNode* node, const aiScene* scene, glm::mat4 parentTransform, int depth)
{
    // Depth counts from 0 at the root, so nodes deeper than maxNodeDepth are skipped together with
    // all their children.
    if (node == nullptr || depth > maxNodeDepth)
        return;

    // Transforms accumulate downward: a mesh on a child C of root R gets R * C.
    const auto transform = parentTransform * toMat4 (node->mTransformation);

    for (unsigned int i = 0; i < node->mNumMeshes; ++i)
    {
        const auto index = node->mMeshes[i];

        if (index >= scene->mNumMeshes || scene->mMeshes[index] == nullptr)
            continue;

        auto mesh = convertMesh (scene->mMeshes[index], scene);
        mesh.transform = transform;
        meshes.push_back (mesh);
    }

    for (unsigned int i = 0; i < node->mNumChildren; ++i)
        addNodeMeshes (node->mChildren[i], scene, transform, depth + 1);
}

Mesh Model::convertMesh (const aiMesh* mesh, const aiScene* scene)
{
    std::vector<Vertex> vertices;
    vertices.reserve (mesh->mNumVertices);

    const auto hasNormals = mesh->HasNormals();
    const auto hasTexCoords = mesh->HasTextureCoords (0);
    const auto hasTangents = mesh->HasTangentsAndBitangents();

    const auto toVec3 = [] (const aiVector3D& v)
    { return glm::vec3 (v.x, v.y, v.z); };

    for (unsigned int i = 0; i < mesh->mNumVertices; ++i)
    {
        Vertex vertex {};
        vertex.position = toVec3 (mesh->mVertices[i]);
        vertex.normal = hasNormals ? toVec3 (mesh->mNormals[i]) : vertex.position;
        // Only the first set of texture coordinates is read; missing coordinates and tangents
        // become zero.
        vertex.texCoords = hasTexCoords ? glm::vec2 (mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y) : glm::vec2 (0.0f);
        vertex.tangent = hasTangents ? toVec3 (mesh->mTangents[i]) : glm::vec3 (0.0f);
        vertex.bitangent = hasTangents ? toVec3 (mesh->mBitangents[i]) : glm::vec3 (0.0f);
        vertices.push_back (vertex);
    }

    std::vector<unsigned int> indices;

    for (unsigned int f = 0; f < mesh->mNumFaces; ++f)
    {
        const auto& face = mesh->mFaces[f];

        // An index past the vertices would make the draw read outside the
        // vertex buffer; such a face is dropped rather than drawn.
        if (std::any_of (face.mIndices, face.mIndices + face.mNumIndices, [&] (unsigned int index)
                         { return index >= mesh->mNumVertices; }))
            continue;

        // A face is appended whole or not at all: in a mesh of 5 vertices, a face using index 7 is
        // dropped entirely, not just its bad index.
        indices.insert (indices.end(), face.mIndices, face.mIndices + face.mNumIndices);
    }

    std::vector<Texture> textures;
    MaterialColours colours;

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
            // The order diffuse, specular, normal, height fixes the order of the textures and so
            // their units in Mesh::draw.
            const auto loaded = loadTextures (material, type, name);
            textures.insert (textures.end(), loaded.begin(), loaded.end());
        }

        colours = readMaterialColours (material);
    }

    Mesh result;
    result.vertices = vertices;
    result.indices = indices;
    result.textures = textures;
    result.diffuse = colours.diffuse;
    result.specular = colours.specular;
    result.ambient = colours.ambient;
    result.shininess = colours.shininess;
    result.createBuffers();
    return result;
}

std::vector<Texture> Model::loadTextures (aiMaterial* material, aiTextureType type, const std::string& typeName)
{
    std::vector<Texture> result;
    const auto count = aiGetMaterialTextureCount (material, type);

    for (unsigned int i = 0; i < count; ++i)
    {
        aiString name;
        aiGetMaterialTexture (material, type, i, &name);
        const std::string path (name.data, name.length);

        // The cache is keyed by the name exactly as the material gives it and lives per model, so
        // the same image in two meshes of one model shares one GL texture.
        const auto cached = std::find_if (loadedTextures.begin(), loadedTextures.end(), [&path] (const Texture& t)
                                          { return t.path == path; });

        if (cached != loadedTextures.end())
        {
            result.push_back (*cached);
            continue;
        }

        const Texture texture { loadTextureFile (path.c_str(), directory), typeName, path };
        result.push_back (texture);
        loadedTextures.push_back (texture);
    }

    return result;
}

MaterialColours Model::readMaterialColours (aiMaterial* material)
{
    MaterialColours colours;

    const auto read = [material] (const char* key)
    {
        aiColor4D colour (0.0f, 0.0f, 0.0f, 0.0f);
        aiGetMaterialColor (material, key, 0, 0, &colour);
        return glm::vec3 (colour.r, colour.g, colour.b);
    };

    colours.diffuse = read ("$clr.diffuse");
    colours.ambient = read ("$clr.ambient");
    colours.specular = read ("$clr.specular");

    // Without a shininess the default of MaterialColours stays.
    aiGetMaterialFloatArray (material, "$mat.shininess", 0, 0, &colours.shininess, nullptr);
    return colours;
}

//==============================================================================
glm::mat4 toMat4 (const aiMatrix4x4& m)
{
    // assimp stores rows first and glm stores columns first, so the element in row 0, column 3,
    // where assimp keeps the x translation, becomes result[3][0] in glm's translation column.
    glm::mat4 result;

    // glm indexes [column][row].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result[column][row] = m[(unsigned int) row][column];

    return result;
}

unsigned int loadTextureFile (const char* path, const std::string& directory)
{
    using namespace juce::gl;

    const auto fileName = directory + "/" + path;
    const auto context = hasCurrentContext();
    GLuint textureId = 0;

    // Without a context the image is still checked and decoded, but nothing is uploaded and 0 is
    // returned.
    if (context)
        glGenTextures (1, &textureId);

    auto maxSide = ModelFileChecks::maxImageSide;

    if (context)
    {
        GLint maxTextureSize = 0;
        glGetIntegerv (GL_MAX_TEXTURE_SIZE, &maxTextureSize);

        // The side limit is the smaller of the file checks' own limit and the driver's: a driver
        // reporting 4096 lowers any larger limit to 4096.
        if (maxTextureSize > 0)
            maxSide = std::min (maxSide, (int) maxTextureSize);
    }

    int width = 0, height = 0, channels = 0;
    unsigned char* data = nullptr;

    // Textures are looked for in the model's folder only, and decoded only
    // when their content is the image their name says, of a sane size.
    if (ModelFileChecks::isInsideFolder (fileName, directory) && ModelFileChecks::isAcceptableImage (fileName, maxSide))
        data = stbi_load (fileName.c_str(), &width, &height, &channels, 0);

    if (data == nullptr)
    {
        std::cout << "Texture failed to load at path: " << path << std::endl;
        return textureId;
    }

    if (context)
    {
        GLenum format = GL_RGBA;

        if (channels == 1)
            format = GL_RED;
        else if (channels == 2)
            format = GL_RG;
        else if (channels == 3)
            format = GL_RGB;

        // Rows of 1, 2 or 3 byte pixels need not be 4-byte aligned.
        GLint alignment = 4;
        // Example: an RGB image 3 pixels wide has 9-byte rows, which alignment 4 would read as 12.
        // The previous alignment is saved here and put back afterwards for other uploads.
        glGetIntegerv (GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei (GL_UNPACK_ALIGNMENT, 1);

        glBindTexture (GL_TEXTURE_2D, textureId);
        glTexImage2D (GL_TEXTURE_2D, 0, (GLint) format, width, height, 0, format, GL_UNSIGNED_BYTE, data);
        // Mipmaps are needed because the minifying filter samples them.
        generateMipmap (GL_TEXTURE_2D);

        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

        glPixelStorei (GL_UNPACK_ALIGNMENT, alignment);
    }

    stbi_image_free (data);
    return textureId;
}

} // namespace OpenGL
