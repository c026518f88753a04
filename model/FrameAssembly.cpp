/*
 * Keeps a frame's pick points as an ascending array of 32 floats spaced evenly between zero and a
 * negative span, plus the position currently chosen. setPickPoint snaps any position to its
 * nearest stored point through findPickPoint, and getPickPointPosition returns a stored point, or
 * the chosen one for any index out of range. The two frame classes add only fixed constants, and
 * the ground frame its aiming limits. createFrameAssembly makes one of them for a frame type.
 */
#include "model/FrameAssembly.h"

#include "model/RiggingModes.h"

#include <limits>

namespace
{
constexpr int numberOfPickPoints = 32;
constexpr float pickPointSpan = -20.403543f;
} // namespace

FrameAssembly::FrameAssembly()
{
    for (int i = 0; i < numberOfPickPoints; ++i)
    {
        // Multiplied first, then divided, in single precision: the stored
        // positions are exactly these floats.
        const float position = static_cast<float> (i) * pickPointSpan / static_cast<float> (numberOfPickPoints - 1);
        // Each new position is lower than the last, so upper_bound puts it at the front: index 0
        // ends as the position for i = 31 and index 31 as the position for i = 0.
        pickPointPositions.insert (static_cast<int> (std::upper_bound (pickPointPositions.begin(), pickPointPositions.end(), position) - pickPointPositions.begin()),
                                   position);
    }
}

bool FrameAssembly::setPickPoint (float position)
{
    // findPickPoint returns an index within the 32 stored points, so the stored float itself
    // becomes current, never the raw position.
    currentPickPointPosition = getPickPointPosition (findPickPoint (position));
    return true;
}

float FrameAssembly::getPickPointPosition (int index) const
{
    if (juce::isPositiveAndBelow (index, pickPointPositions.size()))
        return pickPointPositions.getUnchecked (index);

    // Before any setPickPoint this is 0.0f, which compares equal to index 31's position.
    return currentPickPointPosition;
}

int FrameAssembly::findPickPoint (float position) const
{
    const auto* begin = pickPointPositions.begin();
    const auto* end = pickPointPositions.end();

    // An exact match first.
    const auto* match = std::lower_bound (begin, end, position);

    if (match != end && ! (position < *match) && ! (*match < position))
        return static_cast<int> (match - begin);

    // Otherwise the nearer neighbour; halfway goes to the higher index.
    auto previous = std::numeric_limits<float>::lowest();

    for (int i = 0; i < pickPointPositions.size(); ++i)
    {
        const auto b = pickPointPositions.getUnchecked (i);

        if (b > position)
        {
            // With neighbours -1.0 and -0.5 and position -0.7, 0.2 is not more than 0.3, so the
            // index of -0.5 wins; a tie likewise keeps i.
            if (i > 0 && (b - position) > (position - previous))
                return i - 1;

            return i;
        }

        previous = b;
    }

    // Only a position above every stored one, above zero, gets here.
    return pickPointPositions.size() - 1;
}

int FrameAssembly::getNumberOfPickPoints() const
{
    return pickPointPositions.size();
}

//==============================================================================
float HangingFrameAssembly::getWeight() const
{
    return 35.4f;
}
void HangingFrameAssembly::getCentreOfGravity (Geometry::Vector& out) const
{
    out = { -10.171907f, 0.164364f, 0.0f };
}
void HangingFrameAssembly::getAttachPoint (Geometry::Vector& out) const
{
    out = { -0.556102f, -1.66f, 0.0f };
}
void HangingFrameAssembly::getBounds (juce::Rectangle<float>& out) const
{
    out = { -21.06f, -1.95f, 21.72f, 3.75f };
}
int HangingFrameAssembly::getFrameType() const
{
    return FrameType::hanging;
}
float HangingFrameAssembly::getAngleOffset() const
{
    return 0.0f;
}

//==============================================================================
float GroundFrameAssembly::getWeight() const
{
    return 58.519f;
}
void GroundFrameAssembly::getCentreOfGravity (Geometry::Vector& out) const
{
    out = { -10.07f, 3.120496f, 0.0f };
}
void GroundFrameAssembly::getAttachPoint (Geometry::Vector& out) const
{
    out = { -0.556102f, 5.866496f, 0.0f };
}
void GroundFrameAssembly::getBounds (juce::Rectangle<float>& out) const
{
    out = { -26.778543f, 1.593996f, 33.153542f, 3.6275f };
}
int GroundFrameAssembly::getFrameType() const
{
    return FrameType::groundStack;
}
float GroundFrameAssembly::getAngleOffset() const
{
    return 10.0f;
}
float GroundFrameAssembly::getMinAimingAngle() const
{
    return -5.8f;
}
float GroundFrameAssembly::getMaxAimingAngle() const
{
    return 5.8f;
}

//==============================================================================
IFrameAssembly* createFrameAssembly (int type)
{
    // Any other type gives null, and each call makes a new frame.
    switch (type)
    {
        case FrameType::hanging:
            return new HangingFrameAssembly();
        case FrameType::groundStack:
            return new GroundFrameAssembly();
        default:
            return nullptr;
    }
}
