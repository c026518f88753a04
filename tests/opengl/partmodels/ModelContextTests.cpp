// The repository's real models drawn in a context, and again in a context
// made anew: a model keeps its parsed meshes and makes its objects in each
// context that draws it.
#include "tests/support/ModelTestSupport.h"

#include "opengl/partmodels/ModelRepository.h"

#include <gtest/gtest.h>

using namespace OpenGLTesting;

namespace
{
constexpr int width = 320;
constexpr int height = 240;

// modelPixels counts pixels unlike the background; names holds the first model's mesh GL names
// captured in a frame; the two flags record release and upload checks.
struct Drawing
{
    int modelPixels = 0;
    std::vector<OpenGL::Model::MeshObjects> names;
    bool namesGoneAfterRelease = false;
    bool createdWhenAsked = false;
};

/** Shows a host whose one child draws the module and the array frame from
    the repository, reads one frame and closes the host again.
*/
Drawing drawInAContextOfItsOwn (OpenGL::ModelRepository& repository)
{
    TestHost host;
    ProbeComponent probe;
    std::vector<std::shared_ptr<OpenGL::Model>> models;
    Drawing drawing;

    probe.onInitialise = [&]
    {
        // Types 1 and 2 are fetched on the render thread, with the new context current.
        for (const auto type : { 1u, 2u })
            models.push_back (repository.getModel (type));

        // Checked right after getModel returns, before any frame has drawn the model.
        drawing.createdWhenAsked = models[0]->getGLObjects() != nullptr;
    };

    probe.onRender = [&]
    {
        using namespace juce::gl;
        // The probe may not have a lighting shader; the frame is then left without models.
        const auto shader = probe.getLightingShader();

        if (shader == nullptr)
            return;

        glEnable (GL_DEPTH_TEST);

        for (auto& model : models)
            model->draw (*shader);

        glDisable (GL_DEPTH_TEST);
    };

    probe.onShutdown = [&]
    {
        using namespace juce::gl;

        // What the views do when their context closes.
        models.clear();
        repository.releaseGLObjects();

        // Starts true only if names were captured, so an empty capture counts as a failure; it
        // turns false if any vertex array or buffer name still names an object after release.
        drawing.namesGoneAfterRelease = ! drawing.names.empty();

        for (const auto& mesh : drawing.names)
            if (glIsVertexArray (mesh.vertexArray) != GL_FALSE || glIsBuffer (mesh.vertexBuffer) != GL_FALSE)
                drawing.namesGoneAfterRelease = false;
    };

    host.addAndMakeVisible (probe);
    host.addOpenGLComponent (&probe);
    host.onLayout = [&]
    { probe.setBounds (host.getLocalBounds()); };

    {
        // The closer lives only in this scope, so the window is closed by the time drawing is
        // returned.
        WindowCloser closer { host };

        if (! showOnDesktop (host, width, height))
        {
            ADD_FAILURE() << "the host was never drawn";
            return drawing;
        }

        Pixels pixels;
        EXPECT_TRUE (host.runAfterNextFrame ([&]
                                             {
                                                 pixels = readPixels (width, height);

                                                 // Captures the names in use during a drawn frame,
                                                 // for the shutdown check to test after release.
                                                 if (const auto* objects = models[0]->getGLObjects())
                                                     drawing.names = objects->meshes; }));

        // The corner pixel is taken as background. A pixel counts as model when its channels
        // differ by more than 12 in total: against (40,40,40), (45,44,44) differs by 13 and
        // counts.
        const auto background = pixels.at (0, 0);
        drawing.modelPixels = pixels.countInside ({ 0, 0, width, height }, [background] (juce::Colour c)
                                                  { return std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen()) + std::abs (c.getBlue() - background.getBlue()) > 12; });
    }

    return drawing;
}
} // namespace

TEST (ModelsInANewContext, AreUploadedAgainAndDrawnAsInTheFirst)
{
    OpenGL::ModelRepository repository;

    // The same repository serves two contexts in turn, so the second must upload its models again.
    const auto first = drawInAContextOfItsOwn (repository);
    const auto second = drawInAContextOfItsOwn (repository);

    EXPECT_TRUE (first.createdWhenAsked) << "the repository uploads a model in the context that asks for it";
    EXPECT_TRUE (second.createdWhenAsked);
    EXPECT_GT (first.modelPixels, 200);
    // Allowed spread is 5% plus 5 pixels: with 4000 model pixels in the first context, the second
    // may differ by up to 205.
    EXPECT_NEAR (second.modelPixels, first.modelPixels, first.modelPixels / 20 + 5) << "the second context shows the same models";
    EXPECT_FALSE (first.names.empty());
    EXPECT_TRUE (first.namesGoneAfterRelease) << "released with the context that made them";
    EXPECT_TRUE (second.namesGoneAfterRelease);
}
