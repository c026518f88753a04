#pragma once

#include "model/Geometry.h"
#include "model/ListenerList.h"

#include "persistence/IPersistent.h"

/** The model of the whole rigged array.

    Module numbers run from 1; module 1 hangs from (or stands on) the frame.
    Rigging modes: 1 single pick point, 2 front-back, 4 ground stack. Pick
    points are addressed by index 0 to 31 (the user sees hole 32 - index);
    index -1 means the frame's current pick point. Points are in the frame's
    coordinates (the frame not turned by the frame angle); angles of modules
    and forces are in the world's orientation, gravity along -y. Lengths in
    inches, angles in degrees, weights and forces in pounds.

    Every setter returns true when the request was carried out or nothing had
    to change, false when it was refused; a refusal changes nothing and
    notifies nobody.

    Threads: every change (and a restore) runs on the message thread while
    holding getLock(), notifications included. The render thread reads the
    array under the same lock, taken around each whole frame before any lock
    of the views, so that a frame never sees a half-made change. Readers on
    the message thread need no lock: only that thread writes. Never call a
    setter while holding a view's or the OpenGL host's lock: the render
    thread takes those after this one.
*/
class ILineArray : public virtual IPersistent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void numberOfModulesChanged (int newCount) = 0;
        virtual void splayAnglesChanged() = 0;

        /** The aiming angle or the frame angle changed (a new pick point too). */
        virtual void aimingAngleChanged() = 0;

        virtual void riggingModeChanged() = 0;
    };

    virtual Utilities::IListenerList<Listener>& getListeners() = 0;

    virtual int getNumberOfModules() const = 0;
    /** Refuses a count below 0 or above 99, and above 8 in mode 4. */
    virtual bool setNumberOfModules (int count) = 0;
    virtual float getPickPointPosition (int index) const = 0;
    virtual float getModuleAngleOffset (int module) const = 0;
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

    /** The lock that every change holds; see the class comment. */
    virtual juce::CriticalSection& getLock() const = 0;
};

/** A new line array with its defaults. */
std::shared_ptr<ILineArray> makeLineArray();
