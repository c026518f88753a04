/*
 * Checks LineArray's rigging calculations against hand-worked numbers for the array that
 * construction produces, in single-pick-point (mode 1) and ground-stack (mode 4) use, and for edge
 * counts of 0, 1, 2 and 12 modules. A second part runs a table of configurations through
 * properties that must hold for any of them. Link forces must balance the weight beyond each
 * module. The centre of gravity must hang below the pick point, and the aiming angle must leave it
 * in place outside mode 1. Module positions are rebuilt here from the array's angles and offsets,
 * so the balance is checked against geometry computed apart from the array's own.
 */
#include "tests/model/LineArrayTestUtilities.h"

#include "model/Speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// One module per row: integer splay, module angle, weight carried, and front and rear link force
// magnitudes.
struct ModuleRow
{
    int splay;
    float angle, weight, front, rear;
};

// The array that construction produces, worked out by hand (rounded; a last
// digit may differ by one).
const ModuleRow defaultArray[] = {
    { 20, -3.584f, 510.168f, 458.22f, 964.72f },
    { 2, -5.584f, 446.397f, 443.03f, 875.39f },
    { 4, -9.584f, 382.626f, 402.92f, 769.90f },
    { 4, -13.584f, 318.855f, 340.32f, 638.75f },
    { 6, -19.584f, 255.084f, 263.51f, 494.94f },
    { 8, -27.584f, 191.313f, 178.62f, 341.92f },
    { 12, -39.584f, 127.542f, 96.21f, 193.03f },
    { 20, -59.584f, 63.771f, 33.07f, 68.27f },
};

// front and rear each keep one of the two vectors that getLinkForces writes.
Geometry::Vector front (const ILineArray& array, int module)
{
    Geometry::Vector f, b;
    array.getLinkForces (module, f, b);
    return f;
}

Geometry::Vector rear (const ILineArray& array, int module)
{
    Geometry::Vector f, b;
    array.getLinkForces (module, f, b);
    return b;
}

// Euclidean length, since the tables give link forces as magnitudes.
float magnitude (const Geometry::Vector& v)
{
    return std::sqrt (v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

TEST (RiggingCalculations, DefaultArrayInSinglePickPointMode)
{
    LineArray array;

    const auto c = centreOfGravity (array);
    EXPECT_NEAR (c.x, -22.1531f, 0.00006f);
    EXPECT_NEAR (c.y, -44.8233f, 0.00006f);

    // Index -1 asks for the current pick point; construction leaves it on index 5, which
    // currentHole reports as 27.
    EXPECT_EQ (array.getPickPointPosition (-1), array.getPickPointPosition (5));
    EXPECT_EQ (currentHole (array), 27);
    EXPECT_NEAR (array.getPickPointPosition (-1), -17.11265f, 0.000006f);
    EXPECT_NEAR (array.getModuleAngle (1), -3.583992f, 0.000002f);
    // The frame angle here is module 1's angle plus 10 degrees: -3.583992 + 10 = 6.416008.
    EXPECT_NEAR (array.getFrameAngle(), 6.416008f, 0.000002f);

    // Index 0 adds the hanging frame to all modules: 8 × 63.771 + 35.4 = 545.568.
    EXPECT_NEAR (array.getCumulativeWeight (0), 545.568f, 0.0006f);

    for (int n = 1; n <= 8; ++n)
    {
        const auto& row = defaultArray[n - 1];
        SCOPED_TRACE ("module " + std::to_string (n));
        // Each module's angle is the previous one less its own splay, e.g. -3.584 - 2 = -5.584 for
        // module 2; module 1's splay of 20 does not enter the angles. The weight carried is (9 -
        // n) × 63.771.
        EXPECT_EQ (array.getSplayAngle (n), row.splay);
        EXPECT_NEAR (array.getModuleAngle (n), row.angle, 0.0006f);
        EXPECT_NEAR (array.getCumulativeWeight (n), row.weight, 0.0006f);
        EXPECT_NEAR (magnitude (front (array, n)), row.front, 0.011f);
        EXPECT_NEAR (magnitude (rear (array, n)), row.rear, 0.011f);
    }

    const auto f1 = front (array, 1);
    const auto b1 = rear (array, 1);
    EXPECT_NEAR (f1.x, 79.431f, 0.0011f);
    EXPECT_NEAR (f1.y, -451.279f, 0.0011f);
    EXPECT_NEAR (b1.x, -79.431f, 0.0011f);
    EXPECT_NEAR (b1.y, 961.447f, 0.0011f);

    EXPECT_NEAR (array.getMaxRearLinkStress(), 964.72f, 0.006f);
    EXPECT_NEAR (array.getMaxFrontLinkStress(), 458.22f, 0.006f);
    EXPECT_EQ (array.getRearLinkLimit(), 18000.0f);
    EXPECT_EQ (array.getFrontLinkLimit(), 18000.0f);
    // A design factor is the link limit over the largest stress: 18000 / 964.72 = 18.66 and 18000
    // / 458.22 = 39.28.
    EXPECT_NEAR (array.getRearLinkDesignFactor(), 18.66f, 0.006f);
    EXPECT_NEAR (array.getFrontLinkDesignFactor(), 39.28f, 0.006f);
    // The net factor is the smaller of the two, here the rear one.
    EXPECT_EQ (array.getNetDesignFactor(), array.getRearLinkDesignFactor());
    // In this mode the flybar motor carries the whole weight, frame included, and the pull-up
    // motor carries nothing.
    EXPECT_NEAR (array.getFlybarMotorLoad(), 545.568f, 0.0006f);
    EXPECT_EQ (array.getPullupMotorLoad(), 0.0f);

    // What the in-position table shows, rounded up to whole pounds and to one
    // decimal of the design factors.
    EXPECT_EQ (std::ceil (array.getCumulativeWeight (0)), 546.0f);
    EXPECT_EQ (std::ceil (array.getMaxRearLinkStress()), 965.0f);
    EXPECT_EQ (std::ceil (array.getMaxFrontLinkStress()), 459.0f);
}

TEST (RiggingCalculations, SubArrayCentresOfGravityOfTheDefaultArray)
{
    // S_0 and S_1 are not exposed; they show in the moment balance of the
    // links: P.x * B.y - P.y * B.x = S.x * W about each module's joint.
    LineArray array;

    Geometry::Vector pin;
    array.getRearLinkPin (1, pin, false);
    // The rear pin is turned into the world by module 1's angle plus 10 degrees. Its moment P × B
    // over the weight gives the x of the centre of gravity of modules 1 to 8, measured from module
    // 1's joint.
    const auto p = Geometry::rotate (array.getModuleAngle (1) + 10.0f, pin);
    const auto b = rear (array, 1);
    EXPECT_NEAR ((p.x * b.y - p.y * b.x) / array.getCumulativeWeight (1), -17.116f, 0.0011f);

    // S_0.x: in single-pick-point mode the centre of gravity lies below the
    // pick point.
    const auto s0x = array.getPickPointPosition (-1) * std::cos (array.getFrameAngle() * Geometry::degreesToRadians);
    EXPECT_NEAR (s0x, -17.005f, 0.0011f);
    const auto turned = Geometry::rotate (array.getFrameAngle(), centreOfGravity (array));
    EXPECT_NEAR (turned.x, -17.005f, 0.0011f);
    EXPECT_NEAR (turned.y, -47.018f, 0.0011f);
}

TEST (RiggingCalculations, DefaultArrayInGroundStackMode)
{
    LineArray array;
    ASSERT_TRUE (array.setRiggingMode (4));

    // On the ground stack module 1 stands at 0, and each next angle adds its splay: 0, 2, 6, 10,
    // 16, 24, 36, 56.
    const float expectedAngles[] = { 0, 2, 6, 10, 16, 24, 36, 56 };

    for (int n = 1; n <= 8; ++n)
        EXPECT_NEAR (array.getModuleAngle (n), expectedAngles[n - 1], 1.0e-5f) << n;

    const auto c = centreOfGravity (array);
    EXPECT_NEAR (c.x, -14.1567f, 0.00006f);
    EXPECT_NEAR (c.y, 50.0167f, 0.00006f);
    // The ground frame is heavier: 58.519 + 8 × 63.771 = 568.687.
    EXPECT_NEAR (array.getCumulativeWeight (0), 568.687f, 0.0006f);
    EXPECT_NEAR (array.getMaxRearLinkStress(), 793.91f, 0.006f);
    EXPECT_NEAR (magnitude (rear (array, 1)), 793.91f, 0.006f);
    EXPECT_NEAR (array.getMaxFrontLinkStress(), 305.44f, 0.006f);
    // Here the largest front force belongs to module 2, not module 1.
    EXPECT_NEAR (magnitude (front (array, 2)), 305.44f, 0.006f);
    EXPECT_NEAR (array.getRearLinkDesignFactor(), 22.67f, 0.006f);
    EXPECT_NEAR (array.getFrontLinkDesignFactor(), 58.93f, 0.006f);
    // Nothing hangs on the ground stack, so the flybar motor carries no load.
    EXPECT_EQ (array.getFlybarMotorLoad(), 0.0f);
}

TEST (RiggingCalculations, NoModulesLeavesOnlyTheFrame)
{
    for (int mode : { 1, 4 })
    {
        LineArray array;
        array.setRiggingMode (mode);
        ASSERT_TRUE (array.setNumberOfModules (0));

        const auto frameWeight = mode == 4 ? 58.519f : 35.4f;
        const auto c = centreOfGravity (array);
        EXPECT_NEAR (c.x, mode == 4 ? -10.07f : -10.171907f, 1.0e-5f);
        EXPECT_NEAR (c.y, mode == 4 ? 3.120496f : 0.164364f, 1.0e-5f);
        // With no modules only the frame's weight remains at index 0, and module 1 carries
        // nothing.
        EXPECT_EQ (array.getCumulativeWeight (0), frameWeight);
        EXPECT_EQ (array.getCumulativeWeight (1), 0.0f);
        EXPECT_EQ (array.getMaxRearLinkStress(), 0.0f);
        EXPECT_EQ (array.getMaxFrontLinkStress(), 0.0f);
        // With zero stress the design factors come out as positive infinity, not as a number or
        // NaN.
        EXPECT_TRUE (std::isinf (array.getRearLinkDesignFactor()));
        EXPECT_TRUE (std::isinf (array.getFrontLinkDesignFactor()));
        EXPECT_TRUE (std::isinf (array.getNetDesignFactor()));
        EXPECT_GT (array.getNetDesignFactor(), 0.0f);
        // Only the hanging frame loads the flybar motor: 35.4, against 0 on the ground stack.
        EXPECT_EQ (array.getFlybarMotorLoad(), mode == 4 ? 0.0f : 35.4f);
    }
}

TEST (RiggingCalculations, OneHangingModule)
{
    LineArray array;
    ASSERT_TRUE (array.setNumberOfModules (1));
    EXPECT_EQ (array.getCumulativeWeight (1), 63.771f);
    // 63.771 + 35.4 = 99.171.
    EXPECT_NEAR (array.getCumulativeWeight (0), 99.171f, 1.0e-4f);
}

TEST (RiggingCalculations, LargestForcesBelongToTheRemainingModules)
{
    LineArray array;
    ASSERT_TRUE (array.setNumberOfModules (12));
    const auto rearWithTwelve = array.getMaxRearLinkStress();

    ASSERT_TRUE (array.setNumberOfModules (2));
    // The maximum is recomputed from the modules that remain, so going from 12 down to 2 lowers
    // it.
    EXPECT_LT (array.getMaxRearLinkStress(), rearWithTwelve);

    float largestRear = 0.0f, largestFront = 0.0f;

    for (int n = 1; n <= 2; ++n)
    {
        largestRear = std::max (largestRear, magnitude (rear (array, n)));
        largestFront = std::max (largestFront, magnitude (front (array, n)));
    }

    // Each maximum equals, bit for bit, the largest magnitude among the remaining modules.
    EXPECT_EQ (array.getMaxRearLinkStress(), largestRear);
    EXPECT_EQ (array.getMaxFrontLinkStress(), largestFront);
}

TEST (RiggingCalculations, ModuleOneSplayTurnsOnlyItsOwnRearPin)
{
    LineArray array;
    const auto c = centreOfGravity (array);
    const auto aiming = array.getModuleAngle (1);
    const auto rear2 = rear (array, 2);
    const auto rear1 = rear (array, 1);

    // Module 1's splay turns only its own rear pin, so the centre of gravity, the aiming angle and
    // module 2's rear force stay bit for bit.
    ASSERT_TRUE (array.setSplayAngle (1, 10));

    EXPECT_EQ (centreOfGravity (array), c);
    EXPECT_EQ (array.getModuleAngle (1), aiming);
    EXPECT_EQ (rear (array, 2), rear2);
    EXPECT_NE (rear (array, 1), rear1);
}

//==============================================================================
// Properties that hold for every configuration: a table of module counts,
// splay patterns, modes and aiming angles.
namespace
{
// The rigging mode, module count, row of the pattern table in apply, and aiming angle.
struct Configuration
{
    int mode, modules, splayPattern;
    float aimingAngle;
};

std::vector<Configuration> configurations()
{
    std::vector<Configuration> result;

    // 3 modes × 7 counts × 4 patterns × 3 angles = 252; dropping the ground-stack counts above 8
    // (2 × 4 × 3 = 24) leaves 228.
    for (int mode : { 1, 2, 4 })
        for (int modules : { 1, 2, 3, 5, 8, 12, 24 })
            for (int pattern = 0; pattern < 4; ++pattern)
                for (float aiming : { -4.0f, 0.0f, 3.5f })
                    if (! (mode == 4 && modules > 8))
                        result.push_back ({ mode, modules, pattern, aiming });

    return result;
}

void apply (LineArray& array, const Configuration& config)
{
    // Module n takes patterns[p][n % 5], so a pattern repeats every five modules and starts at
    // column 1: pattern 1 gives module 1 a splay of 16 and module 5 a splay of 20.
    static const int patterns[4][5] = { { 0, 0, 0, 0, 0 }, { 20, 16, 12, 8, 4 }, { 2, 6, 10, 14, 20 }, { 10, 0, 20, 2, 8 } };

    ASSERT_TRUE (array.setRiggingMode (config.mode));
    ASSERT_TRUE (array.setNumberOfModules (config.modules));

    for (int n = 1; n <= config.modules; ++n)
        ASSERT_TRUE (array.setSplayAngle (n, patterns[config.splayPattern][n % 5]));

    ASSERT_TRUE (array.setAimingAngle (config.aimingAngle));
}

/** Where each module's joint (where its front link force acts) and its
    centre of gravity lie in the world, built from the module angles, the
    attach point and a module's own offsets: hanging, the joint is the
    module's origin and the next module hangs from the point the next-module
    offset gives; on the ground-stack frame the joint is the module's lower
    end, the next-module offset (negated there) leads up to its origin, on
    which the next module stands. */
struct Placement
{
    Geometry::Vector joint, centre;
};

// Starts from the attach point turned by the frame angle. Each module turns by its angle less its
// angle offset, and the next joint is this joint plus the turned next-module offset.
std::vector<Placement> placeModules (const LineArray& array)
{
    const bool ground = array.getRiggingMode() == 4;
    Geometry::Vector attach, ownCentre;
    array.getFrameAttachPoint (attach);
    // All modules share the centre-of-gravity offset of one newly made speaker.
    makeSpeaker()->getCentreOfGravity (ownCentre);

    std::vector<Placement> result;
    auto joint = Geometry::rotate (array.getFrameAngle(), attach);

    for (int n = 1; n <= array.getNumberOfModules(); ++n)
    {
        const auto turn = array.getModuleAngle (n) - array.getModuleAngleOffset (n);
        Geometry::Vector offset;
        array.getNextModuleOffset (n, offset);

        const auto next = joint + Geometry::rotate (turn, offset);
        result.push_back ({ joint, (ground ? next : joint) + Geometry::rotate (turn, ownCentre) });
        joint = next;
    }

    return result;
}
} // namespace

TEST (RiggingCalculations, LinkForcesBalanceTheMomentOfTheWeightBeyondEachModule)
{
    // About each module's joint the front force has no moment; the rear
    // force at the rear-link pin must balance the weight of the module and of
    // every module beyond it, acting at their centre of gravity.
    for (const auto& config : configurations())
    {
        LineArray array;
        apply (array, config);
        SCOPED_TRACE ("mode " + std::to_string (config.mode) + ", " + std::to_string (config.modules) + " modules, pattern " + std::to_string (config.splayPattern) + ", aiming " + std::to_string (config.aimingAngle));

        const auto placements = placeModules (array);

        for (int n = 1; n <= config.modules; ++n)
        {
            const auto w = array.getCumulativeWeight (n);
            // Module n carries itself and every module beyond it. For example, 8 modules and n = 3
            // give 6 × 63.771 = 382.626.
            EXPECT_NEAR (w, 63.771f * static_cast<float> (config.modules - n + 1), 1.0e-3f);

            Geometry::Vector centre (0.0f);

            for (int k = n; k <= config.modules; ++k)
                centre += placements[(size_t) k - 1].centre;

            // All modules weigh the same, so the plain mean of their centres is the centre of
            // gravity; the lever runs from joint n to it.
            const auto lever = centre / static_cast<float> (config.modules - n + 1) - placements[(size_t) n - 1].joint;

            Geometry::Vector pin;
            array.getRearLinkPin (n, pin, false);
            const auto p = Geometry::rotate (array.getModuleAngle (n) - array.getModuleAngleOffset (n), pin);
            const auto b = rear (array, n);

            // The tolerance scales with the weight and the lengths involved, so it stays relative
            // from 1 to 24 modules.
            const auto scale = w * (magnitude (p) + std::abs (lever.x));
            // The z of the cross product P × B must equal the moment of the vertical weight about
            // the joint, lever.x × w.
            EXPECT_NEAR (p.x * b.y - p.y * b.x, lever.x * w, 2.0e-5f * scale) << "module " << n;
        }

        // The total is the frame of the mode plus every module.
        EXPECT_NEAR (array.getCumulativeWeight (0),
                     (config.mode == 4 ? 58.519f : 35.4f) + 63.771f * static_cast<float> (config.modules), 2.0e-3f);
        EXPECT_GT (array.getNetDesignFactor(), 0.0f);
    }
}

TEST (RiggingCalculations, SinglePickPointHangsTheCentreOfGravityBelowThePickPoint)
{
    for (const auto& config : configurations())
    {
        if (config.mode != 1)
            continue;

        LineArray array;
        apply (array, config);
        SCOPED_TRACE (std::to_string (config.modules) + " modules, pattern " + std::to_string (config.splayPattern));

        // With the frame turned by the frame angle, the centre of gravity is
        // vertically below the current pick point.
        const auto turned = Geometry::rotate (array.getFrameAngle(), centreOfGravity (array));
        // The pick point lies on the frame's x axis and is turned with the frame; the tolerance
        // grows with how far below it the centre lies.
        const auto pickPoint = Geometry::rotate (array.getFrameAngle(), { array.getPickPointPosition (-1), 0.0f, 0.0f });
        EXPECT_NEAR (turned.x, pickPoint.x, 2.0e-4f * (1.0f + std::abs (turned.y)));
        // The centre must hang below the pick point, not above it.
        EXPECT_LT (turned.y, pickPoint.y);
    }
}

TEST (RiggingCalculations, AimingAngleAloneLeavesTheCentreOfGravity)
{
    for (const auto& config : configurations())
    {
        if (config.mode == 1)
            continue; // there the aiming angle moves to the nearest hole

        LineArray array;
        apply (array, config);
        const auto c = centreOfGravity (array);
        const auto rearBefore = rear (array, 1);

        // In modes 2 and 4, aiming 1.5 degrees more changes module 1's rear force but leaves the
        // centre of gravity bit for bit.
        ASSERT_TRUE (array.setAimingAngle (config.aimingAngle + 1.5f));
        EXPECT_EQ (centreOfGravity (array), c);
        EXPECT_NE (rear (array, 1), rearBefore);
    }

    // The constructed array is single-pick-point. Aiming it at 5 degrees must still leave its
    // centre of gravity unchanged.
    LineArray array;
    const auto c = centreOfGravity (array);
    ASSERT_TRUE (array.setAimingAngle (5.0f));
    EXPECT_EQ (centreOfGravity (array), c);
}
