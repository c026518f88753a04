/*
 * Tests the frame assemblies: the factory that builds a frame from its type number, the hanging
 * frame's row of 32 pick points, snapping a position to the nearest one, and how out-of-range
 * indexes answer the current pick point. Positions, weights and limits are compared with
 * EXPECT_EQ, so they pin the exact stored float values, not approximations.
 */
#include "model/FrameAssembly.h"

#include <gtest/gtest.h>

#include <memory>

TEST (FrameAssembly, FactoryMakesTheTwoFramesAndNothingElse)
{
    std::unique_ptr<IFrameAssembly> hanging (createFrameAssembly (1));
    std::unique_ptr<IFrameAssembly> ground (createFrameAssembly (2));

    ASSERT_NE (hanging, nullptr);
    ASSERT_NE (ground, nullptr);
    EXPECT_EQ (hanging->getFrameType(), 1);
    EXPECT_EQ (ground->getFrameType(), 2);
    // Only the ground frame carries aiming-angle limits, so a hanging frame must not cast to
    // IGroundFrameAssembly.
    EXPECT_EQ (dynamic_cast<IGroundFrameAssembly*> (hanging.get()), nullptr);

    auto* limits = dynamic_cast<IGroundFrameAssembly*> (ground.get());
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinAimingAngle(), -5.8f);
    EXPECT_EQ (limits->getMaxAimingAngle(), 5.8f);

    // Any type other than 1 and 2, including 0 and negatives, must give a null pointer.
    for (int type : { 0, 3, 4, -1 })
        EXPECT_EQ (createFrameAssembly (type), nullptr);

    EXPECT_EQ (hanging->getWeight(), 35.4f);
    EXPECT_EQ (ground->getWeight(), 58.519f);
    EXPECT_EQ (hanging->getAngleOffset(), 0.0f);
    EXPECT_EQ (ground->getAngleOffset(), 10.0f);
}

TEST (FrameAssembly, HasThirtyTwoPickPointsAndStartsAtHoleOne)
{
    HangingFrameAssembly frame;
    ASSERT_EQ (frame.getNumberOfPickPoints(), 32);
    EXPECT_EQ (frame.getPickPointPosition (0), -20.403543f);
    // Index 31 sits at 0.0 and index 0 furthest back. Index -1 answers the current pick point,
    // which on a new hanging frame equals index 31's position.
    EXPECT_EQ (frame.getPickPointPosition (31), 0.0f);
    EXPECT_EQ (frame.getPickPointPosition (-1), 0.0f);

    for (int i = 1; i < 32; ++i)
    {
        EXPECT_LT (frame.getPickPointPosition (i - 1), frame.getPickPointPosition (i));
        EXPECT_NEAR (frame.getPickPointPosition (i) - frame.getPickPointPosition (i - 1), 0.658179f, 1.0e-5f);
        // Each position is computed in single precision as (31 - i) * -20.403543 / 31. For
        // example, i = 30 gives about -0.658179. The exact comparison pins that order of
        // operations.
        EXPECT_EQ (frame.getPickPointPosition (i), static_cast<float> (31 - i) * -20.403543f / 31.0f);
    }
}

TEST (FrameAssembly, FindsTheNearestPickPoint)
{
    HangingFrameAssembly frame;

    EXPECT_EQ (frame.findPickPoint (0.5f), 31);
    // Values beyond either end snap to that end: 0.5 lies above index 31, and -25 lies below index
    // 0.
    EXPECT_EQ (frame.findPickPoint (-25.0f), 0);

    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (frame.findPickPoint (frame.getPickPointPosition (i)), i);

    // A value whose single-precision distances to both neighbours are equal
    // goes to the higher index.
    int ties = 0;

    for (int i = 1; i < 32; ++i)
    {
        const auto low = frame.getPickPointPosition (i - 1);
        const auto high = frame.getPickPointPosition (i);

        const auto middle = low + (high - low) * 0.5f;

        // Every float around the middle between two holes.
        for (auto x = middle - 1.0e-4f; x < middle + 1.0e-4f; x = std::nextafter (x, high))
        {
            if (high - x == x - low)
                ++ties;

            // The lower hole is expected only when it is strictly nearer; an exact tie goes to
            // index i.
            EXPECT_EQ (frame.findPickPoint (x), (high - x) > (x - low) ? i - 1 : i) << x;
        }
    }

    // Proves the sweep hit at least one exact tie, so the tie rule was actually exercised.
    EXPECT_GT (ties, 0);
}

TEST (FrameAssembly, SetPickPointSnapsAndOutOfRangeIndexesAnswerTheCurrentOne)
{
    GroundFrameAssembly frame;
    EXPECT_TRUE (frame.setPickPoint (-17.0f));
    EXPECT_EQ (frame.getPickPointPosition (-1), frame.getPickPointPosition (5));
    // -17.0 snaps to index 5, at (31 - 5) * -20.403543 / 31 = -17.11265. Indexes 32 and -7 are out
    // of range and answer that same current point.
    EXPECT_NEAR (frame.getPickPointPosition (-1), -17.11265f, 1.0e-5f);
    EXPECT_EQ (frame.getPickPointPosition (32), frame.getPickPointPosition (5));
    EXPECT_EQ (frame.getPickPointPosition (-7), frame.getPickPointPosition (5));
}
