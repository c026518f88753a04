#pragma once

#include "opengl/IShader.h"
#include "opengl/partmodels/ModelData.h"
#include "opengl/partmodels/ModelImport.h"

#include <juce_opengl/juce_opengl.h>

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace OpenGL
{

/** A part model: its parsed meshes, materials and decoded textures, kept in
    memory, and the OpenGL objects made from them in each context it is drawn
    in.

    The parsed part never changes and may be read from any thread. The OpenGL
    objects of a context are made on that context's render thread the first
    time the model is uploaded or drawn there, and go when the context closes
    (or earlier, with releaseGLObjects), so one model serves every context
    that draws it, one after the other or side by side.
*/
class Model
{
public:
    /** Imports the file in this process, printing the importer's lines on
        standard output. Only for files that are trusted: a file of unknown
        origin goes through ModelImportProcess instead. A file that does not
        import gives an empty model.
    */
    explicit Model (const std::string& path);

    /** A model of data parsed elsewhere; the mip levels an image lacks are
        made here.
    */
    explicit Model (ModelData data);

    ~Model();

    /** Draws every mesh under the model matrix that the caller has set,
        making the model's objects in the current context first if it has
        none yet. Does nothing without a current context.
    */
    void draw (ILightingShader& shader) const;

    /** Makes the model's objects in the current context, unless they exist. */
    void createGLObjects() const;

    /** Deletes the model's objects in the current context; they are made
        again if the model is drawn there once more.
    */
    void releaseGLObjects() const;

    /** The names one context has for a model. */
    struct MeshObjects
    {
        unsigned int vertexArray = 0;
        unsigned int vertexBuffer = 0;
        unsigned int elementBuffer = 0;
    };

    struct GLObjects final : public juce::ReferenceCountedObject
    {
        GLObjects() = default;
        ~GLObjects() override;

        std::vector<MeshObjects> meshes;
        std::vector<unsigned int> textures; // one per loaded texture
    };

    /** The model's objects in the current context; null when it has none. */
    const GLObjects* getGLObjects() const;

    const std::vector<Mesh>& getMeshes() const noexcept { return data.meshes; }
    const std::vector<Texture>& getLoadedTextures() const noexcept { return data.loadedTextures; }
    const std::vector<Image>& getImages() const noexcept { return data.images; }
    const std::string& getDirectory() const noexcept { return data.directory; }

private:
    static ModelData withMipLevels (ModelData data);

    GLObjects* findOrCreateGLObjects() const;
    void drawMesh (const Mesh& mesh, const MeshObjects& objects, const GLObjects& all, ILightingShader& shader) const;

    const ModelData data;

    // The key under which each context keeps this model's objects.
    const std::string contextKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Model)
};

/** Prints the lines an import gave, one line each, on standard output. */
void printImportOutput (const std::vector<std::string>& lines);

} // namespace OpenGL
