#pragma once

#include "model/ILineArray.h"

#include "persistence/IPersistent.h"

/** What the splay-angle table and its cells need of the array. */
class ISplayAngleTableController
{
public:
    virtual ~ISplayAngleTableController() = default;

    virtual int getSplayAngle (int module) const = 0;
    virtual bool setSplayAngle (int module, int degrees) = 0;
    virtual juce::Array<int> getAllowedSplayAngles (int module) const = 0;
    virtual float getModuleAngle (int module) const = 0;
    virtual bool setAimingAngle (float degrees) = 0;
    virtual float getAimingAngleForPickPoint (int index) const = 0;
    virtual float getMinAimingAngle() const = 0;
    virtual float getMaxAimingAngle() const = 0;
    virtual int getPickPointForAimingAngle (float degrees) const = 0;
    virtual int getNumberOfPickPoints() const = 0;
    virtual int getRiggingMode() const = 0;
    virtual bool setRiggingMode (int mode) = 0;
};

/** What the in-position table shows: loads in pounds, design factors as
    plain ratios. */
class IInPositionTableController
{
public:
    virtual ~IInPositionTableController() = default;

    virtual float getCumulativeWeight (int index) const = 0;
    virtual float getMaxRearLinkStress() const = 0;
    virtual float getRearLinkLimit() const = 0;
    virtual float getRearLinkDesignFactor() const = 0;
    virtual float getMaxFrontLinkStress() const = 0;
    virtual float getFrontLinkLimit() const = 0;
    virtual float getFrontLinkDesignFactor() const = 0;
    virtual float getFlybarMotorLoad() const = 0;
    virtual float getPullupMotorLoad() const = 0;
    virtual float getNetDesignFactor() const = 0;
};

/** The façade through which the panel, the tables and the views read and
    change the array. Every operation has the meaning of the line array's
    operation of the same name; see ILineArray for the threading rules.
*/
class ILineArrayController : public ISplayAngleTableController
    , public IInPositionTableController
    , public virtual IPersistent
{
public:
    virtual bool setNumberOfModules (int count) = 0;
    virtual int getNumberOfModules() const = 0;
    virtual float getPickPointPosition (int index) const = 0;
    virtual float getModuleAngleOffset (int module) const = 0;
    virtual void getCentreOfGravity (Geometry::Vector& out) const = 0;
    virtual void getNextModuleOffset (int module, Geometry::Vector& out) const = 0;
    virtual void getGroundStackOffset (int module, Geometry::Vector& out) const = 0;
    virtual void getFrameAttachPoint (Geometry::Vector& out) const = 0;
    virtual void getRearLinkPin (int module, Geometry::Vector& out, bool unrotated) const = 0;
    virtual void getRearLinkLowerPin (int module, Geometry::Vector& out) const = 0;
    virtual void addListener (ILineArray::Listener* listener) = 0;
    virtual void removeListener (ILineArray::Listener* listener) = 0;
    virtual void getLinkForces (int module, Geometry::Vector& front, Geometry::Vector& rear) const = 0;
    virtual int hitTest (juce::Point<float> point) const = 0;
    virtual void getItemBounds (int item, juce::Rectangle<float>& out) const = 0;
    virtual float getFrameAngle() const = 0;

    /** The array's lock: the render thread holds it around each frame. */
    virtual juce::CriticalSection& getLock() const = 0;
};
