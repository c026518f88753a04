/*
 * Places modules one after another from the frame's attach point, each through a ModuleStep built
 * from its splay angle and next-module offset, and uses that chain for hit tests and the centre of
 * gravity. calculateLoads runs its steps in a fixed order: cumulative weights from the last module
 * up, then module angles from the first down, then sub-array centres of gravity from the last item
 * up, which also store each item's turn in moduleTurns, and last the link forces that read those
 * turns. The getters only read the arrays these steps fill, returning zero or leaving outputs
 * untouched for indices not filled.
 */
#include "model/LineArray.h"

#include "model/ModulePlacement.h"
#include "model/RiggingModes.h"
#include "model/Speaker.h"

#include <cmath>

// The rigging calculations: the placement of the modules with the points and
// outlines it carries, the centre of gravity that places the pick point, and
// the loads recalculated once at the end of every change.

namespace
{
constexpr float linkLimit = 18000.0f;
constexpr float quarterTurn = -1.5707964f;

float length (const Geometry::Vector& v)
{
    return std::sqrt (v.x * v.x + v.y * v.y + v.z * v.z);
}

// Trims or pads to exactly size elements; elements already present keep their values, so entry 0
// of angles survives a resize while only new slots get fill.
template <typename Element>
void resizeFilled (juce::Array<Element>& array, int size, const Element& fill)
{
    if (array.size() > size)
        array.removeRange (size, array.size() - size);

    while (array.size() < size)
        array.add (fill);
}

// Bounds-checked read used wherever an array may be shorter than the module count, for instance
// before the first calculateLoads has sized it.
template <typename Element>
Element getOr (const juce::Array<Element>& array, int index, const Element& fallback)
{
    return juce::isPositiveAndBelow (index, array.size()) ? array.getUnchecked (index) : fallback;
}
} // namespace

float LineArray::getModuleAngle (int module) const
{
    // Index 0 and indices past the module count give 0 here, even though angles does hold an entry
    // at index 0.
    if (module >= 1 && module <= numberOfModules)
        return getOr (angles, module, 0.0f);

    return 0.0f;
}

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
    // When hanging, the flybar carries everything: entry 0 is the frame weight plus every module
    // weight.
    return frame->getFrameType() == FrameType::hanging ? getCumulativeWeight (0) : 0.0f;
}

float LineArray::getPullupMotorLoad() const
{
    return 0.0f;
}

float LineArray::getNetDesignFactor() const
{
    // The smaller of the two factors rules; std::fmin returns the other operand when one of them
    // is NaN.
    return std::fmin (getRearLinkDesignFactor(), getFrontLinkDesignFactor());
}

void LineArray::getCentreOfGravity (Geometry::Vector& out) const
{
    out = centreOfGravity;
}

void LineArray::getLinkForces (int module, Geometry::Vector& front, Geometry::Vector& rear) const
{
    // Out-of-range modules leave both outputs exactly as the caller passed them.
    if (module >= 1 && module <= numberOfModules && module < frontLinkForces.size() && module < rearLinkForces.size())
    {
        front = frontLinkForces.getUnchecked (module);
        rear = rearLinkForces.getUnchecked (module);
    }
}

//==============================================================================
float LineArray::getModuleAngleOffset (int module) const
{
    if (auto* speaker = getSpeaker (module))
        return speaker->getAngleOffset();

    return 0.0f;
}

void LineArray::getNextModuleOffset (int module, Geometry::Vector& out) const
{
    if (auto* speaker = getSpeaker (module))
    {
        speaker->getNextModuleOffset (out);

        // For a ground stack the chain runs the other way from the frame, so the offset is
        // negated.
        if (isGroundStack())
            out = -out;
    }
}

void LineArray::getGroundStackOffset (int module, Geometry::Vector& out) const
{
    if (auto* speaker = getSpeaker (module))
    {
        // Only a ground stack shifts a module by its offset; otherwise the shift is zero, and a
        // missing module leaves out unchanged.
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
        // An unrotated request always takes the ordinary rear pin, even for a ground stack.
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

int LineArray::hitTest (juce::Point<float> point) const
{
    const auto contains = [] (const juce::Rectangle<float>& r, const Geometry::Vector& p)
    {
        // Half-open test: a point on the right or bottom edge is outside, so two adjoining
        // outlines never both claim it.
        return r.getX() <= p.x && p.x < r.getX() + r.getWidth() && r.getY() <= p.y && p.y < r.getY() + r.getHeight();
    };

    const Geometry::Vector p (point.x, point.y, 0.0f);
    juce::Rectangle<float> bounds;

    frame->getBounds (bounds);

    // The frame is tested first, so it wins where its outline overlaps a module's.
    if (contains (bounds, p))
        return 0;

    // Walk the placement chain backwards: carry the point into each module's
    // own coordinates in turn.
    Geometry::Vector attach, groundStackOffset (0.0f);
    frame->getAttachPoint (attach);
    getGroundStackOffset (1, groundStackOffset);

    const bool stacked = isGroundStack();
    // q is the point in module 1's coordinates; each step below carries it from module n into
    // module n + 1, the inverse of the forward placement used by calculateCentreOfGravity.
    auto q = ModulePlacement::intoFirst (frame->getAngleOffset(), attach, groundStackOffset, p);

    for (int module = 1; module <= numberOfModules; ++module)
    {
        getSpeaker (module)->getBounds (bounds);

        if (contains (bounds, q))
            return module;

        if (module < numberOfModules)
            q = getStepTo (module + 1, stacked).intoNext (q);
    }

    // Neither the frame nor any module contains the point.
    return -1;
}

void LineArray::getItemBounds (int item, juce::Rectangle<float>& out) const
{
    if (item == 0)
        frame->getBounds (out);
    else if (item >= 1 && item <= numberOfModules)
        getSpeaker (item)->getBounds (out);
}

ModuleStep LineArray::getStepTo (int module, bool stacked) const noexcept
{
    // Every module has the same offset: the one of the module placed stands
    // for the one it is placed on.
    const auto* speaker = getSpeaker (module);
    Geometry::Vector offset (0.0f);
    speaker->getNextModuleOffset (offset);
    return { stacked, static_cast<float> (speaker->getSplayAngle()), stacked ? -offset : offset };
}

//==============================================================================
void LineArray::calculateCentreOfGravity()
{
    Geometry::Vector frameCentre, attach, groundStackOffset (0.0f);
    frame->getCentreOfGravity (frameCentre);
    frame->getAttachPoint (attach);
    getGroundStackOffset (1, groundStackOffset);

    const auto frameWeight = frame->getWeight();
    // Weighted sum of centres, frame included; dividing by the total weight at the end gives the
    // mean.
    auto sum = frameWeight * frameCentre;
    auto mass = frameWeight;

    const bool stacked = isGroundStack();
    auto placement = ModulePlacement::ofFirst (frame->getAngleOffset(), attach, groundStackOffset);

    for (int k = 1; k <= numberOfModules; ++k)
    {
        auto* speaker = getSpeaker (k);
        Geometry::Vector centre (0.0f);
        speaker->getCentreOfGravity (centre);

        const auto moduleCentre = placement.place (centre);
        sum = sum + speaker->getWeight() * moduleCentre;
        mass = mass + speaker->getWeight();

        // The step to k + 1 is taken only after placing k, so the chain never asks for a step past
        // the last module.
        if (k < numberOfModules)
            placement = placement.next (getStepTo (k + 1, stacked));
    }

    centreOfGravity = Geometry::Vector (sum.x / mass, sum.y / mass, sum.z / mass);
}

void LineArray::calculateLoads()
{
    auto total = frame->getWeight();
    // Index 0 is the frame plus every module, index n the weight of module n and all after it.
    resizeFilled (cumulativeWeights, numberOfModules + 1, 0.0f);

    if (numberOfModules > 0)
        total = total + calculateCumulativeWeight (1);

    cumulativeWeights.set (0, total);

    resizeFilled (angles, numberOfModules + 1, 0.0f);

    if (numberOfModules > 0)
        calculateModuleAngles (1);

    // Must follow both steps above: it divides neighbouring cumulative weights and turns each item
    // by its angle.
    calculateSubArrayCentreOfGravity (0);
    // Reads the turns the sub-array step has just stored for every module.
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
        // Example with weights 10, 20, 30 for modules 1 to 3: entries 3, 2, 1 become 30, 50, 60;
        // with a frame of 5, calculateLoads then stores 65 at index 0.
        result = (n < numberOfModules) ? weight + result : weight;
        cumulativeWeights.set (n, result);
    }

    return result;
}

void LineArray::calculateModuleAngles (int first)
{
    // Module 1 starts from entry 0 plus the frame and first-module angle offsets; example: entry 0
    // of -5 and an offset of 2 give -3.
    angles.set (first, getAngleOffset() + getOr (angles, first - 1, 0.0f));
    const bool ground = isGroundStack();

    for (int n = first + 1; n <= numberOfModules; ++n)
    {
        const auto splay = static_cast<float> (getSpeaker (n)->getSplayAngle());
        // Hanging, each splay is subtracted; stacked, it is added. Continuing the example, a splay
        // of 3 gives -6 hanging and 0 stacked.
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
            // A module's turn leaves out its own angle offset; the frame keeps the stored angle as
            // it is.
            phi = phi - getModuleAngleOffset (item);
        }

        const auto turn = Geometry::Rotation::ofDegrees (phi);
        // Kept per item so calculateLinkForces reuses the same rotation instead of rebuilding it.
        moduleTurns[(size_t) item] = turn;
        const auto own = turn (c);
        Geometry::Vector result = own;

        if (item < numberOfModules)
        {
            const auto t = subArrayCentresOfGravity[item + 1] + turn (q);
            // Weighted mean of the item's own centre and the centre of everything after it, placed
            // at this item's next-module point: with W_d 60 and W_(d+1) 50 the result lies five
            // sixths of the way from own to t.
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

        // Front plus rear is always (0, weight, 0): the moment pair cancels and each link keeps
        // half the weight.
        const Geometry::Vector front (u.x * moment, weight * 0.5f + u.y * moment, u.z * moment);
        const Geometry::Vector rear (-(u.x * moment), weight * 0.5f - u.y * moment, -(u.z * moment));

        frontLinkForces.set (n, front);
        rearLinkForces.set (n, rear);

        const auto frontForce = length (front);
        const auto rearForce = length (rear);

        // The maxima feed the design factors; with no modules both stay 0.
        if (frontForce > maxFrontLinkForce)
            maxFrontLinkForce = frontForce;

        if (rearForce > maxRearLinkForce)
            maxRearLinkForce = rearForce;
    }
}
