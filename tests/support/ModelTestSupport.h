#pragma once

#include "tests/support/OpenGLTestWindow.h"

#include "opengl/partmodels/Model.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ModelTesting
{

/** A fresh folder for one test's files, removed with it. */
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    juce::File getFile (const juce::String& name) const { return folder.getChildFile (name); }
    std::string getPath (const juce::String& name) const { return getFile (name).getFullPathName().toStdString(); }
    juce::File write (const juce::String& name, const std::string& content) const;

private:
    juce::File folder;
};

/** An RGB or RGBA PNG of the given size in one colour. */
void writePng (const juce::File& file, int width, int height, juce::Colour colour);

/** A Collada document in metres with Y up around the given libraries and the
    nodes of its one visual scene.
*/
std::string colladaDocument (const std::string& libraries, const std::string& sceneNodes);

/** One phong effect with its material (id + "-material"); a texture name
    makes that colour slot read the image file instead.
*/
std::string colladaMaterial (const std::string& id, const std::string& diffuseTexture = {}, const std::string& specularTexture = {});

/** A geometry of the given positions (x y z ...) with one primitive element,
    e.g. "<triangles count=\"1\" material=\"m\"><input .../><p>0 1 2</p></triangles>";
    VERTEX input is "#" + id + "-vertices".
*/
std::string colladaGeometry (const std::string& id, const std::string& positions, const std::string& primitives);

/** A triangle primitive over the first 3 * count vertices, positions only. */
std::string colladaTriangles (int count, const std::string& material = {});

/** A node instancing a geometry, bound to a material when one is given. */
std::string colladaNode (const std::string& id, const std::string& geometry, const std::string& material = {}, const std::string& matrix = {}, const std::string& children = {});

/** One window with an OpenGL context for the whole test suite; jobs run on
    its render thread with the context current.
*/
class ContextTest : public testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    /** Runs the job on the render thread and waits for it. */
    static void onRenderThread (std::function<void()> job);

    /** The names a model has in the test's context. */
    struct ContextNames
    {
        bool exist = false;
        std::vector<OpenGL::Model::MeshObjects> meshes;
        std::vector<unsigned int> textures;
    };

    static ContextNames namesInContext (const OpenGL::Model& model);

    /** Loads the model and uploads it on the render thread. */
    static std::unique_ptr<OpenGL::Model> loadModel (const std::string& path);

    /** Loads the model on the render thread and returns what it printed. */
    static std::string loadModelCapturingOutput (const std::string& path, std::unique_ptr<OpenGL::Model>& model);

    static OpenGLTesting::TestHost* host;
    static OpenGLTesting::ProbeComponent* probe;
};

} // namespace ModelTesting
