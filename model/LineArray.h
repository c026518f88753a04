#pragma once

#include "model/IFrameAssembly.h"
#include "model/ILineArray.h"
#include "model/ISpeaker.h"
#include "model/RiggingModes.h"
#include "model/Speaker.h"

#include "persistence/PersistentObjectBase.h"

#include <memory>
#include <utility>
#include <vector>

struct ModuleStep;

/** The line array: modules, splay angles, rigging mode with its frame, aiming
    angle and pick point, and the loads computed from them. Stored as the
    element "LineArray" (format version 3).

    A change runs in a fixed order inside a batch bracket: the centre of
    gravity first, then the pick point and the correction of the aiming angle,
    the load recalculation once at the end of the outermost change, the
    notification last. Changes nested inside another change notify on their
    own and earlier.

    The state and its operations are in LineArray.cpp, the rigging
    calculations in LineArrayCalculations.cpp, the document in
    LineArrayDocument.cpp.
*/
class LineArray final : public ILineArray
    , public PersistentObjectBase
{
public:
    LineArray();
    ~LineArray() override;

    Utilities::IListenerList<Listener>& getListeners() override;

    int getNumberOfModules() const override;
    bool setNumberOfModules (int count) override;
    float getPickPointPosition (int index) const override;
    float getModuleAngleOffset (int module) const override;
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
    void getCentreOfGravity (Geometry::Vector& out) const override;
    void getNextModuleOffset (int module, Geometry::Vector& out) const override;
    void getGroundStackOffset (int module, Geometry::Vector& out) const override;
    void getFrameAttachPoint (Geometry::Vector& out) const override;
    void getRearLinkPin (int module, Geometry::Vector& out, bool unrotated) const override;
    void getRearLinkLowerPin (int module, Geometry::Vector& out) const override;
    void getLinkForces (int module, Geometry::Vector& front, Geometry::Vector& rear) const override;
    int hitTest (juce::Point<float> point) const override;
    void getItemBounds (int item, juce::Rectangle<float>& out) const override;
    float getFrameAngle() const override;
    juce::CriticalSection& getLock() const override;

    juce::String getTypeName() const override;
    void saveAttributes (juce::XmlElement& element) const override;
    void restoreAttributes (const juce::XmlElement& element) override;
    void restoreFromXml (const juce::XmlElement* element) override;

    /** The largest module count: the panel's editor takes two digits, and
        neither the setter nor a restore takes more. */
    static constexpr int maxModules = 99;

    static const juce::Identifier modulesId;
    static const juce::Identifier typeId;
    static const juce::Identifier aimingAngleHangingId;
    static const juce::Identifier aimingAngleGroundId;
    static const juce::Identifier hangingModulesId;
    static const juce::Identifier aimingAngleId;

private:
    /** Opens the batch bracket; the outermost one recalculates the loads when
        it closes. */
    class Batch
    {
    public:
        explicit Batch (LineArray& owner)
            : array (owner)
            , outermost (! owner.batchUpdate)
        {
            array.batchUpdate = true;
        }

        ~Batch()
        {
            if (outermost)
            {
                array.calculateLoads();
                array.batchUpdate = false;
            }
        }

    private:
        LineArray& array;
        const bool outermost;

        JUCE_DECLARE_NON_COPYABLE (Batch)
    };

    float getAngleOffset() const;
    void calculateCentreOfGravity();
    void calculateLoads();
    float calculateCumulativeWeight (int d);
    void calculateModuleAngles (int first);
    void calculateSubArrayCentreOfGravity (int d);
    void calculateLinkForces();
    void updatePickPoint();
    void constrainAimingAngle();
    float getPickPointPositionForFrameAngle (float frameAngle) const;
    void setFrameType (int type);
    void addSpeakersUpTo (int count);
    void placeKeptPickPoint();

    bool speakerExists (int module) const noexcept;
    Speaker* getSpeaker (int module) const noexcept;
    float readAimingAngle() const noexcept;

    /** The aiming angle as read while module 1 exists; without modules
        (when it reads 0) the one that the stored frame angle gives, to which
        the aiming angle returns when modules come back. */
    float readKeptAimingAngle() const;
    float readStoredFrameAngle() const noexcept;
    void writeAngle (int index, float value);
    bool isGroundStack() const;

    /** How module n - 1 places module n. */
    ModuleStep getStepTo (int module, bool stacked) const noexcept;

    template <typename Callback>
    void notify (Callback&& callback)
    {
        if (! suspendNotifications)
            listeners.call (std::forward<Callback> (callback));
    }

    int numberOfModules = 0;
    int hangingModules = -1;
    int riggingMode = 1;
    juce::Array<std::shared_ptr<Speaker>> speakers;
    std::unique_ptr<IFrameAssembly> frame;
    std::unique_ptr<IFrameAssembly> spareFrame;
    bool batchUpdate = false;
    bool suspendNotifications = false;
    juce::Array<float> angles;
    float otherModeAimingAngle = 0.0f;
    juce::Array<float> cumulativeWeights;
    Geometry::Vector centreOfGravity { 0.0f };
    juce::Array<Geometry::Vector> subArrayCentresOfGravity;

    // Each item's turn in the world, kept by the sub-array step for the link
    // forces that follow it, which turn the same module by the same angle.
    std::vector<Geometry::Rotation> moduleTurns;
    float maxFrontLinkForce = 0.0f;
    float maxRearLinkForce = 0.0f;
    juce::Array<Geometry::Vector> frontLinkForces;
    juce::Array<Geometry::Vector> rearLinkForces;
    Utilities::ListenerList<Listener> listeners;
    mutable juce::CriticalSection lock;
};

//==============================================================================
// Asked for several times per module on every change, by the operations and
// the calculations alike: defined where both can have them inlined.

inline bool LineArray::speakerExists (int module) const noexcept
{
    return module >= 1 && module <= speakers.size();
}

inline Speaker* LineArray::getSpeaker (int module) const noexcept
{
    // By reference: the array keeps ownership, and a copy of the shared
    // pointer would be an atomic count change per call in a process with more
    // than one thread, a large part of every recalculation.
    return speakerExists (module) ? speakers.getReference (module - 1).get() : nullptr;
}

inline bool LineArray::isGroundStack() const
{
    return frame->getFrameType() == FrameType::groundStack;
}

inline float LineArray::getAngleOffset() const
{
    const auto moduleOffset = speakers.isEmpty() ? 0.0f : getSpeaker (1)->getAngleOffset();
    return frame->getAngleOffset() + moduleOffset;
}
