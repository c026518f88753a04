#include "renderers/LineArrayRenderer.h"

#include "renderers/RendererHelpers.h"

#include "model/ModulePlacement.h"
#include "model/RiggingModes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace RendererHelpers;

namespace
{
/** A module as one frame drew it: its placement, its splay and the splay
    that turns its rear link (-1 without a link).
*/
struct DrawnModule
{
    glm::mat4 placement;
    int splay;
    int linkSplay;
};

/** Whether a module would be drawn over one already drawn: the same parts,
    placed the same to within a thousandth of an inch, as a long array's
    placements come round again after a full turn but for rounding.
*/
bool isCoveredByOneDrawn (const DrawnModule& module, const std::vector<DrawnModule>& drawn)
{
    const auto samePlace = [] (const glm::mat4& a, const glm::mat4& b)
    {
        for (int column = 0; column < 4; ++column)
            if (glm::any (glm::greaterThan (glm::abs (a[column] - b[column]), glm::vec4 (column == 3 ? 1.0e-3f : 1.0e-5f))))
                return false;

        return true;
    };

    return std::any_of (drawn.begin(), drawn.end(), [&] (const DrawnModule& other)
                        { return other.splay == module.splay && other.linkSplay == module.linkSplay && samePlace (other.placement, module.placement); });
}
} // namespace

LineArrayRenderer::LineArrayRenderer (std::shared_ptr<ILineArrayController> controllerToUse)
    : controller (std::move (controllerToUse))
    , hoistPath (OpenGL::createPath())
    , centreOfGravityRenderer (std::make_unique<CenterOfGravityRenderer>())
    , speakerRenderer (std::make_unique<SpeakerRenderer>())
    , frameAssemblyRenderer (std::make_unique<FrameAssemblyRenderer> (controller))
    , groundFrameRenderer (std::make_unique<GroundFrameRenderer>())
    , vectorRenderer (std::make_unique<VectorRenderer>())
{
    // A bar 0.4 inch wide standing 100 inches high on the pick point.
    hoistPath->clear();
    hoistPath->addRectangle (-0.2f, 100.0f, 0.2f, 0.0f);
    hoistPath->setColour (juce::Colour (0xffdc143c));

    // Force bars: 0.02 inch per pound, half an inch wide, no head.
    vectorRenderer->setLengthScale (0.02f);
    vectorRenderer->setWidth (0.5f);
    vectorRenderer->setArrowHead (0.0f, 0.0f);
}

LineArrayRenderer::~LineArrayRenderer() = default;

void LineArrayRenderer::newOpenGLContextCreated()
{
    setBasicShader (basicShader);

    hoistPath->newOpenGLContextCreated();
    centreOfGravityRenderer->newOpenGLContextCreated();
    vectorRenderer->newOpenGLContextCreated();

    for (auto* part : std::initializer_list<OpenGL::IRenderer<OpenGL::ILightingShader>*> { frameAssemblyRenderer.get(),
                                                                                           groundFrameRenderer.get(),
                                                                                           speakerRenderer.get() })
    {
        part->setShader (shader);
        part->newOpenGLContextCreated();
    }
}

void LineArrayRenderer::openGLContextClosing()
{
    basicShader.reset();

    hoistPath->openGLContextClosing();
    hoistPath->setShader ({});

    centreOfGravityRenderer->openGLContextClosing();
    centreOfGravityRenderer->setShader ({});

    vectorRenderer->openGLContextClosing();
    vectorRenderer->setShader ({});

    for (auto* part : std::initializer_list<OpenGL::IRenderer<OpenGL::ILightingShader>*> { speakerRenderer.get(),
                                                                                           frameAssemblyRenderer.get(),
                                                                                           groundFrameRenderer.get() })
    {
        part->openGLContextClosing();
        part->setShader ({});
    }
}

void LineArrayRenderer::setModelRepository (std::shared_ptr<OpenGL::ModelRepository> repository)
{
    ILineArrayRenderer::setModelRepository (repository);
    groundFrameRenderer->setModelRepository (repository);
    frameAssemblyRenderer->setModelRepository (repository);
    speakerRenderer->setModelRepository (repository);
}

void LineArrayRenderer::setBasicShader (std::shared_ptr<OpenGL::IBasicShader> newShader)
{
    basicShader = newShader;
    hoistPath->setShader (newShader);
    centreOfGravityRenderer->setShader (newShader);
    vectorRenderer->setShader (std::move (newShader));
}

void LineArrayRenderer::setDebugMode (bool shouldShowForces)
{
    debugMode = shouldShowForces;
}

void LineArrayRenderer::renderOpenGL()
{
    // Every read of the array below relies on the frame holding the array's
    // lock (the host's frame lock), so that a change made meanwhile on the
    // message thread is seen either whole or not at all.
    if (basicShader == nullptr || shader == nullptr || controller == nullptr)
        return;

    const auto mode = controller->getRiggingMode();
    const auto groundStack = mode == RiggingMode::groundStack;
    const auto showForces = debugMode.load();
    juce::Array<ForceVector> frontForces, rearForces;

    const auto m0 = getModelMatrix (*basicShader);
    auto m = m0;

    // Parts only a few pixels across are drawn with fewer faces.
    frameAssemblyRenderer->setPixelsPerInch (pixelsPerInch);
    speakerRenderer->setPixelsPerInch (pixelsPerInch);

    if (groundStack)
    {
        m = rotateZ (m0, controller->getFrameAngle());

        shader->use();
        shader->setModelMatrix (m);
        groundFrameRenderer->renderOpenGL();
    }
    else
    {
        // The frame's angle as module 1 sees it.
        const auto frameAngle = controller->getModuleAngle (1) - controller->getModuleAngleOffset (1);

        hoistPath->renderOpenGL();

        if (mode == RiggingMode::frontBack)
        {
            // The second hoist at the far end of the frame, turned with it.
            const auto x0 = frameAssemblyRenderer->getFirstPickPointPosition().x;
            const auto radians = frameAngle * degreesToRadians;
            basicShader->setModelMatrix (translate (m0, { x0 * std::cos (radians), x0 * std::sin (radians), 0.0f }));
            hoistPath->renderOpenGL();
        }

        m = translate (rotateZ (m0, frameAngle), { -controller->getPickPointPosition (-1), 0.0f, 0.0f });

        basicShader->setModelMatrix (m);
        shader->use();
        shader->setModelMatrix (m);
        frameAssemblyRenderer->renderOpenGL();
    }

    shader->use();

    // Three pins a module: gathered along the chain and drawn at its end
    // with a draw call a mesh, in place of two calls for each pin.
    auto& pins = speakerRenderer->getQRPinRenderer();
    pins.startGathering();

    glm::vec3 attachPoint (0.0f), firstStackOffset (0.0f);
    controller->getFrameAttachPoint (attachPoint);
    controller->getGroundStackOffset (1, firstStackOffset);

    auto moduleMatrix = translate (m, attachPoint);
    std::vector<DrawnModule> drawnModules;

    if (groundStack)
        moduleMatrix = rotateZ (moduleMatrix, -controller->getModuleAngleOffset (1));

    moduleMatrix = translate (moduleMatrix, -firstStackOffset);

    for (int i = 1;; ++i)
    {
        const auto count = controller->getNumberOfModules();

        if (i > count)
            break;

        if (i > 1)
        {
            // Hanging, each module turns clockwise by its splay below the one
            // above; stacked, counter-clockwise on top of the one below.
            ModuleStep step;
            step.stacked = groundStack;
            step.splay = (float) controller->getSplayAngle (i);
            controller->getNextModuleOffset (i - 1, step.offset);
            moduleMatrix = step.placeNext (moduleMatrix);
        }

        // Most of a long array lies outside a close-up; the chain is still
        // walked, for the modules below and the force bars. A long array at
        // its largest splays curls round on itself: a module drawn exactly
        // where one was drawn already, with the same link, would only fail
        // the depth test behind it.
        const auto withRearLink = ! groundStack || i != count;
        const DrawnModule drawn { moduleMatrix,
                                  controller->getSplayAngle (i),
                                  withRearLink ? controller->getSplayAngle (groundStack ? i + 1 : i) : -1 };

        if (reachesIntoView (i, moduleMatrix) && ! isCoveredByOneDrawn (drawn, drawnModules))
        {
            shader->setModelMatrix (moduleMatrix);
            speakerRenderer->renderSpeaker (controller.get(), i, withRearLink, groundStack);
            drawnModules.push_back (drawn);
        }

        if (showForces)
            addForceVectors (i, moduleMatrix, frontForces, rearForces);
    }

    pins.drawGathered();

    glm::vec3 centreOfGravity (0.0f);
    controller->getCentreOfGravity (centreOfGravity);

    basicShader->use();
    basicShader->setModelMatrix (translate (m, centreOfGravity));
    centreOfGravityRenderer->renderOpenGL();

    if (showForces)
    {
        for (const auto& [colour, forces] : { std::make_pair (frontForceColour, &frontForces),
                                              std::make_pair (rearForceColour, &rearForces) })
        {
            vectorRenderer->setColour (colour);

            for (const auto& force : *forces)
            {
                basicShader->setModelMatrix (force.transform);
                vectorRenderer->renderVector (force.vector);
            }
        }
    }

    basicShader->setModelMatrix (m0);
}

void LineArrayRenderer::setVisibleArea (const juce::Rectangle<float>& area, float newPixelsPerInch)
{
    visibleArea = area;
    pixelsPerInch = newPixelsPerInch;
}

bool LineArrayRenderer::reachesIntoView (int module, const glm::mat4& moduleMatrix) const
{
    if (! visibleArea.has_value())
        return true;

    juce::Rectangle<float> outline;
    controller->getItemBounds (module, outline);

    // The outline's box in the view, grown by what the parts may stand out.
    glm::vec2 low (std::numeric_limits<float>::max()), high (std::numeric_limits<float>::lowest());

    for (const auto& corner : { outline.getTopLeft(), outline.getTopRight(), outline.getBottomLeft(), outline.getBottomRight() })
    {
        const auto p = glm::vec2 (moduleMatrix * glm::vec4 (corner.x, corner.y, 0.0f, 1.0f));
        low = glm::min (low, p);
        high = glm::max (high, p);
    }

    const auto& area = *visibleArea;

    return high.x + partsMargin >= area.getX() && low.x - partsMargin <= area.getRight() && high.y + partsMargin >= area.getY() && low.y - partsMargin <= area.getBottom();
}

void LineArrayRenderer::addForceVectors (int module, const glm::mat4& moduleMatrix, juce::Array<ForceVector>& front, juce::Array<ForceVector>& rear) const
{
    // The forces are in the view's orientation, not the module's: the bars
    // are drawn from the module's pins with the module's turn taken back out.
    const auto angle = controller->getModuleAngle (module) - controller->getModuleAngleOffset (module);
    const auto unturned = rotateZ (moduleMatrix, -angle);
    const auto rotation = glm::mat3 (unturned);

    glm::vec3 stackOffset (0.0f), frontForce (0.0f), rearForce (0.0f), rearPin (0.0f);
    controller->getGroundStackOffset (module, stackOffset);
    controller->getLinkForces (module, frontForce, rearForce);
    controller->getRearLinkPin (module, rearPin, false);

    const auto frontPin = glm::vec3 (unturned * glm::vec4 (Geometry::rotate (angle, stackOffset), 1.0f));
    const auto rearPinPosition = frontPin + rotation * Geometry::rotate (angle, rearPin);

    const auto placedAt = [&unturned] (const glm::vec3& position)
    {
        auto transform = unturned;
        transform[3] = glm::vec4 (position, 1.0f);
        return transform;
    };

    front.add ({ -frontForce, placedAt (frontPin) });
    rear.add ({ -rearForce, placedAt (rearPinPosition) });
}

int LineArrayRenderer::hitTest (const juce::Point<float>& point)
{
    // The frame's placement undone: turned back about the origin, then moved
    // so that the current pick point is back at its place on the frame.
    const auto frameAngle = controller->getFrameAngle();
    const auto pickPoint = controller->getPickPointPosition (-1);
    const auto inverse = rotateZ (translate (glm::mat4 (1.0f), { pickPoint, 0.0f, 0.0f }), -frameAngle);
    const auto q = inverse * glm::vec4 (point.x, point.y, 0.0f, 1.0f);

    return controller->hitTest ({ q.x, q.y });
}

std::unique_ptr<ILineArrayRenderer> createLineArrayRenderer (std::shared_ptr<ILineArrayController> controller)
{
    return std::make_unique<LineArrayRenderer> (std::move (controller));
}
