/*
 * Draws two flat marks with OpenGL paths: the centre-of-gravity disc and an arrow that shows a
 * vector. Each renderer owns its paths. It hands them its shader when a context is created and
 * takes it back when the context closes, so the setters may run at any time but drawing needs a
 * created context. The arrow keeps a unit direction and a magnitude apart. renderOpenGL turns and
 * stretches a fixed unit shaft and head through the model matrix, then puts the caller's matrix
 * back.
 */
#include "renderers/MarkRenderers.h"

#include "renderers/RendererHelpers.h"

#include <cmath>

using namespace RendererHelpers;

namespace
{
// A quarter turn in radians, used for the angles of the pie segments.
constexpr float halfPi = 1.5707964f;
} // namespace

//==============================================================================
CenterOfGravityRenderer::CenterOfGravityRenderer()
    : quarterPath (OpenGL::createPath())
    , discPath (OpenGL::createPath())
{
    quarterPath->setColour (juce::Colour (0xffffffff));
    discPath->setColour (juce::Colour (0xff008b8b));

    // Both paths are emptied before any shape is added, so each holds only what this constructor
    // puts in.
    quarterPath->clear();
    discPath->clear();

    discPath->addEllipse (0.0f, 0.0f, radius, radius);

    // A little smaller than the disc, so that a thin ring of it stays around
    // the white quarters.
    const auto r = radius * 0.95f;
    quarterPath->addPieSegment (0.0f, 0.0f, r, r, halfPi, halfPi);
    quarterPath->addPieSegment (0.0f, 0.0f, r, r, 0.0f, -halfPi);
}

CenterOfGravityRenderer::~CenterOfGravityRenderer()
{
    discPath.reset();
    quarterPath.reset();
}

void CenterOfGravityRenderer::newOpenGLContextCreated()
{
    quarterPath->setShader (shader);
    discPath->setShader (shader);
    quarterPath->newOpenGLContextCreated();
    discPath->newOpenGLContextCreated();
}

void CenterOfGravityRenderer::renderOpenGL()
{
    discPath->renderOpenGL();
    quarterPath->renderOpenGL();
}

void CenterOfGravityRenderer::openGLContextClosing()
{
    quarterPath->openGLContextClosing();
    quarterPath->setShader ({});
    discPath->openGLContextClosing();
    discPath->setShader ({});
}

//==============================================================================
VectorRenderer::VectorRenderer()
    : shaftPath (OpenGL::createPath())
    , headPath (OpenGL::createPath())
{
    // The shaft is built once at unit size; renderOpenGL scales it to shaftWidth across and the
    // current shaft length along.
    shaftPath->addRectangle (-0.5f, 0.0f, 0.5f, -1.0f);
    setArrowHead (1.0f, 2.0f);
}

VectorRenderer::~VectorRenderer()
{
    headPath.reset();
    shaftPath.reset();
}

void VectorRenderer::newOpenGLContextCreated()
{
    shaftPath->setShader (shader);
    headPath->setShader (shader);
    shaftPath->newOpenGLContextCreated();
    headPath->newOpenGLContextCreated();
}

void VectorRenderer::renderOpenGL()
{
    // Without a shader there is nothing to draw with; a zero direction comes from a zero vector
    // passed to setDirection or setVector.
    if (shader == nullptr || direction == glm::vec3 (0.0f))
        return;

    const auto saved = getModelMatrix (*shader);

    // The unit arrow points along the reference direction; acos alone cannot
    // tell the two sides apart, the x components can. Rounding can carry the
    // dot product of two unit vectors just past 1, where acos has no value.
    auto angle = std::acos (juce::jlimit (-1.0f, 1.0f, glm::dot (referenceDirection, direction)));

    // Example: with the reference (0, -1, 0) and a direction (1, 0, 0), the angle is a quarter
    // turn and stays positive, which turns the arrow to +x; for (-1, 0, 0) the reference x of 0 is
    // larger, so the angle is negated. Only the turn about z is drawn.
    if (referenceDirection.x > direction.x)
        angle = -angle;

    const auto turned = glm::rotate (saved, angle, glm::vec3 (0.0f, 0.0f, 1.0f));
    const auto length = lengthScale * magnitude;
    // Example: lengthScale 2 and magnitude 3 give a length of 6; with a head 1 long the shaft is
    // 5, and the head, moved by -length - tip.y = -5, spans 5 to 6 along the arrow, so the tip
    // lands at the full length.
    const auto shaftLength = std::max (length - headLength, 0.0f);

    shader->setModelMatrix (glm::scale (turned, glm::vec3 (shaftWidth, shaftLength, 1.0f)));
    shaftPath->renderOpenGL();

    glm::mat4 head;

    if (length < headLength)
    {
        // Shorter than its own head: the head alone, shrunk to the length.
        const auto s = length / headLength;
        // Example: a length of 0.5 with a head 1 long scales the head by 0.5; at the default tip,
        // headLength + tip.y is 0, so the head keeps its base at the origin and its tip at 0.5.
        head = glm::translate (glm::scale (turned, glm::vec3 (s, s, 1.0f)), glm::vec3 (-tip.x, -(headLength + tip.y), 0.0f));
    }
    else
    {
        head = glm::translate (turned, glm::vec3 (-tip.x, -length - tip.y, 0.0f));
    }

    shader->setModelMatrix (head);
    headPath->renderOpenGL();

    // Restored so that whatever the caller draws next starts from its own matrix and not from the
    // turned one.
    shader->setModelMatrix (saved);
}

void VectorRenderer::openGLContextClosing()
{
    shaftPath->openGLContextClosing();
    headPath->openGLContextClosing();
    shaftPath->setShader ({});
    headPath->setShader ({});
}

void VectorRenderer::setLengthScale (float newScale)
{
    // A negative scale counts as its size; only the direction decides which way the arrow points.
    lengthScale = std::abs (newScale);
}

void VectorRenderer::setColour (juce::Colour colour)
{
    shaftPath->setColour (colour);
    headPath->setColour (colour);
}

void VectorRenderer::setArrowHead (float length, float width)
{
    // Example at the defaults: the apex is at the tip (0, -1) and the base lies at y 0 from x -1
    // to 1, which is where the translation in renderOpenGL expects it.
    headPath->clear();
    headWidth = width;
    headLength = length;
    headPath->addTriangle ({ tip.x, tip.y },
                           { tip.x - width * 0.5f, tip.y + length },
                           { tip.x + width * 0.5f, tip.y + length });
}

void VectorRenderer::setWidth (float width)
{
    shaftWidth = width;
}

void VectorRenderer::setMagnitude (float newMagnitude)
{
    magnitude = std::abs (newMagnitude);
}

void VectorRenderer::setDirection (const glm::vec3& newDirection)
{
    const auto length = std::sqrt (newDirection.x * newDirection.x + newDirection.y * newDirection.y + newDirection.z * newDirection.z);

    // A zero vector has no direction; it is remembered as none and not drawn.
    direction = length > 0.0f ? newDirection * (1.0f / length) : glm::vec3 (0.0f);
}

void VectorRenderer::setVector (const glm::vec3& vector)
{
    // The magnitude is the length before normalising, so (0, -3, 0) draws 3 times the length
    // scale.
    magnitude = std::sqrt (vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
    setDirection (vector);
}

void VectorRenderer::renderVector (const glm::vec3& vector)
{
    // The vector stays set afterwards, so a later renderOpenGL draws it again.
    setVector (vector);
    renderOpenGL();
}

//==============================================================================
std::unique_ptr<ICenterOfGravityRenderer> createCenterOfGravityRenderer()
{
    return std::make_unique<CenterOfGravityRenderer>();
}

std::unique_ptr<IVectorRenderer> createVectorRenderer()
{
    return std::make_unique<VectorRenderer>();
}
