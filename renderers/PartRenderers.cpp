#include "PartRenderers.h"

#include "RendererHelpers.h"

#include <ModelRepository.h>

using namespace RendererHelpers;

namespace
{
enum ModelType : unsigned int
{
    moduleModel = 1,
    arrayFrameModel = 2,
    rearLinkModel = 3,
    qrPinModel = 4,
    crossbarModel = 5,
    groundFrameModel = 6
};

// Where each model sits in its part's frame. The model files were drawn with
// the parts lying along their own x axis, hence the quarter turns about y.
glm::mat4 framePlacement()
{
    return toInches (rotateY (translate (glm::mat4 (1.0f), { 0.1075f, 0.2f, 1.05f }), 90.0f));
}

glm::mat4 groundFramePlacement()
{
    return toInches (rotateY (translate (glm::mat4 (1.0f), { 0.0f, 3.206496f, 0.03806f }), 90.0f));
}

glm::mat4 qrPinPlacement()
{
    return toInches (translate (glm::mat4 (1.0f), { 0.0f, 0.0f, 0.9f }));
}

glm::mat4 rearLinkPlacement()
{
    return toInches (rotateY (translate (rotateZ (glm::mat4 (1.0f), 10.0f), { 0.5f, -36.425f, -0.14f }), -90.0f));
}

glm::mat4 modulePlacement (float angleOffset)
{
    return toInches (rotateY (translate (rotateZ (glm::mat4 (1.0f), angleOffset), { 0.5f, -6.638f, 0.0f }), 90.0f));
}

/** The pins stand out of the module's side, towards the viewer. */
const glm::vec3 pinOffset { 0.0f, 0.0f, 10.99f };

void drawPlaced (OpenGL::ILightingShader* shader, const OpenGL::Model* model, const glm::mat4& placement)
{
    if (shader == nullptr)
        return;

    const ScopedPartState state;
    const auto saved = getModelMatrix (*shader);

    shader->setModelMatrix (saved * placement);

    if (model != nullptr)
        model->draw (*shader);

    shader->setModelMatrix (saved);
}

std::shared_ptr<OpenGL::Model> fetchModel (const std::shared_ptr<OpenGL::ModelRepository>& repository,
                                           const std::shared_ptr<OpenGL::Model>& current,
                                           unsigned int type)
{
    return repository != nullptr ? repository->getModel (type) : current;
}
} // namespace

//==============================================================================
CrossbarRenderer::CrossbarRenderer() = default;
CrossbarRenderer::~CrossbarRenderer() = default;

void CrossbarRenderer::newOpenGLContextCreated()
{
    model = fetchModel (modelRepository, model, crossbarModel);
}

void CrossbarRenderer::renderOpenGL()
{
    drawPlaced (shader.get(), model.get(), framePlacement());
}

void CrossbarRenderer::openGLContextClosing()
{
    model.reset();
}

//==============================================================================
FrameAssemblyRenderer::FrameAssemblyRenderer (std::shared_ptr<ILineArrayController> controllerToUse)
    : controller (std::move (controllerToUse))
    , crossbarRenderer (std::make_unique<CrossbarRenderer>())
{
}

FrameAssemblyRenderer::~FrameAssemblyRenderer() = default;

void FrameAssemblyRenderer::newOpenGLContextCreated()
{
    model = fetchModel (modelRepository, model, arrayFrameModel);
    crossbarRenderer->setShader (shader);
    crossbarRenderer->newOpenGLContextCreated();
}

void FrameAssemblyRenderer::renderOpenGL()
{
    if (shader == nullptr)
        return;

    const ScopedPartState state;
    const auto saved = getModelMatrix (*shader);

    shader->setModelMatrix (saved * framePlacement());

    if (model != nullptr)
        model->draw (*shader);

    if (controller != nullptr)
    {
        // One crossbar carries the hoist at the current pick point. In
        // single-pick-point mode the other goes to whichever end of the frame
        // lies across the middle pick point, so that the two never meet.
        auto first = controller->getPickPointPosition (-1);
        auto second = controller->getPickPointPosition (0);

        if (controller->getRiggingMode() == 1 && controller->getPickPointPosition (controller->getNumberOfPickPoints() / 2) > first)
        {
            second = first;
            first = 0.0f;
        }

        for (const auto x : { first, second })
        {
            shader->setModelMatrix (translate (saved, { x, 0.0f, 0.0f }));
            crossbarRenderer->renderOpenGL();
        }
    }

    shader->setModelMatrix (saved);
}

void FrameAssemblyRenderer::openGLContextClosing()
{
    model.reset();
    crossbarRenderer->openGLContextClosing();
    crossbarRenderer->setShader ({});
}

void FrameAssemblyRenderer::setModelRepository (std::shared_ptr<OpenGL::ModelRepository> repository)
{
    crossbarRenderer->setModelRepository (repository);
    IFrameAssemblyRenderer::setModelRepository (std::move (repository));
}

glm::vec3 FrameAssemblyRenderer::getFirstPickPointPosition()
{
    return { controller != nullptr ? controller->getPickPointPosition (0) : 0.0f, 0.0f, 0.0f };
}

//==============================================================================
GroundFrameRenderer::GroundFrameRenderer() = default;
GroundFrameRenderer::~GroundFrameRenderer() = default;

void GroundFrameRenderer::newOpenGLContextCreated()
{
    model = fetchModel (modelRepository, model, groundFrameModel);
}

void GroundFrameRenderer::renderOpenGL()
{
    drawPlaced (shader.get(), model.get(), groundFramePlacement());
}

void GroundFrameRenderer::openGLContextClosing()
{
    model.reset();
}

//==============================================================================
QRPinRenderer::QRPinRenderer() = default;
QRPinRenderer::~QRPinRenderer() = default;

void QRPinRenderer::newOpenGLContextCreated()
{
    model = fetchModel (modelRepository, model, qrPinModel);
}

void QRPinRenderer::renderOpenGL()
{
    drawPlaced (shader.get(), model.get(), qrPinPlacement());
}

void QRPinRenderer::openGLContextClosing()
{
    model.reset();
}

//==============================================================================
RearLinkRenderer::RearLinkRenderer() = default;
RearLinkRenderer::~RearLinkRenderer() = default;

void RearLinkRenderer::newOpenGLContextCreated()
{
    model = fetchModel (modelRepository, model, rearLinkModel);
}

void RearLinkRenderer::renderOpenGL()
{
    drawPlaced (shader.get(), model.get(), rearLinkPlacement());
}

void RearLinkRenderer::openGLContextClosing()
{
    model.reset();
}

//==============================================================================
SpeakerRenderer::SpeakerRenderer()
    : rearLinkRenderer (std::make_unique<RearLinkRenderer>())
    , qrPinRenderer (std::make_unique<QRPinRenderer>())
{
}

SpeakerRenderer::~SpeakerRenderer()
{
    qrPinRenderer.reset();
    rearLinkRenderer.reset();
}

void SpeakerRenderer::newOpenGLContextCreated()
{
    model = fetchModel (modelRepository, model, moduleModel);
    rearLinkRenderer->setShader (shader);
    rearLinkRenderer->newOpenGLContextCreated();
    qrPinRenderer->setShader (shader);
    qrPinRenderer->newOpenGLContextCreated();
}

void SpeakerRenderer::renderOpenGL()
{
    renderSpeaker (nullptr, 1, true, false);
}

void SpeakerRenderer::openGLContextClosing()
{
    model.reset();
    rearLinkRenderer->openGLContextClosing();
    rearLinkRenderer->setShader ({});
    qrPinRenderer->openGLContextClosing();
    qrPinRenderer->setShader ({});
}

void SpeakerRenderer::setModelRepository (std::shared_ptr<OpenGL::ModelRepository> repository)
{
    rearLinkRenderer->setModelRepository (repository);
    qrPinRenderer->setModelRepository (repository);
    ISpeakerRenderer::setModelRepository (std::move (repository));
}

void SpeakerRenderer::renderSpeaker (ILineArrayController* controller, int moduleNumber, bool withRearLink, bool groundStack)
{
    if (shader == nullptr)
        return;

    const ScopedPartState state;
    const auto saved = getModelMatrix (*shader);

    // Without a controller: a module 1 hung at the largest splay angle.
    auto angleOffset = -10.0f;
    glm::vec3 rearPin { -9.0f, 0.0f, 0.0f };
    glm::vec3 stackOffset { 0.0f };

    if (controller != nullptr)
    {
        angleOffset = controller->getModuleAngleOffset (1);
        controller->getRearLinkPin (moduleNumber, rearPin, false);
        controller->getGroundStackOffset (moduleNumber, stackOffset);
    }

    shader->setModelMatrix (saved * modulePlacement (angleOffset));

    if (model != nullptr)
        model->draw (*shader);

    if (withRearLink)
    {
        glm::vec3 rawPin { -9.0f, 0.0f, 0.0f };
        glm::vec3 lowerPin { -8.0f, -2.0f, 0.0f };
        auto splay = 0;
        auto largestSplay = 20;

        if (controller != nullptr)
        {
            // The link hangs between this module and the one it carries; in a
            // ground stack that is the one above, whose splay sets the link.
            const auto linked = groundStack ? moduleNumber + 1 : moduleNumber;
            const auto allowed = controller->getAllowedSplayAngles (moduleNumber);

            splay = controller->getSplayAngle (linked);
            largestSplay = allowed.isEmpty() ? 0 : allowed.getLast();
            controller->getRearLinkPin (moduleNumber, rawPin, true);
            controller->getRearLinkLowerPin (linked, lowerPin);
        }

        shader->setModelMatrix (translate (translate (rotateZ (saved, (float) (splay - largestSplay)), rawPin), pinOffset));
        rearLinkRenderer->renderOpenGL();

        if (pinsShown)
        {
            shader->setModelMatrix (translate (translate (saved, lowerPin), pinOffset));
            qrPinRenderer->renderOpenGL();
        }
    }

    if (pinsShown)
    {
        const auto pins = translate (translate (saved, stackOffset), pinOffset);
        shader->setModelMatrix (pins);
        qrPinRenderer->renderOpenGL();
        shader->setModelMatrix (translate (pins, rearPin));
        qrPinRenderer->renderOpenGL();
    }

    shader->setModelMatrix (saved);
}

//==============================================================================
std::unique_ptr<ICrossbarRenderer> createCrossbarRenderer()
{
    return std::make_unique<CrossbarRenderer>();
}

std::unique_ptr<IFrameAssemblyRenderer> createFrameAssemblyRenderer (std::shared_ptr<ILineArrayController> controller)
{
    return std::make_unique<FrameAssemblyRenderer> (std::move (controller));
}

std::unique_ptr<IGroundFrameRenderer> createGroundFrameRenderer()
{
    return std::make_unique<GroundFrameRenderer>();
}

std::unique_ptr<IQRPinRenderer> createQRPinRenderer()
{
    return std::make_unique<QRPinRenderer>();
}

std::unique_ptr<IRearLinkRenderer> createRearLinkRenderer()
{
    return std::make_unique<RearLinkRenderer>();
}

std::unique_ptr<ISpeakerRenderer> createSpeakerRenderer()
{
    return std::make_unique<SpeakerRenderer>();
}
