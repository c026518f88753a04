/*
 * A line-array controller that stands in for one shared ILineArray behind the ILineArrayController
 * interface, and is also a node in the persistence tree. The queries and setters cover splay and
 * aiming angles, pick points, the rigging mode, link and motor loads, module geometry, listeners,
 * hit testing and the lock. The only data is the shared pointer to the array, which is fixed at
 * construction.
 */
#pragma once

#include "model/ILineArrayController.h"

#include "persistence/PersistentPassThruObject.h"

#include <memory>

/** Forwards every call unchanged to the line array, and stands for it in the
    persistence tree. It keeps no state, makes no checks and takes no lock.
*/
class LineArrayController final : public ILineArrayController
    , public PersistentPassThruObject
{
public:
    /* Takes shared ownership of the array, so the array lives at least as long as this controller;
       explicit stops a bare shared_ptr from turning into a controller by accident. */
    explicit LineArrayController (std::shared_ptr<ILineArray> lineArrayToControl);

    int getSplayAngle (int module) const override;
    bool setSplayAngle (int module, int degrees) override;
    juce::Array<int> getAllowedSplayAngles (int module) const override;
    float getModuleAngle (int module) const override;
    bool setAimingAngle (float degrees) override;
    float getAimingAngleForPickPoint (int index) const override;
    float getMinAimingAngle() const override;
    float getMaxAimingAngle() const override;
    int getPickPointForAimingAngle (float degrees) const override;
    int getNumberOfPickPoints() const override;
    int getRiggingMode() const override;
    bool setRiggingMode (int mode) override;

    float getCumulativeWeight (int index) const override;
    float getMaxRearLinkStress() const override;
    float getRearLinkLimit() const override;
    float getRearLinkDesignFactor() const override;
    float getMaxFrontLinkStress() const override;
    float getFrontLinkLimit() const override;
    float getFrontLinkDesignFactor() const override;
    float getFlybarMotorLoad() const override;
    float getPullupMotorLoad() const override;
    float getNetDesignFactor() const override;

    bool setNumberOfModules (int count) override;
    int getNumberOfModules() const override;
    float getPickPointPosition (int index) const override;
    float getModuleAngleOffset (int module) const override;
    /* Each geometry query with a Vector reference writes its result into that argument instead of
       returning it. */
    void getCentreOfGravity (Geometry::Vector& out) const override;
    void getNextModuleOffset (int module, Geometry::Vector& out) const override;
    void getGroundStackOffset (int module, Geometry::Vector& out) const override;
    void getFrameAttachPoint (Geometry::Vector& out) const override;
    void getRearLinkPin (int module, Geometry::Vector& out, bool unrotated) const override;
    void getRearLinkLowerPin (int module, Geometry::Vector& out) const override;
    /* Registration takes the array's own listener type, so a panel listens to the same interface
       whether it holds the array or this controller. */
    void addListener (ILineArray::Listener* listener) override;
    void removeListener (ILineArray::Listener* listener) override;
    void getLinkForces (int module, Geometry::Vector& front, Geometry::Vector& rear) const override;
    int hitTest (juce::Point<float> point) const override;
    void getItemBounds (int item, juce::Rectangle<float>& out) const override;
    float getFrameAngle() const override;
    /* A reference from a const method, so a caller can hold it with a juce::ScopedLock across
       several calls that must read one consistent state. */
    juce::CriticalSection& getLock() const override;

private:
    /* Const: once built, the controller can never be pointed at another array. */
    const std::shared_ptr<ILineArray> lineArray;
};

/* Hands the new controller back as its interface, sharing ownership of the given array with the
   caller. */
std::shared_ptr<ILineArrayController> makeLineArrayController (std::shared_ptr<ILineArray> lineArray);
