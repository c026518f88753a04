// Every drawing operation leaves the depth test, face culling and the model
// matrix as it found them, drawn for real with the shipped models.
#include "tests/renderers/ArrayScene.h"

#include "opengl/BasicShader.h"
#include "renderers/PartRenderers.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <gtest/gtest.h>

using namespace RendererTesting;

namespace
{
// Snapshot taken right after one drawing operation: the two GL capabilities and both shaders'
// model matrices.
struct Found
{
    bool depthTest, cullFace;
    glm::mat4 lightingMatrix, basicMatrix;
};

bool isEnabled (GLenum capability)
{
    // Anything other than GL_FALSE counts as enabled.
    return juce::gl::glIsEnabled (capability) != juce::gl::GL_FALSE;
}

void setEnabled (GLenum capability, bool enabled)
{
    if (enabled)
        juce::gl::glEnable (capability);
    else
        juce::gl::glDisable (capability);
}

// Reads the matrix back through the shader's getModelMatrix, which is the value the test compares
// against what it set.
template <typename Shader>
glm::mat4 modelMatrixOf (Shader& shader)
{
    // Starts as identity, so any part of the buffer the shader does not fill stays as identity.
    glm::mat4 m (1.0f);
    shader.getModelMatrix (glm::value_ptr (m), (unsigned int) sizeof (m));
    return m;
}
} // namespace

// Each drawing operation runs twice, once with depth test and culling enabled and once with both
// disabled, and must leave both flags and the preset model matrices as it found them.
TEST (RenderState, EveryDrawingOperationPutsBackDepthTestCullingAndModelMatrix)
{
    ArrayScene scene ({ -60.0f, -140.0f, 60.0f, 40.0f, 1.0f });
    // The mode must be accepted before the scene is shown, or the test stops here.
    ASSERT_TRUE (scene.controller->setRiggingMode (4));
    ASSERT_TRUE (scene.show());

    // The part renderers are built outside the scene with their own model repository; only the
    // frame assembly shares the scene's controller.
    auto repository = std::make_shared<OpenGL::ModelRepository>();
    auto controller = scene.controller;
    CrossbarRenderer crossbar;
    FrameAssemblyRenderer frame (controller);
    GroundFrameRenderer groundFrame;
    QRPinRenderer pin;
    RearLinkRenderer rearLink;
    SpeakerRenderer speaker;

    struct Operation
    {
        const char* name;
        std::function<void()> draw;
        // When false, the lighting matrix left after the draw is not checked; the depth test,
        // culling and basic matrix still are.
        bool keepsLightingMatrix = true;
    };

    const Operation operations[] = {
        { "crossbar", [&]
          { crossbar.renderOpenGL(); } },
        { "frame assembly", [&]
          { frame.renderOpenGL(); } },
        { "ground frame", [&]
          { groundFrame.renderOpenGL(); } },
        { "quick-release pin", [&]
          { pin.renderOpenGL(); } },
        { "rear link", [&]
          { rearLink.renderOpenGL(); } },
        { "module on its own", [&]
          { speaker.renderOpenGL(); } },
        { "stacked module 3", [&]
          { speaker.renderSpeaker (controller.get(), 3, true, true); } },
        { "top module without rear link", [&]
          { speaker.renderSpeaker (controller.get(), 8, false, true); } },
        // The array leaves the lighting shader on its last module; only the
        // view's own (basic) matrix is its caller's.
        { "whole array", [&]
          { scene.renderer.renderOpenGL(); },
          false },
    };

    // The speaker is listed so that the operations calling renderSpeaker find it set up as well.
    const std::vector<OpenGL::IRenderer<OpenGL::ILightingShader>*> parts { &crossbar, &frame, &groundFrame, &pin, &rearLink, &speaker };
    // Neither matrix is the identity, so a draw that resets to identity instead of restoring is
    // caught.
    const auto lightingMatrix = glm::translate (glm::mat4 (1.0f), { 3.0f, -4.0f, 0.5f });
    const auto basicMatrix = glm::rotate (glm::mat4 (1.0f), 0.3f, { 0.0f, 0.0f, 1.0f });
    std::vector<std::pair<std::string, Found>> results;

    // The callback runs after the next frame, when the GL context and shaders exist; everything
    // below depends on that.
    ASSERT_TRUE (scene.host.runAfterNextFrame ([&]
                                               {
        // As in a frame: the array cannot change while it is drawn.
        const juce::ScopedLock frameLock (controller->getLock());
        auto lighting = scene.probe.getLightingShader();
        // The basic shader is built on the current context, so it exists only inside this
        // callback.
        auto basic = std::make_shared<OpenGL::BasicShader> (*juce::OpenGLContext::getCurrentContext());

        // Each part needs its repository, shader and context-created call before it can draw.
        for (auto* part : parts)
        {
            part->setModelRepository (repository);
            part->setShader (lighting);
            part->newOpenGLContextCreated();
        }

        scene.renderer.setShader (lighting);
        scene.renderer.setBasicShader (basic);
        scene.renderer.newOpenGLContextCreated();

        for (const auto& operation : operations)
        {
            // The enabled pass always comes first, so each operation's results sit at an even
            // index followed by an odd one.
            for (const auto enabled : { true, false })
            {
                setEnabled (juce::gl::GL_DEPTH_TEST, enabled);
                setEnabled (juce::gl::GL_CULL_FACE, enabled);
                // Each shader is made current before its matrix is set, and both are reset before
                // every draw, so a leak from the previous operation cannot carry over.
                lighting->use();
                lighting->setModelMatrix (lightingMatrix);
                basic->use();
                basic->setModelMatrix (basicMatrix);

                operation.draw();

                // The state is read straight after the draw, before anything else can change it.
                results.push_back ({ std::string (operation.name) + (enabled ? ", from enabled" : ", from disabled"),
                                     { isEnabled (juce::gl::GL_DEPTH_TEST), isEnabled (juce::gl::GL_CULL_FACE), modelMatrixOf (*lighting), modelMatrixOf (*basic) } });
            }
        }

        // The parts are closed and their shader dropped before the callback returns, while the
        // context is still current.
        for (auto* part : parts)
        {
            part->openGLContextClosing();
            part->setShader ({});
        }

        scene.renderer.openGLContextClosing();
        // Culling is switched off so the scene's later frames start from it disabled.
        juce::gl::glDisable (juce::gl::GL_CULL_FACE); },
                                               20000));

    // Two entries per operation; if one is missing the index pairing below would be wrong, so the
    // test stops.
    ASSERT_EQ (results.size(), std::size (operations) * 2);

    for (size_t i = 0; i < results.size(); ++i)
    {
        const auto& [name, found] = results[i];
        // Even indices are the enabled passes, matching the push order above.
        const auto enabled = i % 2 == 0;
        EXPECT_EQ (found.depthTest, enabled) << name;
        EXPECT_EQ (found.cullFace, enabled) << name;
        // i / 2 maps the result back to its operation: results 0 and 1 belong to the crossbar, 16
        // and 17 to the whole array.
        if (operations[i / 2].keepsLightingMatrix)
        {
            EXPECT_EQ (found.lightingMatrix, lightingMatrix) << name;
        }

        EXPECT_EQ (found.basicMatrix, basicMatrix) << name;
    }
}
