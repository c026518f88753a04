#pragma once

#include "model/ILineArrayController.h"
#include "opengl/IRenderer.h"
#include "opengl/IShader.h"

#include <glm/glm.hpp>

/** The renderers of the array's parts. Each draws one part model with the
    lighting shader, placed relative to the model matrix that the caller has
    set for the part's own frame, and leaves the depth test, face culling and
    the model matrix as it found them.

    They run on the render thread inside a frame of the view; whatever they
    read of the array they read through the controller, which the caller must
    keep consistent for the whole frame (see LineArrayRenderer).
*/
class ICrossbarRenderer : public OpenGL::IRenderer<OpenGL::ILightingShader>
{
};

class IFrameAssemblyRenderer : public OpenGL::IRenderer<OpenGL::ILightingShader>
{
public:
    /** (position of pick point 0, 0, 0), in the frame's inches. */
    virtual glm::vec3 getFirstPickPointPosition() = 0;
};

class IGroundFrameRenderer : public OpenGL::IRenderer<OpenGL::ILightingShader>
{
};

class IQRPinRenderer : public OpenGL::IRenderer<OpenGL::ILightingShader>
{
};

class IRearLinkRenderer : public OpenGL::IRenderer<OpenGL::ILightingShader>
{
};

class ISpeakerRenderer : public OpenGL::IRenderer<OpenGL::ILightingShader>
{
public:
    /** Draws the module with its two pins, and its rear link with the link's
        lower pin when asked. Without a controller it draws a module 1 hung
        at the largest splay angle.
    */
    virtual void renderSpeaker (ILineArrayController* controller, int moduleNumber, bool withRearLink, bool groundStack) = 0;
};
