#pragma once

#include "IPartRenderers.h"

#include <Model.h>

#include <memory>

/** The beam with pins that crosses the array frame at a hoist. */
class CrossbarRenderer final : public ICrossbarRenderer
{
public:
    CrossbarRenderer();
    ~CrossbarRenderer() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void releaseGLBuffers() override {}

private:
    std::shared_ptr<OpenGL::Model> model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrossbarRenderer)
};

/** The array frame of a hanging array, with a crossbar at each of the two
    places the array is lifted from.
*/
class FrameAssemblyRenderer final : public IFrameAssemblyRenderer
{
public:
    explicit FrameAssemblyRenderer (std::shared_ptr<ILineArrayController> controller);
    ~FrameAssemblyRenderer() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void setModelRepository (std::shared_ptr<OpenGL::ModelRepository> repository) override;
    void releaseGLBuffers() override {}

    glm::vec3 getFirstPickPointPosition() override;

private:
    std::shared_ptr<ILineArrayController> controller;
    std::shared_ptr<OpenGL::Model> model;
    std::unique_ptr<CrossbarRenderer> crossbarRenderer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameAssemblyRenderer)
};

/** The frame a ground-stacked array stands on. */
class GroundFrameRenderer final : public IGroundFrameRenderer
{
public:
    GroundFrameRenderer();
    ~GroundFrameRenderer() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void releaseGLBuffers() override {}

private:
    std::shared_ptr<OpenGL::Model> model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroundFrameRenderer)
};

/** A quick-release pin, drawn at the pin point of the caller's matrix. */
class QRPinRenderer final : public IQRPinRenderer
{
public:
    QRPinRenderer();
    ~QRPinRenderer() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void releaseGLBuffers() override {}

private:
    std::shared_ptr<OpenGL::Model> model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRPinRenderer)
};

/** The rear link between a module and the next one. */
class RearLinkRenderer final : public IRearLinkRenderer
{
public:
    RearLinkRenderer();
    ~RearLinkRenderer() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void releaseGLBuffers() override {}

private:
    std::shared_ptr<OpenGL::Model> model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RearLinkRenderer)
};

/** One loudspeaker module with its pins and its rear link. */
class SpeakerRenderer final : public ISpeakerRenderer
{
public:
    SpeakerRenderer();
    ~SpeakerRenderer() override;

    void newOpenGLContextCreated() override;

    /** Module 1 without a controller, with its rear link, hanging. */
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void setModelRepository (std::shared_ptr<OpenGL::ModelRepository> repository) override;
    void releaseGLBuffers() override {}

    void renderSpeaker (ILineArrayController* controller, int moduleNumber, bool withRearLink, bool groundStack) override;

    /** Whether the module's quick-release pins are drawn (they are until
        told otherwise): a view that shows them only a pixel or two across
        leaves them out, and with them two thirds of a module's draw calls.
    */
    void setPinsShown (bool shouldShowPins) noexcept { pinsShown = shouldShowPins; }

    /** A pin seen end-on, as the views see it: its ring, in inches across. */
    static constexpr float pinWidth = 1.12f;

private:
    std::shared_ptr<OpenGL::Model> model;
    std::unique_ptr<RearLinkRenderer> rearLinkRenderer;
    std::unique_ptr<QRPinRenderer> qrPinRenderer;
    bool pinsShown = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpeakerRenderer)
};

std::unique_ptr<ICrossbarRenderer> createCrossbarRenderer();
std::unique_ptr<IFrameAssemblyRenderer> createFrameAssemblyRenderer (std::shared_ptr<ILineArrayController> controller);
std::unique_ptr<IGroundFrameRenderer> createGroundFrameRenderer();
std::unique_ptr<IQRPinRenderer> createQRPinRenderer();
std::unique_ptr<IRearLinkRenderer> createRearLinkRenderer();
std::unique_ptr<ISpeakerRenderer> createSpeakerRenderer();
