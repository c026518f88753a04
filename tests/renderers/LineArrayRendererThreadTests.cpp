// The array changed on the message thread while the render thread draws it
// frame after frame. Run under ThreadSanitizer.
#include "tests/renderers/ArrayScene.h"
#include "tests/renderers/RecordingShaders.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace RendererTesting;

namespace
{
/** Passes everything on to the real shader and counts the modules placed
    since it was last asked.
*/
class ModuleCountingShader final : public OpenGL::ILightingShader
{
public:
    // Keeps the real shader and forwards every call to it, so drawing is unchanged while model
    // matrices are watched on the way through.
    explicit ModuleCountingShader (std::shared_ptr<OpenGL::ILightingShader> shaderToUse)
        : inner (std::move (shaderToUse))
    {
    }

    // Returns the count gathered since the last call and resets it to zero, so reading it once per
    // frame yields that frame's modules only.
    int takeModuleCount() { return std::exchange (modules, 0); }

    void use() override { inner->use(); }
    GLuint getProgramID() override { return inner->getProgramID(); }
    void enableAttributes() override { inner->enableAttributes(); }
    void disableAttributes() override { inner->disableAttributes(); }

    void setModelMatrix (const glm::mat4& matrix) override
    {
        // Built once, on first use; the same module placement the matrix tests expect a module to
        // be drawn with.
        static const auto modulePlacement = Rz (-10.0f) * T (0.5f, -6.638f, 0.0f) * Ry (90.0f) * S();

        // A module counts when the new matrix equals the previous one with the module placement
        // applied on its right, within nearlyEqual's default tolerance of 1.0e-3 per element.
        if (nearlyEqual (matrix, previous * modulePlacement))
            ++modules;

        // Updated on every call, so only consecutive pairs are compared; any other matrix set in
        // between breaks the pair.
        previous = matrix;
        inner->setModelMatrix (matrix);
    }

    void getModelMatrix (float* out, unsigned int byteCount) override { inner->getModelMatrix (out, byteCount); }
    void setProjection (const glm::mat4& m) override { inner->setProjection (m); }
    void setView (const glm::mat4& m) override { inner->setView (m); }
    void setLightPosition (const glm::vec3& v) override { inner->setLightPosition (v); }
    void setLightAmbient (const glm::vec3& v) override { inner->setLightAmbient (v); }
    void setLightDiffuse (const glm::vec3& v) override { inner->setLightDiffuse (v); }
    void setLightSpecular (const glm::vec3& v) override { inner->setLightSpecular (v); }
    void setMaterialAmbient (const glm::vec3& v) override { inner->setMaterialAmbient (v); }
    void setMaterialDiffuse (const glm::vec3& v) override { inner->setMaterialDiffuse (v); }
    void setMaterialSpecular (const glm::vec3& v) override { inner->setMaterialSpecular (v); }
    void setUseTexture (bool b) override { inner->setUseTexture (b); }
    void setViewPosition (const glm::vec3& v) override { inner->setViewPosition (v); }
    void setMaterialShininess (float f) override { inner->setMaterialShininess (f); }

private:
    std::shared_ptr<OpenGL::ILightingShader> inner;
    // Starts as identity, so a first matrix equal to the module placement alone is counted.
    glm::mat4 previous { 1.0f };
    int modules = 0;
};
} // namespace

TEST (RendererThreads, EveryFrameDrawsTheArrayAsItIsWhileItChanges)
{
    ArrayScene scene ({ -60.0f, -140.0f, 60.0f, 40.0f, 1.0f });
    std::shared_ptr<ModuleCountingShader> counter;
    std::atomic<int> frames { 0 }, inconsistentFrames { 0 };

    // The scene's real lighting shader is wrapped here; the wrapper is kept in counter so
    // afterRendering can read it.
    scene.wrapLightingShader = [&counter] (std::shared_ptr<OpenGL::ILightingShader> real)
    {
        counter = std::make_shared<ModuleCountingShader> (std::move (real));
        return counter;
    };

    // Still inside the frame, under the array's lock: the modules drawn must
    // be those of the array as it is now.
    scene.afterRendering = [&]
    {
        // Any frame whose drawn module count differs from the controller's count at that moment is
        // counted as inconsistent.
        if (counter->takeModuleCount() != scene.controller->getNumberOfModules())
            ++inconsistentFrames;

        ++frames;
    };

    // Keeps frames coming on the render thread while the loop below changes the array.
    scene.probe.setContinuousRepainting (true);
    ASSERT_TRUE (scene.show());

    const int modes[] = { 1, 2, 4 };
    const int splays[] = { 0, 2, 4, 10, 20 };
    const auto end = juce::Time::getMillisecondCounter() + 3000;

    // Keeps going while either 3000 ms have not passed or fewer than 20 frames have been counted,
    // so both must hold to stop.
    for (int step = 0; juce::Time::getMillisecondCounter() < end || frames.load() < 20; ++step)
    {
        auto& c = *scene.controller;

        // Cycles through four kinds of change: step 5 sets the splay of module 1 + 5 % n to
        // splays[0] = 0, step 7 sets rigging mode modes[1] = 2.
        switch (step % 4)
        {
            case 0:
                // Module counts cycle through 1 to 11.
                c.setNumberOfModules (1 + step % 11);
                break;
            case 1:
                // jmax keeps the divisor at least 1 when there are no modules; the module index
                // then lies in 1 to count.
                c.setSplayAngle (1 + step % juce::jmax (1, c.getNumberOfModules()), splays[step % 5]);
                break;
            case 2:
                c.setAimingAngle (c.getAimingAngleForPickPoint (step % 32));
                break;
            default:
                c.setRiggingMode (modes[(step / 4) % 3]);
                break;
        }

        // Gives the message thread 1 ms to handle queued messages between changes.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        // Gives up 60 s past the deadline so a render thread that stops producing frames cannot
        // hang the loop; the frame-count check then fails.
        if (juce::Time::getMillisecondCounter() > end + 60000)
            break;
    }

    // Repainting is stopped before the counters are read.
    scene.probe.setContinuousRepainting (false);
    EXPECT_GE (frames.load(), 20);
    EXPECT_EQ (inconsistentFrames.load(), 0);
}
