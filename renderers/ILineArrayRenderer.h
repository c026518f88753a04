#pragma once

#include "opengl/IRenderer.h"
#include "opengl/IShader.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** Draws the whole line array in one array view and finds what lies under a
    point of it.
*/
class ILineArrayRenderer : public OpenGL::IRenderer<OpenGL::ILightingShader>
{
public:
    /** The shader of the hoist, the centre-of-gravity mark and the force bars. */
    virtual void setBasicShader (std::shared_ptr<OpenGL::IBasicShader> basicShader) = 0;

    /** Draws every module's link forces from the next frame on; may be called
        on any thread.
    */
    virtual void setDebugMode (bool shouldShowForces) = 0;

    /** 0 the frame, 1 to N a module, -1 nothing; the point in the view's
        inches, as drawn. Call it on the message thread.
    */
    virtual int hitTest (const juce::Point<float>& point) = 0;

    /** The part of the view's world that its frames show, in the inches of
        the matrix the frames start from: x from left to right, y from bottom
        to top (so getY() is the bottom edge), and how many pixels an inch is
        on the screen. Modules whose outline lies wholly outside the area are
        not drawn (their force bars are); parts only a few pixels across
        are drawn with fewer faces. Until it is given, everything
        is drawn, in full detail. Set it under the lock that the frames are
        drawn under.
    */
    virtual void setVisibleArea (const juce::Rectangle<float>& area, float pixelsPerInch) = 0;
};
