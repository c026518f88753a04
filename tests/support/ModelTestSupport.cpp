/*
 * Makes the files and the OpenGL context that model tests load from. TemporaryFolder gives each
 * test its own directory, and writePng fills it with one-colour images; the collada functions
 * build a document by string concatenation, with the geometry, triangle, material and node
 * fragments wrapped by colladaDocument. ContextTest keeps one host window and probe for the whole
 * suite in static pointers, and its helpers send the loading, uploading and inspection of a model
 * to the render thread, waiting for each job before returning.
 */
#include "tests/support/ModelTestSupport.h"

#include <algorithm>

namespace ModelTesting
{

// createTempFile yields a fresh name in the temporary directory; the body then makes the folder
// under that name.
TemporaryFolder::TemporaryFolder()
    : folder (juce::File::createTempFile ("models-test"))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    // Removes everything the test wrote, subfolders made by write included.
    folder.deleteRecursively();
}

juce::File TemporaryFolder::write (const juce::String& name, const std::string& content) const
{
    auto file = getFile (name);
    // The name may hold slashes, so parent folders are made first; replaceWithData then overwrites
    // an earlier file of the same name.
    file.getParentDirectory().createDirectory();
    file.replaceWithData (content.data(), content.size());
    return file;
}

void writePng (const juce::File& file, int width, int height, juce::Colour colour)
{
    // An opaque colour gives a three-channel image and any other keeps alpha, so the PNG comes out
    // RGB or RGBA to match, e.g. opaque red writes RGB and red at half alpha writes RGBA.
    juce::Image image (colour.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);

    // FileOutputStream writes after an existing file's end, so the old file is deleted first or
    // the new PNG would follow its bytes.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

std::string colladaDocument (const std::string& libraries, const std::string& sceneNodes)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
)" + libraries +
           R"(
  <library_visual_scenes><visual_scene id="Scene">)" +
           sceneNodes + R"(</visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#Scene"/></scene>
</COLLADA>
)";
}

std::string colladaMaterial (const std::string& id, const std::string& diffuseTexture, const std::string& specularTexture)
{
    std::string images, params;

    // Returns the XML of one colour slot: a plain colour when no texture is named, otherwise a
    // texture reference, while adding the image and its surface and sampler params to images and
    // params.
    const auto slot = [&] (const std::string& name, const std::string& texture, const std::string& colour)
    {
        if (texture.empty())
            return "<" + name + "><color>" + colour + "</color></" + name + ">";

        // Ids come from the material id and slot, e.g. id m with diffuse gives m-diffuse-image,
        // m-diffuse-image-surface and m-diffuse-image-sampler, so two slots or materials never
        // share one.
        const auto image = id + "-" + name + "-image";
        images += "<image id=\"" + image + "\"><init_from>" + texture + "</init_from></image>";
        params += "<newparam sid=\"" + image + "-surface\"><surface type=\"2D\"><init_from>" + image + "</init_from></surface></newparam>" + "<newparam sid=\"" + image + "-sampler\"><sampler2D><source>" + image + "-surface</source></sampler2D></newparam>";
        return "<" + name + "><texture texture=\"" + image + "-sampler\" texcoord=\"UV\"/></" + name + ">";
    };

    // Both slots are built before the return because each call may add to images and params, which
    // the return reads.
    const auto diffuse = slot ("diffuse", diffuseTexture, "0.5 0.25 0.125 1");
    const auto specular = slot ("specular", specularTexture, "0.75 0.75 0.75 1");

    return "<library_images>" + images + "</library_images>" + "<library_effects><effect id=\"" + id + "-effect\"><profile_COMMON>" + params + "<technique sid=\"common\"><phong><ambient><color>0.1 0.2 0.3 1</color></ambient>" + diffuse + specular + "<shininess><float>16</float></shininess></phong></technique></profile_COMMON></effect></library_effects>" + "<library_materials><material id=\"" + id + "-material\"><instance_effect url=\"#" + id + "-effect\"/></material></library_materials>";
}

std::string colladaGeometry (const std::string& id, const std::string& positions, const std::string& primitives)
{
    // The float count is the number of spaces plus one, so positions need single spaces with none
    // at either end: "0 0 0 1 0 0 0 1 0" gives 9 floats and an accessor count of 3.
    const auto count = std::count (positions.begin(), positions.end(), ' ') + 1;
    // The primitive names #VERTICES as a placeholder, swapped here for this geometry's vertices
    // id, e.g. #g-vertices for id g.
    const auto vertices = juce::String (primitives).replace ("#VERTICES", juce::String ("#" + id + "-vertices")).toStdString();

    return "<library_geometries><geometry id=\"" + id + "\"><mesh>" + "<source id=\"" + id + "-positions\"><float_array id=\"" + id + "-array\" count=\"" + std::to_string (count) + "\">" + positions + "</float_array>" + "<technique_common><accessor source=\"#" + id + "-array\" count=\"" + std::to_string (count / 3) + "\" stride=\"3\">" + "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor></technique_common></source>" + "<vertices id=\"" + id + "-vertices\"><input semantic=\"POSITION\" source=\"#" + id + "-positions\"/></vertices>" + vertices + "</mesh></geometry></library_geometries>";
}

std::string colladaTriangles (int count, const std::string& material)
{
    std::string indices;

    // Each vertex is used once, in order: count 2 gives "0 1 2 3 4 5", count 0 an empty p element.
    for (int i = 0; i < count * 3; ++i)
        indices += (i > 0 ? " " : "") + std::to_string (i);

    // With no material the attribute is left out and the triangles stay unbound.
    return "<triangles count=\"" + std::to_string (count) + "\"" + (material.empty() ? std::string() : " material=\"" + material + "\"") + "><input semantic=\"VERTEX\" source=\"#VERTICES\" offset=\"0\"/><p>" + indices + "</p></triangles>";
}

std::string colladaNode (const std::string& id, const std::string& geometry, const std::string& material, const std::string& matrix, const std::string& children)
{
    std::string binding;

    // The symbol is the material id itself and the target follows colladaMaterial's naming, id
    // plus -material.
    if (! material.empty())
        binding = "<bind_material><technique_common><instance_material symbol=\"" + material + "\" target=\"#" + material + "-material\"/></technique_common></bind_material>";

    return "<node id=\"" + id + "\">" + (matrix.empty() ? std::string() : "<matrix>" + matrix + "</matrix>") + "<instance_geometry url=\"#" + geometry + "\">" + binding + "</instance_geometry>" + children + "</node>";
}

//==============================================================================
OpenGLTesting::TestHost* ContextTest::host = nullptr;
OpenGLTesting::ProbeComponent* ContextTest::probe = nullptr;

void ContextTest::SetUpTestSuite()
{
    // The probe is added as a child and registered as the host's OpenGL component before the
    // window is shown, so it draws from the first frame.
    host = new OpenGLTesting::TestHost();
    probe = new OpenGLTesting::ProbeComponent();
    host->addAndMakeVisible (probe);
    host->addOpenGLComponent (probe);
    // Keeps the probe covering the whole window whatever size the host is given.
    host->onLayout = []
    { probe->setBounds (host->getLocalBounds()); };
    // showOnDesktop waits for the first frame, so once it passes the context exists for the
    // suite's tests.
    ASSERT_TRUE (OpenGLTesting::showOnDesktop (*host, 160, 120));
}

void ContextTest::TearDownTestSuite()
{
    // The window is closed, which stops the render thread's use of it, before host and probe are
    // deleted.
    OpenGLTesting::closeWindow (*host);
    delete host;
    delete probe;
    host = nullptr;
    probe = nullptr;
}

void ContextTest::onRenderThread (std::function<void()> job)
{
    ASSERT_NE (host, nullptr);
    // Each job gets 20 seconds; runAfterNextFrame pumps the message loop while it waits, so this
    // is called from the message thread.
    ASSERT_TRUE (host->runAfterNextFrame (std::move (job), 20000));
}

std::unique_ptr<OpenGL::Model> ContextTest::loadModel (const std::string& path)
{
    std::unique_ptr<OpenGL::Model> model;
    // Construction and createGLObjects both run inside the job, with the context current, and the
    // job has finished before model is returned.
    onRenderThread ([&]
                    {
                        model = std::make_unique<OpenGL::Model> (path);
                        model->createGLObjects(); });
    return model;
}

ContextTest::ContextNames ContextTest::namesInContext (const OpenGL::Model& model)
{
    ContextNames names;
    onRenderThread ([&]
                    {
                        // With nothing uploaded getGLObjects gives null; exist then stays false
                        // and both lists empty.
                        if (const auto* objects = model.getGLObjects())
                        {
                            names.exist = true;
                            names.meshes = objects->meshes;
                            names.textures = objects->textures;
                        } });
    return names;
}

std::string ContextTest::loadModelCapturingOutput (const std::string& path, std::unique_ptr<OpenGL::Model>& model)
{
    // Captures stdout for the whole process, so output printed on the render thread during the
    // load is caught too.
    testing::internal::CaptureStdout();
    model = loadModel (path);
    return testing::internal::GetCapturedStdout();
}

} // namespace ModelTesting
