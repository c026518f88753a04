#include "model/LineArray.h"

#include "model/FrameAssembly.h"
#include "model/ModulePlacement.h"
#include "model/RiggingModes.h"
#include "model/Speaker.h"

#include <cmath>

// The array's state and the operations that change it, each inside a batch
// bracket, with the queries that read the state.

namespace
{
constexpr int maxGroundStackModules = 8;
} // namespace

//==============================================================================
LineArray::LineArray()
    : PersistentObjectBase (3)
    , frame (createFrameAssembly (FrameType::hanging))
{
    const juce::ScopedLock sl (lock);

    // One batch around the defaults: the loads are calculated once, when it
    // closes.
    const Batch batch (*this);

    setNumberOfModules (8);

    static const int defaultSplayAngles[] = { 2, 4, 4, 6, 8, 12, 20 };
    constexpr int numDefaults = (int) std::size (defaultSplayAngles);

    for (int module = 2; module <= numberOfModules; ++module)
        setSplayAngle (module, module - 2 < numDefaults ? defaultSplayAngles[module - 2] : 0);

    setAimingAngle (-3.9f);
}

LineArray::~LineArray() = default;

Utilities::IListenerList<ILineArray::Listener>& LineArray::getListeners()
{
    return listeners;
}

juce::CriticalSection& LineArray::getLock() const
{
    return lock;
}

//==============================================================================
int LineArray::getNumberOfModules() const
{
    return numberOfModules;
}

bool LineArray::setNumberOfModules (int count)
{
    const juce::ScopedLock sl (lock);

    // No more than a restore takes, so that every array can be saved and
    // brought back as it is.
    if (count < 0 || count > maxModules || (riggingMode == RiggingMode::groundStack && count > maxGroundStackModules))
        return false;

    if (count == numberOfModules)
        return true;

    addSpeakersUpTo (count);
    numberOfModules = count;

    {
        const Batch batch (*this);
        calculateCentreOfGravity();
        updatePickPoint();
        constrainAimingAngle();
    }

    notify ([count] (Listener& l)
            { l.numberOfModulesChanged (count); });
    return true;
}

float LineArray::getPickPointPosition (int index) const
{
    return frame->getPickPointPosition (index);
}

int LineArray::getSplayAngle (int module) const
{
    if (auto* speaker = getSpeaker (module))
        return speaker->getSplayAngle();

    return 0;
}

bool LineArray::setSplayAngle (int module, int degrees)
{
    const juce::ScopedLock sl (lock);

    auto* speaker = getSpeaker (module);

    if (speaker == nullptr)
        return false;

    if (speaker->getSplayAngle() == degrees)
        return true;

    if (! speaker->setSplayAngle (degrees))
        return false;

    {
        // The hole stays where it is; in single-pick-point mode the aiming
        // angle follows from it.
        const Batch batch (*this);
        calculateCentreOfGravity();
        constrainAimingAngle();
    }

    notify ([] (Listener& l)
            { l.splayAnglesChanged(); });
    return true;
}

juce::Array<int> LineArray::getAllowedSplayAngles (int module) const
{
    if (auto* speaker = getSpeaker (module))
        return speaker->getAllowedSplayAngles();

    return {};
}

bool LineArray::setAimingAngle (float degrees)
{
    const juce::ScopedLock sl (lock);

    // A NaN would make every force NaN, and the design factors of NaN forces
    // read as safe.
    if (! std::isfinite (degrees))
        return false;

    if (readAimingAngle() == degrees && readStoredFrameAngle() == getFrameAngle())
        return true;

    writeAngle (1, degrees);
    writeAngle (0, getFrameAngle());

    {
        const Batch batch (*this);
        updatePickPoint();
    }

    notify ([] (Listener& l)
            { l.aimingAngleChanged(); });
    return true;
}

float LineArray::getAimingAngleForPickPoint (int index) const
{
    if (frame->getFrameType() == FrameType::hanging && numberOfModules > 0)
    {
        const auto position = frame->getPickPointPosition (index);
        const auto& c = centreOfGravity;
        return std::atan ((position - c.x) / (c.y * -1.0f)) * Geometry::radiansToDegrees + getModuleAngleOffset (1);
    }

    return readStoredFrameAngle() + getAngleOffset();
}

float LineArray::getMinAimingAngle() const
{
    if (auto* groundFrame = dynamic_cast<const IGroundFrameAssembly*> (frame.get()))
        return groundFrame->getMinAimingAngle();

    // The end holes' angles: the first is the smaller while the centre of
    // gravity hangs below the frame, but a long array that curls up can bring
    // it above, and then the order turns round.
    return std::fmin (getAimingAngleForPickPoint (0), getAimingAngleForPickPoint (frame->getNumberOfPickPoints() - 1));
}

float LineArray::getMaxAimingAngle() const
{
    if (auto* groundFrame = dynamic_cast<const IGroundFrameAssembly*> (frame.get()))
        return groundFrame->getMaxAimingAngle();

    return std::fmax (getAimingAngleForPickPoint (0), getAimingAngleForPickPoint (frame->getNumberOfPickPoints() - 1));
}

int LineArray::getPickPointForAimingAngle (float degrees) const
{
    return frame->findPickPoint (getPickPointPositionForFrameAngle (degrees - getAngleOffset()));
}

int LineArray::getNumberOfPickPoints() const
{
    return frame->getNumberOfPickPoints();
}

int LineArray::getRiggingMode() const
{
    return riggingMode;
}

bool LineArray::setRiggingMode (int mode)
{
    const juce::ScopedLock sl (lock);

    if (mode == riggingMode)
        return true;

    riggingMode = mode;

    {
        const Batch batch (*this);
        const int wantedFrameType = FrameType::forMode (mode);

        if (wantedFrameType != frame->getFrameType())
        {
            const auto aimingAngleLeft = readKeptAimingAngle();
            setFrameType (wantedFrameType);

            if (mode == RiggingMode::groundStack)
            {
                // The ground-stack frame carries at most eight modules; the
                // hanging count comes back when the array is hung again.
                if (numberOfModules > maxGroundStackModules)
                {
                    hangingModules = numberOfModules;
                    setNumberOfModules (maxGroundStackModules);
                }
                else
                {
                    hangingModules = -1;
                }
            }
            else if (hangingModules != -1)
            {
                setNumberOfModules (hangingModules);
            }

            calculateCentreOfGravity();
            setAimingAngle (otherModeAimingAngle);
            otherModeAimingAngle = aimingAngleLeft;
        }

        updatePickPoint();

        // The limits are those of the new mode, and an aiming angle brought
        // back from the other frame was set without them. In mode 1 the
        // pick point has just set the aiming angle.
        if (mode != RiggingMode::singlePickPoint)
            constrainAimingAngle();
    }

    notify ([] (Listener& l)
            { l.riggingModeChanged(); });
    return true;
}

float LineArray::getFrameAngle() const
{
    return readAimingAngle() - getAngleOffset();
}

//==============================================================================
void LineArray::updatePickPoint()
{
    const auto position = getPickPointPositionForFrameAngle (readStoredFrameAngle());
    frame->setPickPoint (position);

    if (frame->getPickPointPosition (-1) != position)
        constrainAimingAngle();
}

void LineArray::constrainAimingAngle()
{
    if (riggingMode == RiggingMode::singlePickPoint)
    {
        setAimingAngle (getAimingAngleForPickPoint (-1));
        return;
    }

    // The aiming angle is one the panel's editor shows: a tenth of a degree
    // within the limits rounded inwards, the editor's own range. On the
    // hanging frame the pick point is the end hole, whose own angle is a
    // limit, so the aiming angle itself is compared; on the ground-stack
    // frame it is the frame angle plus an offset of 0, the aiming angle once
    // a change of frame is complete.
    const auto angle = isGroundStack() ? getAimingAngleForPickPoint (-1) : readKeptAimingAngle();
    const auto lowest = getMinAimingAngle();
    const auto highest = getMaxAimingAngle();
    const auto lowestTenth = Geometry::tenthAtOrAbove (lowest);
    const auto highestTenth = Geometry::tenthAtOrBelow (highest);

    // An angle the editor would show otherwise (the one a mode, a count, a
    // splay or a document left) becomes the one it shows, so that the loads
    // are always those of the angle on screen. One already on a tenth within
    // them stays as it is, bit for bit.
    if (lowestTenth <= highestTenth)
    {
        const auto shown = juce::jlimit (lowestTenth, highestTenth, Geometry::nearestTenth (angle));

        // Set, a tenth comes back from the frame angle as the offset plus
        // the tenth less the offset, which may differ from it in the last
        // bit: that is the angle the editor's value gives, and it stays too.
        const auto frameAngleOfShown = shown - getAngleOffset();

        if (shown != angle && getAngleOffset() + frameAngleOfShown != angle)
            setAimingAngle (shown);
    }
    else if (angle < lowest)
    {
        // Limits closer than a tenth: no angle is one the editor offers.
        setAimingAngle (lowest);
    }
    else if (angle > highest)
    {
        setAimingAngle (highest);
    }
}

void LineArray::placeKeptPickPoint()
{
    // Without modules the frame keeps the hole it had when the last module
    // went, and the modules come back to the same hole; a frame made new by a
    // restart would have its own. The kept hole is the one the kept frame
    // angle gives with the modules the document keeps.
    if (riggingMode != RiggingMode::singlePickPoint || numberOfModules != 0 || speakers.isEmpty())
        return;

    numberOfModules = speakers.size();
    calculateCentreOfGravity();
    frame->setPickPoint (getPickPointPositionForFrameAngle (readStoredFrameAngle()));

    numberOfModules = 0;
    calculateCentreOfGravity();
}

float LineArray::getPickPointPositionForFrameAngle (float frameAngle) const
{
    if (riggingMode != RiggingMode::singlePickPoint)
        return 0.0f;

    if (numberOfModules < 1)
        return frame->getPickPointPosition (-1);

    // The point of the frame's axis vertically above the centre of gravity
    // when the frame is turned by the angle.
    const auto& c = centreOfGravity;
    return c.x - std::tan (frameAngle * Geometry::degreesToRadians) * c.y;
}

void LineArray::setFrameType (int type)
{
    if (frame->getFrameType() == type)
        return;

    if (spareFrame != nullptr && spareFrame->getFrameType() == type)
    {
        std::swap (frame, spareFrame);
        return;
    }

    spareFrame = std::move (frame);
    frame.reset (createFrameAssembly (type));
}

void LineArray::addSpeakersUpTo (int count)
{
    while (speakers.size() < count)
    {
        auto speaker = std::make_shared<Speaker>();
        speakers.add (speaker);
        addChild (std::weak_ptr<IPersistent> (speaker));
    }
}

//==============================================================================
float LineArray::readAimingAngle() const noexcept
{
    return angles.size() >= 2 ? angles.getUnchecked (1) : 0.0f;
}

float LineArray::readKeptAimingAngle() const
{
    if (angles.size() >= 2)
        return angles.getUnchecked (1);

    return angles.isEmpty() ? 0.0f : angles.getUnchecked (0) + getAngleOffset();
}

float LineArray::readStoredFrameAngle() const noexcept
{
    return angles.size() >= 1 ? angles.getUnchecked (0) : 0.0f;
}

void LineArray::writeAngle (int index, float value)
{
    if (index < angles.size())
        angles.set (index, value);
    else
        angles.add (value);
}

std::shared_ptr<ILineArray> makeLineArray()
{
    return std::make_shared<LineArray>();
}
