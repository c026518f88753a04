#include "LineArray.h"

#include "FrameAssembly.h"
#include "Speaker.h"

#include <AttributeValues.h>

#include <cmath>

const juce::Identifier LineArray::modulesId ("modules");
const juce::Identifier LineArray::typeId ("type");
const juce::Identifier LineArray::aimingAngleHangingId ("aimingAngleHanging");
const juce::Identifier LineArray::aimingAngleGroundId ("aimingAngleGround");
const juce::Identifier LineArray::hangingModulesId ("hangingModules");
const juce::Identifier LineArray::aimingAngleId ("aimingAngle");

namespace
{
constexpr float linkLimit = 18000.0f;
constexpr float quarterTurn = -1.5707964f;
constexpr int groundStackMode = 4;
constexpr int maxGroundStackModules = 8;

/** The modes the panel offers: a document that names another keeps the
    current one, so that the array shows and saves one the user can choose. */
bool isRiggingMode (int mode) noexcept
{
    return mode == 1 || mode == 2 || mode == groundStackMode;
}

float length (const Geometry::Vector& v)
{
    return std::sqrt (v.x * v.x + v.y * v.y + v.z * v.z);
}

template <typename Element>
void resizeFilled (juce::Array<Element>& array, int size, const Element& fill)
{
    if (array.size() > size)
        array.removeRange (size, array.size() - size);

    while (array.size() < size)
        array.add (fill);
}

template <typename Element>
Element getOr (const juce::Array<Element>& array, int index, const Element& fallback)
{
    return juce::isPositiveAndBelow (index, array.size()) ? array.getUnchecked (index) : fallback;
}
} // namespace

//==============================================================================
class LineArray::Batch
{
public:
    explicit Batch (LineArray& owner)
        : array (owner), outermost (! owner.batchUpdate)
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

//==============================================================================
LineArray::LineArray()
    : PersistentObjectBase (3)
    , frame (createFrameAssembly (1))
{
    const juce::ScopedLock sl (lock);

    batchUpdate = true;
    setNumberOfModules (8);

    static const int defaultSplayAngles[] = { 2, 4, 4, 6, 8, 12, 20 };
    constexpr int numDefaults = (int) std::size (defaultSplayAngles);

    for (int module = 2; module <= numberOfModules; ++module)
        setSplayAngle (module, module - 2 < numDefaults ? defaultSplayAngles[module - 2] : 0);

    setAimingAngle (-3.9f);
    calculateLoads();
    batchUpdate = false;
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
    if (count < 0 || count > maxModules || (riggingMode == groundStackMode && count > maxGroundStackModules))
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

    notify ([count] (Listener& l) { l.numberOfModulesChanged (count); });
    return true;
}

float LineArray::getPickPointPosition (int index) const
{
    return frame->getPickPointPosition (index);
}

float LineArray::getModuleAngleOffset (int module) const
{
    if (auto* speaker = getSpeaker (module))
        return speaker->getAngleOffset();

    return 0.0f;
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

    notify ([] (Listener& l) { l.splayAnglesChanged(); });
    return true;
}

juce::Array<int> LineArray::getAllowedSplayAngles (int module) const
{
    if (auto* speaker = getSpeaker (module))
        return speaker->getAllowedSplayAngles();

    return {};
}

float LineArray::getModuleAngle (int module) const
{
    if (module >= 1 && module <= numberOfModules)
        return getOr (angles, module, 0.0f);

    return 0.0f;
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

    notify ([] (Listener& l) { l.aimingAngleChanged(); });
    return true;
}

float LineArray::getAimingAngleForPickPoint (int index) const
{
    if (frame->getFrameType() == 1 && numberOfModules > 0)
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
        const int wantedFrameType = (mode == groundStackMode) ? 2 : 1;

        if (wantedFrameType != frame->getFrameType())
        {
            const auto aimingAngleLeft = readKeptAimingAngle();
            setFrameType (wantedFrameType);

            if (mode == groundStackMode)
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
        if (mode != 1)
            constrainAimingAngle();
    }

    notify ([] (Listener& l) { l.riggingModeChanged(); });
    return true;
}

//==============================================================================
float LineArray::getCumulativeWeight (int index) const
{
    return getOr (cumulativeWeights, index, 0.0f);
}

float LineArray::getMaxRearLinkStress() const
{
    return maxRearLinkForce;
}

float LineArray::getRearLinkLimit() const
{
    return linkLimit;
}

float LineArray::getRearLinkDesignFactor() const
{
    // No guard: no load at all gives an infinite design factor.
    return getRearLinkLimit() / getMaxRearLinkStress();
}

float LineArray::getMaxFrontLinkStress() const
{
    return maxFrontLinkForce;
}

float LineArray::getFrontLinkLimit() const
{
    return linkLimit;
}

float LineArray::getFrontLinkDesignFactor() const
{
    return getFrontLinkLimit() / getMaxFrontLinkStress();
}

float LineArray::getFlybarMotorLoad() const
{
    return frame->getFrameType() == 1 ? getCumulativeWeight (0) : 0.0f;
}

float LineArray::getPullupMotorLoad() const
{
    return 0.0f;
}

float LineArray::getNetDesignFactor() const
{
    return std::fmin (getRearLinkDesignFactor(), getFrontLinkDesignFactor());
}

void LineArray::getCentreOfGravity (Geometry::Vector& out) const
{
    out = centreOfGravity;
}

void LineArray::getNextModuleOffset (int module, Geometry::Vector& out) const
{
    if (auto* speaker = getSpeaker (module))
    {
        speaker->getNextModuleOffset (out);

        if (isGroundStack())
            out = -out;
    }
}

void LineArray::getGroundStackOffset (int module, Geometry::Vector& out) const
{
    if (auto* speaker = getSpeaker (module))
    {
        if (isGroundStack())
            speaker->getNextModuleOffset (out);
        else
            out = Geometry::Vector (0.0f);
    }
}

void LineArray::getFrameAttachPoint (Geometry::Vector& out) const
{
    frame->getAttachPoint (out);
}

void LineArray::getRearLinkPin (int module, Geometry::Vector& out, bool unrotated) const
{
    if (auto* speaker = getSpeaker (module))
    {
        if (isGroundStack() && ! unrotated)
            speaker->getGroundStackPin (out);
        else
            speaker->getRearLinkPin (out, unrotated);
    }
}

void LineArray::getRearLinkLowerPin (int module, Geometry::Vector& out) const
{
    if (auto* speaker = getSpeaker (module))
        speaker->getRearLinkLowerPin (out);
}

void LineArray::getLinkForces (int module, Geometry::Vector& front, Geometry::Vector& rear) const
{
    if (module >= 1 && module <= numberOfModules
        && module < frontLinkForces.size() && module < rearLinkForces.size())
    {
        front = frontLinkForces.getUnchecked (module);
        rear = rearLinkForces.getUnchecked (module);
    }
}

int LineArray::hitTest (juce::Point<float> point) const
{
    const auto contains = [] (const juce::Rectangle<float>& r, const Geometry::Vector& p)
    {
        return r.getX() <= p.x && p.x < r.getX() + r.getWidth()
            && r.getY() <= p.y && p.y < r.getY() + r.getHeight();
    };

    const Geometry::Vector p (point.x, point.y, 0.0f);
    juce::Rectangle<float> bounds;

    frame->getBounds (bounds);

    if (contains (bounds, p))
        return 0;

    // Walk the placement chain backwards: carry the point into each module's
    // own coordinates in turn.
    Geometry::Vector attach, groundStackOffset (0.0f);
    frame->getAttachPoint (attach);
    getGroundStackOffset (1, groundStackOffset);

    auto q = Geometry::rotate (-frame->getAngleOffset(), p - attach) + groundStackOffset;

    for (int module = 1; module <= numberOfModules; ++module)
    {
        auto* speaker = getSpeaker (module);
        speaker->getBounds (bounds);

        if (contains (bounds, q))
            return module;

        if (module < numberOfModules)
        {
            auto* next = getSpeaker (module + 1);
            const auto splay = static_cast<float> (next->getSplayAngle());
            Geometry::Vector offset (0.0f);
            next->getNextModuleOffset (offset);

            if (isGroundStack())
                q = Geometry::rotate (-splay, q) + offset;
            else
                q = Geometry::rotate (splay, q - offset);
        }
    }

    return -1;
}

void LineArray::getItemBounds (int item, juce::Rectangle<float>& out) const
{
    if (item == 0)
        frame->getBounds (out);
    else if (item >= 1 && item <= numberOfModules)
        getSpeaker (item)->getBounds (out);
}

float LineArray::getFrameAngle() const
{
    return readAimingAngle() - getAngleOffset();
}

//==============================================================================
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

    batchUpdate = true;
    suspendNotifications = true;

    const int previousModules = numberOfModules;
    numberOfModules = readModuleCount (modulesId, numberOfModules, 0);

    // The document keeps the module objects beyond the count (they come back
    // when the count grows), so they are made again for every "Speaker"
    // element; otherwise their splay angles would be lost at the next start.
    int storedSpeakers = 0;

    for (auto* child = element->getChildByName (Speaker::typeName); child != nullptr && storedSpeakers < maxModules;
         child = child->getNextElementWithTagName (Speaker::typeName))
        ++storedSpeakers;

    // The splay angles of the modules in the array, to tell whether the
    // document changed any of them.
    juce::Array<int> previousSplayAngles;

    for (int module = 1; module <= previousModules; ++module)
        previousSplayAngles.add (getSplayAngle (module));

    addSpeakersUpTo (juce::jmax (numberOfModules, storedSpeakers));

    restoreChildren (*element);

    const int previousMode = riggingMode;
    const int storedMode = AttributeValues::getInt (*element, typeId, riggingMode);

    if (isRiggingMode (storedMode))
        riggingMode = storedMode;

    setFrameType (riggingMode == groundStackMode ? 2 : 1);

    const auto previousAimingAngle = readAimingAngle();
    const auto previousFrameAngle = readStoredFrameAngle();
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
    calculateLoads();

    batchUpdate = false;
    suspendNotifications = false;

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
                    l.splayAnglesChanged();
            });
}

//==============================================================================
float LineArray::getAngleOffset() const
{
    const auto moduleOffset = speakers.isEmpty() ? 0.0f : getSpeaker (1)->getAngleOffset();
    return frame->getAngleOffset() + moduleOffset;
}

void LineArray::calculateCentreOfGravity()
{
    Geometry::Vector frameCentre, attach, groundStackOffset (0.0f);
    frame->getCentreOfGravity (frameCentre);
    frame->getAttachPoint (attach);
    getGroundStackOffset (1, groundStackOffset);

    const auto frameWeight = frame->getWeight();
    auto sum = frameWeight * frameCentre;
    auto mass = frameWeight;

    auto theta = frame->getAngleOffset();
    auto origin = attach - Geometry::rotate (theta, groundStackOffset);
    const bool ground = isGroundStack();

    for (int k = 1; k <= numberOfModules; ++k)
    {
        auto* speaker = getSpeaker (k);
        Geometry::Vector centre (0.0f);
        speaker->getCentreOfGravity (centre);

        const auto turn = Geometry::Rotation::ofDegrees (theta);
        const auto moduleCentre = origin + turn (centre);
        sum = sum + speaker->getWeight() * moduleCentre;
        mass = mass + speaker->getWeight();

        if (k < numberOfModules)
        {
            auto* next = getSpeaker (k + 1);
            const auto splay = static_cast<float> (next->getSplayAngle());
            Geometry::Vector offset (0.0f);

            if (ground)
            {
                // Each module's lower joint stands on the origin of the one
                // below it, turned forward by its own splay angle.
                next->getNextModuleOffset (offset);
                theta = theta + splay;
                origin = origin - Geometry::rotate (theta, offset);
            }
            else
            {
                // Each module hangs from the lower joint of the one above it,
                // turned back by its own splay angle.
                speaker->getNextModuleOffset (offset);
                origin = origin + turn (offset);
                theta = theta - splay;
            }
        }
    }

    centreOfGravity = Geometry::Vector (sum.x / mass, sum.y / mass, sum.z / mass);
}

void LineArray::calculateLoads()
{
    auto total = frame->getWeight();
    resizeFilled (cumulativeWeights, numberOfModules + 1, 0.0f);

    if (numberOfModules > 0)
        total = total + calculateCumulativeWeight (1);

    cumulativeWeights.set (0, total);

    resizeFilled (angles, numberOfModules + 1, 0.0f);

    if (numberOfModules > 0)
        calculateModuleAngles (1);

    calculateSubArrayCentreOfGravity (0);
    calculateLinkForces();
}

float LineArray::calculateCumulativeWeight (int d)
{
    // W_d = w_d + W_(d+1), summed from the last module upwards. A loop in
    // place of recursion gives the same additions in the same order without
    // a stack depth that grows with the module count.
    float result = 0.0f;

    for (int n = numberOfModules; n >= d; --n)
    {
        const auto weight = getSpeaker (n)->getWeight();
        result = (n < numberOfModules) ? weight + result : weight;
        cumulativeWeights.set (n, result);
    }

    return result;
}

void LineArray::calculateModuleAngles (int first)
{
    angles.set (first, getAngleOffset() + getOr (angles, first - 1, 0.0f));
    const bool ground = isGroundStack();

    for (int n = first + 1; n <= numberOfModules; ++n)
    {
        const auto splay = static_cast<float> (getSpeaker (n)->getSplayAngle());
        angles.set (n, ground ? angles[n - 1] + splay : angles[n - 1] - splay);
    }
}

void LineArray::calculateSubArrayCentreOfGravity (int d)
{
    // S_d depends on S_(d+1): computed from the last item towards d, the same
    // arithmetic as the recursion from d outwards.
    if (d == 0)
        resizeFilled (subArrayCentresOfGravity, numberOfModules + 1, Geometry::Vector (0.0f));

    moduleTurns.resize ((size_t) numberOfModules + 1);

    for (int item = numberOfModules; item >= d; --item)
    {
        auto phi = getOr (angles, item, 0.0f);
        Geometry::Vector c (0.0f), q (0.0f);

        if (item == 0)
        {
            frame->getCentreOfGravity (c);
            frame->getAttachPoint (q);
        }
        else
        {
            Geometry::Vector centre (0.0f), groundStackOffset (0.0f);
            getSpeaker (item)->getCentreOfGravity (centre);
            getGroundStackOffset (item, groundStackOffset);
            getNextModuleOffset (item, q);
            c = centre - groundStackOffset;
            phi = phi - getModuleAngleOffset (item);
        }

        const auto turn = Geometry::Rotation::ofDegrees (phi);
        moduleTurns[(size_t) item] = turn;
        const auto own = turn (c);
        Geometry::Vector result = own;

        if (item < numberOfModules)
        {
            const auto t = subArrayCentresOfGravity[item + 1] + turn (q);
            const auto f = cumulativeWeights[item + 1] / cumulativeWeights[item];
            result = (t - own) * f + own;
        }

        subArrayCentresOfGravity.set (item, result);
    }
}

void LineArray::calculateLinkForces()
{
    resizeFilled (frontLinkForces, numberOfModules + 1, Geometry::Vector (0.0f));
    resizeFilled (rearLinkForces, numberOfModules + 1, Geometry::Vector (0.0f));
    maxFrontLinkForce = 0.0f;
    maxRearLinkForce = 0.0f;

    for (int n = 1; n <= numberOfModules; ++n)
    {
        // The module's turn, angles[n] minus its angle offset, as the
        // sub-array step just computed it for the same module.
        const auto& turn = moduleTurns[(size_t) n];
        const auto weight = getOr (cumulativeWeights, n, 0.0f);
        const auto centre = getOr (subArrayCentresOfGravity, n, Geometry::Vector (0.0f));

        Geometry::Vector pin (0.0f);
        getRearLinkPin (n, pin, false);
        const auto rearPin = turn (pin);

        // Each link takes half the weight; a pair of opposite forces at right
        // angles to the line from the joint to the rear pin balances the
        // moment of the weight about the joint.
        const auto moment = (rearPin.x * 0.5f - centre.x) * weight / length (pin);
        static const Geometry::Rotation quarterTurnRotation (quarterTurn);
        const auto perpendicular = quarterTurnRotation (-rearPin);
        const auto u = perpendicular * (1.0f / length (perpendicular));

        const Geometry::Vector front (u.x * moment, weight * 0.5f + u.y * moment, u.z * moment);
        const Geometry::Vector rear (-(u.x * moment), weight * 0.5f - u.y * moment, -(u.z * moment));

        frontLinkForces.set (n, front);
        rearLinkForces.set (n, rear);

        const auto frontForce = length (front);
        const auto rearForce = length (rear);

        if (frontForce > maxFrontLinkForce)
            maxFrontLinkForce = frontForce;

        if (rearForce > maxRearLinkForce)
            maxRearLinkForce = rearForce;
    }
}

void LineArray::updatePickPoint()
{
    const auto position = getPickPointPositionForFrameAngle (readStoredFrameAngle());
    frame->setPickPoint (position);

    if (frame->getPickPointPosition (-1) != position)
        constrainAimingAngle();
}

void LineArray::constrainAimingAngle()
{
    if (riggingMode == 1)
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
    if (riggingMode != 1 || numberOfModules != 0 || speakers.isEmpty())
        return;

    numberOfModules = speakers.size();
    calculateCentreOfGravity();
    frame->setPickPoint (getPickPointPositionForFrameAngle (readStoredFrameAngle()));

    numberOfModules = 0;
    calculateCentreOfGravity();
}

float LineArray::getPickPointPositionForFrameAngle (float frameAngle) const
{
    if (riggingMode != 1)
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
bool LineArray::speakerExists (int module) const noexcept
{
    return module >= 1 && module <= speakers.size();
}

Speaker* LineArray::getSpeaker (int module) const noexcept
{
    // By reference: the array keeps ownership, and a copy of the shared
    // pointer would be an atomic count change per call in a process with more
    // than one thread, a large part of every recalculation.
    return speakerExists (module) ? speakers.getReference (module - 1).get() : nullptr;
}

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

bool LineArray::isGroundStack() const
{
    return frame->getFrameType() == 2;
}

template <typename Callback>
void LineArray::notify (Callback&& callback)
{
    if (! suspendNotifications)
        listeners.call (std::forward<Callback> (callback));
}

std::shared_ptr<ILineArray> makeLineArray()
{
    return std::make_shared<LineArray>();
}
