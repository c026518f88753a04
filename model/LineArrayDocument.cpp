#include "model/LineArray.h"

#include "model/RiggingModes.h"
#include "model/Speaker.h"

#include "persistence/AttributeValues.h"

#include <cmath>

// The array as the element "LineArray" of a document: saved as it is, and
// restored from outside input into an array the user can edit.

const juce::Identifier LineArray::modulesId ("modules");
const juce::Identifier LineArray::typeId ("type");
const juce::Identifier LineArray::aimingAngleHangingId ("aimingAngleHanging");
const juce::Identifier LineArray::aimingAngleGroundId ("aimingAngleGround");
const juce::Identifier LineArray::hangingModulesId ("hangingModules");
const juce::Identifier LineArray::aimingAngleId ("aimingAngle");

juce::String LineArray::getTypeName() const
{
    return "LineArray";
}

void LineArray::saveAttributes (juce::XmlElement& element) const
{
    element.setAttribute (modulesId, getNumberOfModules());
    element.setAttribute (typeId, getRiggingMode());
    element.setAttribute (hangingModulesId, hangingModules);

    // Without modules the aiming angle reads 0; what is saved is the one the
    // frame angle gives, so that the same pick point comes back with them.
    const auto current = static_cast<double> (readKeptAimingAngle());
    const auto other = static_cast<double> (otherModeAimingAngle);

    if (isGroundStack())
    {
        AttributeValues::setDouble (element, aimingAngleHangingId, other);
        AttributeValues::setDouble (element, aimingAngleGroundId, current);
    }
    else
    {
        AttributeValues::setDouble (element, aimingAngleHangingId, current);
        AttributeValues::setDouble (element, aimingAngleGroundId, other);
    }
}

void LineArray::restoreAttributes (const juce::XmlElement&)
{
    // Everything is read by restoreFromXml, which must interleave the
    // modules' own elements with the array's attributes.
}

void LineArray::restoreFromXml (const juce::XmlElement* element)
{
    if (element == nullptr || element->getTagName() != getTypeName())
        return;

    const juce::ScopedLock sl (lock);

    // A document is outside input: a value that no panel could have set is
    // ignored, so that the array stays one the user can edit.
    const auto readAngle = [element] (const juce::Identifier& name, float fallback)
    {
        const auto value = static_cast<float> (AttributeValues::getDouble (*element, name, fallback));
        return std::isfinite (value) ? value : fallback;
    };

    const auto readModuleCount = [element] (const juce::Identifier& name, int fallback, int lowest)
    {
        const auto value = AttributeValues::getInt (*element, name, fallback);
        return (value >= lowest && value <= maxModules) ? value : fallback;
    };

    const int storedVersion = AttributeValues::getInt (*element, "version", 0);

    // What the array was, to tell the listeners what the document changed.
    // The angles, the mode and the splay angles are the array's own until
    // the document's are written below.
    const int previousModules = numberOfModules;
    const int previousMode = riggingMode;
    const auto previousAimingAngle = readAimingAngle();
    const auto previousFrameAngle = readStoredFrameAngle();
    juce::Array<int> previousSplayAngles;

    for (int module = 1; module <= previousModules; ++module)
        previousSplayAngles.add (getSplayAngle (module));

    {
        // Quiet throughout: the listeners hear of the whole document once,
        // after the loads are recalculated when the batch closes.
        const juce::ScopedValueSetter<bool> quiet (suspendNotifications, true);
        const Batch batch (*this);

        numberOfModules = readModuleCount (modulesId, numberOfModules, 0);

        // The document keeps the module objects beyond the count (they come back
        // when the count grows), so they are made again for every "Speaker"
        // element; otherwise their splay angles would be lost at the next start.
        int storedSpeakers = 0;

        for (auto* child = element->getChildByName (Speaker::typeName); child != nullptr && storedSpeakers < maxModules;
             child = child->getNextElementWithTagName (Speaker::typeName))
            ++storedSpeakers;

        addSpeakersUpTo (juce::jmax (numberOfModules, storedSpeakers));

        restoreChildren (*element);

        const int storedMode = AttributeValues::getInt (*element, typeId, riggingMode);

        if (RiggingMode::isValid (storedMode))
            riggingMode = storedMode;

        setFrameType (FrameType::forMode (riggingMode));

        const auto keptAimingAngle = readKeptAimingAngle();
        const bool onGroundFrame = isGroundStack();
        float aimingAngle = keptAimingAngle;

        if (storedVersion == 1 || storedVersion == 2)
        {
            const auto stored = readAngle (aimingAngleId, keptAimingAngle);

            if (storedVersion == 2 && onGroundFrame)
            {
                aimingAngle = 0.0f;
                otherModeAimingAngle = stored;
            }
            else
            {
                aimingAngle = stored;
                otherModeAimingAngle = 0.0f;
            }
        }
        else
        {
            hangingModules = readModuleCount (hangingModulesId, hangingModules, -1);

            const auto& ownId = onGroundFrame ? aimingAngleGroundId : aimingAngleHangingId;
            const auto& otherId = onGroundFrame ? aimingAngleHangingId : aimingAngleGroundId;
            aimingAngle = readAngle (ownId, keptAimingAngle);
            otherModeAimingAngle = readAngle (otherId, otherModeAimingAngle);
        }

        writeAngle (1, aimingAngle);
        writeAngle (0, getFrameAngle());

        calculateCentreOfGravity();
        updatePickPoint();
        placeKeptPickPoint();
        constrainAimingAngle();
    }

    // One pass, each listener told of each kind of change at most once.
    const bool modulesChanged = numberOfModules != previousModules;
    const bool modeChanged = riggingMode != previousMode;
    const bool aimingChanged = readAimingAngle() != previousAimingAngle || readStoredFrameAngle() != previousFrameAngle;
    const int count = numberOfModules;

    // New splay angles change the loads and the limits of the aiming angle
    // while the angle itself may stay: without a word of them the panel
    // would go on showing the splay angles, limits and loads it had.
    bool splaysChanged = false;

    for (int module = 1; module <= juce::jmin (numberOfModules, previousSplayAngles.size()) && ! splaysChanged; ++module)
        splaysChanged = getSplayAngle (module) != previousSplayAngles[module - 1];

    notify ([=] (Listener& l)
            {
                if (modulesChanged)
                    l.numberOfModulesChanged (count);

                if (modeChanged)
                    l.riggingModeChanged();

                if (aimingChanged)
                    l.aimingAngleChanged();

                if (splaysChanged)
                    l.splayAnglesChanged(); });
}
