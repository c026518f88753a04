/*
 * Holds a model's parsed meshes and images and turns them on demand into OpenGL objects kept per
 * context: the current juce::OpenGLContext stores a reference-counted GLObjects under the model's
 * own key. draw and createGLObjects both go through findOrCreateGLObjects, which uploads every
 * mesh's buffers and every image's texture the first time a context asks, then reuses them.
 * drawMesh binds a mesh's textures, sets its material and model matrix on the shader and issues
 * its indexed draw. releaseGLObjects drops the context's reference, and the GLObjects destructor
 * deletes the names only while a context is current.
 */
#include "opengl/partmodels/Model.h"

#include "platform/GLEntryPoints.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iostream>

namespace OpenGL
{

static_assert (sizeof (Vertex) == 56, "the vertex buffer's layout is 14 tightly packed floats");

namespace
{
std::string makeContextKey()
{
    // A process-wide atomic counter gives each model a distinct key even when models are built on
    // several threads at once, as in "OpenGL::Model 1", then "OpenGL::Model 2".
    static std::atomic<juce::uint64> serial { 0 };
    return "OpenGL::Model " + std::to_string (++serial);
}

void createBuffers (const Mesh& mesh, Model::MeshObjects& objects)
{
    using namespace juce::gl;

    glGenVertexArrays (1, &objects.vertexArray);
    glGenBuffers (1, &objects.vertexBuffer);
    glGenBuffers (1, &objects.elementBuffer);

    // The vertex array is bound before the element buffer so that it records that binding; it is
    // unbound at the end so later buffer binds cannot alter it.
    glBindVertexArray (objects.vertexArray);

    glBindBuffer (GL_ARRAY_BUFFER, objects.vertexBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (mesh.vertices.size() * sizeof (Vertex)), mesh.vertices.data(), GL_STATIC_DRAW);

    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, objects.elementBuffer);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) (mesh.indices.size() * sizeof (unsigned int)), mesh.indices.data(), GL_STATIC_DRAW);

    struct Attribute
    {
        GLuint location;
        GLint components;
        size_t offset;
    };

    // These fix the attribute locations 0 to 4; with packed floats the offsets come to 0, 12, 24,
    // 32 and 44 bytes within each 56-byte vertex.
    static constexpr Attribute attributes[] {
        { 0, 3, offsetof (Vertex, position) },
        { 1, 3, offsetof (Vertex, normal) },
        { 2, 2, offsetof (Vertex, texCoords) },
        { 3, 3, offsetof (Vertex, tangent) },
        { 4, 3, offsetof (Vertex, bitangent) },
    };

    for (const auto& a : attributes)
    {
        glEnableVertexAttribArray (a.location);
        glVertexAttribPointer (a.location, a.components, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (Vertex), reinterpret_cast<const void*> (a.offset));
    }

    glBindVertexArray (0);
}

/** A new texture name, with the image and its mip levels uploaded when
    there is one that the context can hold.
*/
unsigned int createTexture (const Image& image)
{
    using namespace juce::gl;

    GLuint textureId = 0;
    glGenTextures (1, &textureId);

    GLint maxTextureSize = 0;
    glGetIntegerv (GL_MAX_TEXTURE_SIZE, &maxTextureSize);

    // An empty image, or one with a side above the context's limit, still gets a name and is left
    // without contents, so the model keeps exactly one name per image.
    if (image.isEmpty() || (maxTextureSize > 0 && (image.width > maxTextureSize || image.height > maxTextureSize)))
        return textureId;

    GLenum format = GL_RGBA;

    if (image.channels == 1)
        format = GL_RED;
    else if (image.channels == 2)
        format = GL_RG;
    else if (image.channels == 3)
        format = GL_RGB;

    // Rows of 1, 2 or 3 byte pixels need not be 4-byte aligned.
    GLint alignment = 4;
    // The previous alignment is read first and restored before returning. Example: a 3-channel
    // image 5 pixels wide has 15-byte rows, which an alignment of 4 would read as 16.
    glGetIntegerv (GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);

    glBindTexture (GL_TEXTURE_2D, textureId);
    glTexImage2D (GL_TEXTURE_2D, 0, (GLint) format, image.width, image.height, 0, format, GL_UNSIGNED_BYTE, image.pixels.data());

    if (image.hasWholeMipmap())
    {
        // mipLevels[i] is level i + 1, sized by levelSide: a 5 by 3 image uploads level 1 as 2 by
        // 1 and level 2 as 1 by 1.
        for (size_t i = 0; i < image.mipLevels.size(); ++i)
        {
            const auto level = (int) i + 1;
            glTexImage2D (GL_TEXTURE_2D, level, (GLint) format, Image::levelSide (image.width, level), Image::levelSide (image.height, level),
                          0, format, GL_UNSIGNED_BYTE, image.mipLevels[i].data());
        }
    }
    else
    {
        // Only when the levels could not be made where the image was read.
        generateMipmap (GL_TEXTURE_2D);
    }

    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    glPixelStorei (GL_UNPACK_ALIGNMENT, alignment);
    return textureId;
}
} // namespace

//==============================================================================
Model::GLObjects::~GLObjects()
{
    // The framework lets a context's objects go while the context is still
    // current, as does releaseGLObjects; without one the names are the
    // context's own to drop.
    if (juce::OpenGLContext::getCurrentContext() == nullptr)
        return;

    using namespace juce::gl;

    for (auto& mesh : meshes)
    {
        glDeleteVertexArrays (1, &mesh.vertexArray);
        glDeleteBuffers (1, &mesh.vertexBuffer);
        glDeleteBuffers (1, &mesh.elementBuffer);
    }

    if (! textures.empty())
        glDeleteTextures ((GLsizei) textures.size(), textures.data());
}

//==============================================================================
Model::Model (const std::string& path)
    : Model ([&path]
             {
                 // The lambda imports, prints the importer's lines and hands the data on, all
                 // before the delegated constructor runs; importModel's third argument is left at
                 // its default.
                 auto result = ModelImport::importModel (path, ModelImport::makePlainReader());
                 printImportOutput (result.output);
                 return std::move (result.data); }())
{
}

Model::Model (ModelData dataToUse)
    : data (withMipLevels (std::move (dataToUse)))
    , contextKey (makeContextKey())
{
}

ModelData Model::withMipLevels (ModelData data)
{
    // Images with an incomplete mipmap, such as ones imported without levels, get them here on the
    // constructing thread, so uploading only copies them; an image still lacking them is handled
    // by createTexture's other branch.
    for (auto& image : data.images)
        if (! image.hasWholeMipmap())
            ModelImport::makeMipLevels (image);

    return data;
}

Model::~Model() = default;

void Model::draw (ILightingShader& shader) const
{
    auto* objects = findOrCreateGLObjects();

    if (objects == nullptr)
        return;

    for (size_t i = 0; i < data.meshes.size(); ++i)
        drawMesh (data.meshes[i], objects->meshes[i], *objects, shader);
}

void Model::createGLObjects() const
{
    findOrCreateGLObjects();
}

void Model::releaseGLObjects() const
{
    // Clearing the association drops the context's reference to the GLObjects; with no other
    // reference its destructor runs while this context is current.
    if (auto* context = juce::OpenGLContext::getCurrentContext())
        context->setAssociatedObject (contextKey.c_str(), nullptr);
}

const Model::GLObjects* Model::getGLObjects() const
{
    if (auto* context = juce::OpenGLContext::getCurrentContext())
        return dynamic_cast<const GLObjects*> (context->getAssociatedObject (contextKey.c_str()));

    return nullptr;
}

Model::GLObjects* Model::findOrCreateGLObjects() const
{
    auto* context = juce::OpenGLContext::getCurrentContext();

    if (context == nullptr)
        return nullptr;

    // Kept by the context, which drops them when it closes: a context made
    // anew starts without them, so the model is uploaded again there.
    if (auto* existing = dynamic_cast<GLObjects*> (context->getAssociatedObject (contextKey.c_str())))
        return existing;

    // The local pointer holds a reference until setAssociatedObject gives the context its own, so
    // the object outlives this function and the returned pointer stays valid until the context
    // drops it.
    juce::ReferenceCountedObjectPtr<GLObjects> objects (new GLObjects());
    objects->meshes.resize (data.meshes.size());

    for (size_t i = 0; i < data.meshes.size(); ++i)
        createBuffers (data.meshes[i], objects->meshes[i]);

    // One texture name per image, in image order, so a Texture's index into loadedTextures also
    // picks its name here.
    for (const auto& image : data.images)
        objects->textures.push_back (createTexture (image));

    context->setAssociatedObject (contextKey.c_str(), objects.get());
    return objects.get();
}

void Model::drawMesh (const Mesh& mesh, const MeshObjects& objects, const GLObjects& all, ILightingShader& shader) const
{
    using namespace juce::gl;

    // Samplers are named by type with a per-type count from 1, and units by position: textures
    // diffuse, diffuse, specular go to texture_diffuse1 on unit 0, texture_diffuse2 on unit 1 and
    // texture_specular1 on unit 2. A type outside the four gets its bare name.
    unsigned int diffuseNumber = 1, specularNumber = 1, normalNumber = 1, heightNumber = 1;

    for (size_t i = 0; i < mesh.textures.size(); ++i)
    {
        const auto& texture = mesh.textures[i];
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

        const auto samplerName = texture.type + number;
        glUniform1i (glGetUniformLocation (shader.getProgramID(), samplerName.c_str()), (GLint) i);
        // An index with no name in this context binds 0, leaving that unit without a texture.
        glBindTexture (GL_TEXTURE_2D, texture.index < all.textures.size() ? all.textures[texture.index] : 0);
    }

    shader.setUseTexture (! mesh.textures.empty());
    shader.setMaterialAmbient (mesh.ambient);
    shader.setMaterialDiffuse (mesh.diffuse);
    shader.setMaterialSpecular (mesh.specular);
    shader.setMaterialShininess (mesh.shininess);

    // The caller's model matrix is read back so the mesh's node transform is applied on top of it,
    // then restored so each mesh and the caller see it unchanged.
    float saved[16];
    shader.getModelMatrix (saved, sizeof (saved));
    const auto savedMatrix = glm::make_mat4 (saved);

    shader.setModelMatrix (savedMatrix * mesh.transform);

    // A mesh without a vertex array or with every face dropped draws nothing, though its material
    // is still set.
    if (objects.vertexArray != 0 && ! mesh.indices.empty())
    {
        glBindVertexArray (objects.vertexArray);
        glDrawElements (GL_TRIANGLES, (GLsizei) mesh.indices.size(), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray (0);
    }

    shader.setModelMatrix (savedMatrix);
    glActiveTexture (GL_TEXTURE0);
}

void printImportOutput (const std::vector<std::string>& lines)
{
    for (const auto& line : lines)
        std::cout << line << std::endl;
}

} // namespace OpenGL
