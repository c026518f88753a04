#pragma once

#include "renderers/ILineArrayRenderer.h"
#include "renderers/MarkRenderers.h"
#include "renderers/PartRenderers.h"

#include "model/ILineArrayController.h"
#include "opengl/Path.h"

#include <atomic>
#include <memory>
#include <optional>

/** One link force of one frame in developer mode: the bar's vector (the
    negated force, in pounds) and the matrix that puts it at the pin in the
    orientation of the view.
*/
struct ForceVector
{
    glm::vec3 vector;
    glm::mat4 transform;
};

/** The line array as the array views draw it: the hoist, the frame with its
    crossbars or the ground-stack frame, the chain of modules, the centre of
    gravity and, in developer mode, the link forces.

    renderOpenGL reads the array many times through the controller; the frame
    must hold the array's lock (the controller's getLock()) throughout, which
    the OpenGL host does when the array's lock is its frame lock. Then no
    frame mixes values from before and after a change.
*/
class LineArrayRenderer final : public ILineArrayRenderer
{
public:
    explicit LineArrayRenderer (std::shared_ptr<ILineArrayController> controller);
    ~LineArrayRenderer() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void setModelRepository (std::shared_ptr<OpenGL::ModelRepository> repository) override;
    void releaseGLBuffers() override {}

    void setBasicShader (std::shared_ptr<OpenGL::IBasicShader> basicShader) override;
    void setDebugMode (bool shouldShowForces) override;
    int hitTest (const juce::Point<float>& point) override;
    void setVisibleArea (const juce::Rectangle<float>& area, float pixelsPerInch) override;

    /** How far the parts of a module (its pins above all) may stand out of
        its outline, in inches. At a splay of 0 the rear link's upper pin
        stands 3.3 inches above the outline, its ring 3.9; the link's end
        about it a little more.
    */
    static constexpr float partsMargin = 5.0f;

private:
    bool reachesIntoView (int module, const glm::mat4& moduleMatrix) const;
    void addForceVectors (int module, const glm::mat4& moduleMatrix, juce::Array<ForceVector>& front, juce::Array<ForceVector>& rear) const;

    std::shared_ptr<ILineArrayController> controller;
    std::shared_ptr<OpenGL::IBasicShader> basicShader;
    std::unique_ptr<OpenGL::IPath> hoistPath;
    std::unique_ptr<CenterOfGravityRenderer> centreOfGravityRenderer;
    std::unique_ptr<SpeakerRenderer> speakerRenderer;
    std::unique_ptr<FrameAssemblyRenderer> frameAssemblyRenderer;
    std::unique_ptr<GroundFrameRenderer> groundFrameRenderer;

    // Switched on the message thread, read by the frames on the render thread.
    std::atomic<bool> debugMode { false };
    std::unique_ptr<VectorRenderer> vectorRenderer;
    juce::Colour frontForceColour { 0xff008000 };
    juce::Colour rearForceColour { 0xffffa500 };

    std::optional<juce::Rectangle<float>> visibleArea;
    float pixelsPerInch = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineArrayRenderer)
};

std::unique_ptr<ILineArrayRenderer> createLineArrayRenderer (std::shared_ptr<ILineArrayController> controller);
