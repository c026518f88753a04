#pragma once

#include "opengl/IRenderer.h"
#include "opengl/IShader.h"

#include <juce_graphics/juce_graphics.h>

#include <glm/glm.hpp>

/** The array's centre-of-gravity mark, drawn about the origin of the basic
    shader's current model matrix.
*/
class ICenterOfGravityRenderer : public OpenGL::IRenderer<OpenGL::IBasicShader>
{
};

/** One force drawn as an arrow from the origin of the basic shader's current
    model matrix, its length proportional to the force's magnitude.
*/
class IVectorRenderer : public OpenGL::IRenderer<OpenGL::IBasicShader>
{
public:
    /** Drawn length per unit of magnitude; the sign is dropped. */
    virtual void setLengthScale (float newScale) = 0;
    virtual void setColour (juce::Colour colour) = 0;

    /** A head of zero length and width leaves the arrow a bare shaft. */
    virtual void setArrowHead (float length, float width) = 0;
    virtual void setWidth (float width) = 0;

    /** The sign is dropped. */
    virtual void setMagnitude (float magnitude) = 0;
    virtual void setDirection (const glm::vec3& direction) = 0;
    virtual void setVector (const glm::vec3& vector) = 0;

    /** setVector, then renderOpenGL. */
    virtual void renderVector (const glm::vec3& vector) = 0;
};
