#pragma once

#include "model/Geometry.h"

#include "persistence/IPersistent.h"

/** One loudspeaker module: its fixed mechanics and its splay angle, the angle
    between it and the module above it.

    Coordinates are the module's own: y up, the front link at the origin, the
    rear link at negative x.
*/
class ISpeaker : public virtual IPersistent
{
public:
    virtual int getSplayAngle() const = 0;

    /** Takes the angle only when it is one of the allowed angles; false means
        refused and nothing changed. */
    virtual bool setSplayAngle (int degrees) = 0;

    /** A copy of the allowed angles, ascending. */
    virtual juce::Array<int> getAllowedSplayAngles() const = 0;

    virtual float getAngleOffset() const = 0;
    virtual float getWeight() const = 0;
    virtual void getCentreOfGravity (Geometry::Vector& out) const = 0;

    /** Origin of the module below, in this module's coordinates. */
    virtual void getNextModuleOffset (Geometry::Vector& out) const = 0;

    /** Where the rear link holds the module; turned by the splay angle unless
        the unrotated point is asked for. */
    virtual void getRearLinkPin (Geometry::Vector& out, bool unrotated) const = 0;

    /** The rear link's second pin; only the drawing uses it. */
    virtual void getRearLinkLowerPin (Geometry::Vector& out) const = 0;

    virtual void getGroundStackPin (Geometry::Vector& out) const = 0;

    /** The module's outline: x, y, width, height. */
    virtual void getBounds (juce::Rectangle<float>& out) const = 0;
};
