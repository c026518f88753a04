#pragma once

#include "opengl/IRenderer.h"
#include "opengl/IShader.h"

#include <utility>

namespace OpenGL
{

/** Flat geometry of one colour: line segments, filled ellipses and pie
    segments, rectangles, triangles and arrows. Built on the message thread,
    uploaded and drawn on the render thread with the basic shader.
*/
class IPath : public IRenderer<IBasicShader>
{
public:
    using Point = std::pair<float, float>;

    virtual bool isEmpty() = 0;
    virtual void startNewSubPath (float x, float y, float z) = 0;
    virtual void lineTo (float x, float y, float z) = 0;
    virtual void arrowTo (float x, float y, float z, float headLength, float headWidth) = 0;
    virtual void addEllipse (float centreX, float centreY, float radiusX, float radiusY) = 0;

    /** Angles in radians, counter-clockwise from +x; a negative sweep runs clockwise. */
    virtual void addPieSegment (float centreX, float centreY, float radiusX, float radiusY, float startAngle, float sweepAngle) = 0;
    virtual void addRectangle (float x1, float y1, float x2, float y2) = 0;
    virtual void addTriangle (Point p1, Point p2, Point p3) = 0;

    /** Forgets the geometry; the OpenGL objects and the colour stay. */
    virtual void clear() = 0;
    virtual void setColour (const juce::Colour& colour) = 0;
};

} // namespace OpenGL
