#pragma once

#include "renderers/IPartRenderers.h"

#include "opengl/partmodels/Model.h"

#include <memory>
#include <vector>

/** The zoom, in pixels an inch on the screen, below which the parts that
    have a model with fewer faces (the quick-release pin, the rear link, the
    array frame and the crossbar) are drawn with it: there its round edges
    keep within half a pixel of their circles. A renderer told no zoom (0)
    draws the finer model.
*/
constexpr float distantPartsPixelsPerInch = 11.0f;

/** A part's two models, the finer one and the one with fewer faces, taken
    from the repository in a new context and let go when it closes.
*/
class PartModels
{
public:
    PartModels (unsigned int modelType, unsigned int distantModelType) noexcept;

    /** Without a repository, keeps the models held before. */
    void fetch (const std::shared_ptr<OpenGL::ModelRepository>& repository);
    void reset() noexcept;

    /** The model for the zoom: the one with fewer faces where the part is
        only a few pixels across; without it (a file that did not import) the
        finer one. A part whose own file did not import stays undrawn at
        every zoom, as the log says.
    */
    const OpenGL::Model* forZoom (float pixelsPerInch) const;

private:
    unsigned int type, distantType;
    std::shared_ptr<OpenGL::Model> model;
    std::shared_ptr<OpenGL::Model> distantModel;
};

/** A part that is drawn with one of its two models at one place in the frame
    of the caller's matrix.
*/
template <typename RendererInterface>
class PlacedPartRenderer : public RendererInterface
{
public:
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void releaseGLBuffers() override {}

    /** How many pixels an inch is on the screen, for the frames to come. */
    void setPixelsPerInch (float pixelsPerInch) noexcept { screenPixelsPerInch = pixelsPerInch; }

protected:
    PlacedPartRenderer (PartModels modelsToDraw, const glm::mat4& placementInFrame) noexcept;

private:
    PartModels models;
    glm::mat4 placement;
    float screenPixelsPerInch = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (PlacedPartRenderer)
};

/** The beam with pins that crosses the array frame at a hoist. */
class CrossbarRenderer final : public PlacedPartRenderer<ICrossbarRenderer>
{
public:
    CrossbarRenderer();

private:
    JUCE_LEAK_DETECTOR (CrossbarRenderer)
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

    /** How many pixels an inch is on the screen, for the frames to come;
        the crossbars are told too.
    */
    void setPixelsPerInch (float pixelsPerInch) noexcept;

private:
    std::shared_ptr<ILineArrayController> controller;
    PartModels models;
    float screenPixelsPerInch = 0.0f;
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

/** A quick-release pin, drawn at the pin point of the caller's matrix.

    An array shows three pins a module. Between startGathering and
    drawGathered the pins are placed as usual but drawn only at the end, all
    of them with one draw call a mesh, in place of one a mesh and pin. Where
    a pin is only a few pixels across, the pin with fewer faces is drawn.
*/
class QRPinRenderer final : public IQRPinRenderer
{
public:
    QRPinRenderer();
    ~QRPinRenderer() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void releaseGLBuffers() override {}

    /** From here on the pins are only gathered where they are placed. */
    void startGathering();

    /** Draws the pins gathered since startGathering, and stops gathering.
        Call it with the lighting shader in use.
    */
    void drawGathered();

    /** How many pixels an inch is on the screen, for the frames to come. */
    void setPixelsPerInch (float pixelsPerInch) noexcept { screenPixelsPerInch = pixelsPerInch; }

private:
    class Batch;

    PartModels models;
    float screenPixelsPerInch = 0.0f;
    bool gathering = false;
    std::vector<glm::mat4> gathered;
    std::unique_ptr<Batch> batch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRPinRenderer)
};

/** The rear link between a module and the next one. */
class RearLinkRenderer final : public PlacedPartRenderer<IRearLinkRenderer>
{
public:
    RearLinkRenderer();

private:
    JUCE_LEAK_DETECTOR (RearLinkRenderer)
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

    /** The renderer of the module's quick-release pins, which an array's
        frame tells to gather them and draw them all at once.
    */
    QRPinRenderer& getQRPinRenderer() noexcept { return *qrPinRenderer; }

    /** How many pixels an inch is on the screen, for the frames to come;
        the rear link and the pins are told.
    */
    void setPixelsPerInch (float pixelsPerInch) noexcept;

private:
    std::shared_ptr<OpenGL::Model> model;
    std::unique_ptr<RearLinkRenderer> rearLinkRenderer;
    std::unique_ptr<QRPinRenderer> qrPinRenderer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpeakerRenderer)
};

std::unique_ptr<ICrossbarRenderer> createCrossbarRenderer();
std::unique_ptr<IFrameAssemblyRenderer> createFrameAssemblyRenderer (std::shared_ptr<ILineArrayController> controller);
std::unique_ptr<IGroundFrameRenderer> createGroundFrameRenderer();
std::unique_ptr<IQRPinRenderer> createQRPinRenderer();
std::unique_ptr<IRearLinkRenderer> createRearLinkRenderer();
std::unique_ptr<ISpeakerRenderer> createSpeakerRenderer();
