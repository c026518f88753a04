#pragma once

#include "model/Geometry.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

/** The array's modules and where they are, what the views draw and
    hit-test and the module count the panel sets: the line array and its
    controller both offer it. */
class ILineArrayGeometry
{
public:
    virtual ~ILineArrayGeometry() = default;

    virtual int getNumberOfModules() const = 0;
    /** Refuses a count below 0 or above 99, and above 8 in mode 4. */
    virtual bool setNumberOfModules (int count) = 0;
    virtual float getPickPointPosition (int index) const = 0;
    virtual float getModuleAngleOffset (int module) const = 0;
    virtual void getCentreOfGravity (Geometry::Vector& out) const = 0;
    virtual void getNextModuleOffset (int module, Geometry::Vector& out) const = 0;
    virtual void getGroundStackOffset (int module, Geometry::Vector& out) const = 0;
    virtual void getFrameAttachPoint (Geometry::Vector& out) const = 0;
    virtual void getRearLinkPin (int module, Geometry::Vector& out, bool unrotated) const = 0;
    virtual void getRearLinkLowerPin (int module, Geometry::Vector& out) const = 0;
    virtual void getLinkForces (int module, Geometry::Vector& front, Geometry::Vector& rear) const = 0;

    /** 0 frame, 1..N module, -1 nothing; the point in frame coordinates. */
    virtual int hitTest (juce::Point<float> point) const = 0;

    /** Item 0 the frame's outline, 1..N a module's, in the item's own
        coordinates; any other item leaves out unchanged. */
    virtual void getItemBounds (int item, juce::Rectangle<float>& out) const = 0;

    virtual float getFrameAngle() const = 0;

    /** The lock that every change of the array holds, and that the render
        thread holds around each frame (see ILineArray). */
    virtual juce::CriticalSection& getLock() const = 0;
};
