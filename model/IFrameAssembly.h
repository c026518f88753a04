#pragma once

#include "model/Geometry.h"

/** The rigging frame at the end of the array: its fixed mechanics and its
    current pick point. Coordinates are the frame's own; the pick points run
    from x = 0 towards negative x.
*/
class IFrameAssembly
{
public:
    virtual ~IFrameAssembly() = default;

    virtual float getWeight() const = 0;

    /** Makes the stored pick point nearest to the position the current one;
        it snaps and never refuses. */
    virtual bool setPickPoint (float position) = 0;

    /** The position at that index; any index out of range (the line array
        passes -1) gives the current pick point. */
    virtual float getPickPointPosition (int index) const = 0;

    virtual int findPickPoint (float position) const = 0;
    virtual void getCentreOfGravity (Geometry::Vector& out) const = 0;

    /** Where module 1's origin is fixed to the frame. */
    virtual void getAttachPoint (Geometry::Vector& out) const = 0;

    virtual int getNumberOfPickPoints() const = 0;
    virtual void getBounds (juce::Rectangle<float>& out) const = 0;

    /** FrameType::hanging or FrameType::groundStack (RiggingModes.h). */
    virtual int getFrameType() const = 0;

    virtual float getAngleOffset() const = 0;
};

/** The limits of the aiming angle that only the ground-stack frame sets. */
class IGroundFrameAssembly
{
public:
    virtual ~IGroundFrameAssembly() = default;

    virtual float getMinAimingAngle() const = 0;
    virtual float getMaxAimingAngle() const = 0;
};

/** A new frame of the type (1 hanging, 2 ground stack), owned by the caller;
    null for any other type. */
IFrameAssembly* createFrameAssembly (int type);
