#pragma once

#include <juce_core/juce_core.h>

/** What the splay-angle table and its cells need of the array: the line
    array and its controller both offer it. */
class ISplayAngleTableController
{
public:
    virtual ~ISplayAngleTableController() = default;

    virtual int getSplayAngle (int module) const = 0;
    virtual bool setSplayAngle (int module, int degrees) = 0;
    virtual juce::Array<int> getAllowedSplayAngles (int module) const = 0;
    virtual float getModuleAngle (int module) const = 0;
    /** Refuses an angle that is not finite; takes any other, even one
        outside the limits, until the next change brings it within them. */
    virtual bool setAimingAngle (float degrees) = 0;
    virtual float getAimingAngleForPickPoint (int index) const = 0;
    /** The limits of the aiming angle outside single-pick-point mode: the
        ground-stack frame's own, or on the hanging frame the angles of the
        two end holes, the smaller first. Whenever they or the angle may
        change (module count, splay angles, mode, restore) the aiming angle
        becomes the one the panel's editor shows: the nearest tenth of a
        degree within them rounded inwards. setAimingAngle itself takes any
        value. */
    virtual float getMinAimingAngle() const = 0;
    virtual float getMaxAimingAngle() const = 0;
    virtual int getPickPointForAimingAngle (float degrees) const = 0;
    virtual int getNumberOfPickPoints() const = 0;
    virtual int getRiggingMode() const = 0;
    virtual bool setRiggingMode (int mode) = 0;
};
