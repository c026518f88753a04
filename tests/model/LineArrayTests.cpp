/*
 * Behaviour tests of LineArray's state rules in its rigging modes (1 single pick point, 2
 * front-back, 4 ground stack): defaults, which setters refuse input and stay silent, how the
 * aiming angle snaps to holes or tenths and is clamped to the limits, what ground stack remembers
 * of the hanging state, listener order, and queries out of range. Each test drives setters, then
 * compares getters, saved XML and the recorded notification strings.
 */
#include "tests/model/LineArrayTestUtilities.h"

#include "persistence/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Events = std::vector<std::string>;

// Each test starts from a default array with the recording listener already attached, so every
// setter's events can be checked through take().
class LineArrayState : public ::testing::Test
{
protected:
    void SetUp() override { array.getListeners().add (&listener); }

    LineArray array;
    RecordingListener listener;
};

TEST_F (LineArrayState, Defaults)
{
    EXPECT_EQ (array.getNumberOfModules(), 8);

    // Index n - 1 holds the default splay of module n.
    const int splays[] = { 20, 2, 4, 4, 6, 8, 12, 20 };

    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ (array.getSplayAngle (n), splays[n - 1]);

    EXPECT_EQ (array.getRiggingMode(), 1);
    // Hole 27 is pick point 5 (32 - 5), the same pick point that the current module angle maps
    // back to below.
    EXPECT_EQ (currentHole (array), 27);
    EXPECT_NEAR (array.getModuleAngle (1), -3.584f, 0.0005f);
    // In this mode the frame angle is the module-1 angle plus 10: -3.584 + 10 = 6.416.
    EXPECT_NEAR (array.getFrameAngle(), 6.416f, 0.0005f);
    EXPECT_NEAR (array.getMinAimingAngle(), -7.765f, 0.0005f);
    EXPECT_NEAR (array.getMaxAimingAngle(), 16.300f, 0.0005f);
    // With the default splays pick point 0 (hole 32) gives the lowest aiming angle; a curled array
    // reverses this.
    EXPECT_EQ (array.getMinAimingAngle(), array.getAimingAngleForPickPoint (0));
    EXPECT_EQ (array.getNumberOfPickPoints(), 32);
    EXPECT_EQ (array.getPickPointForAimingAngle (array.getModuleAngle (1)), 5);

    // What the document records of the hidden state.
    juce::XmlElement element ("LineArray");
    array.saveAttributes (element);
    // "-1" means no module count is held for restoring; entering ground stack with more than eight
    // modules stores the count instead.
    EXPECT_EQ (element.getStringAttribute ("hangingModules"), "-1");
    EXPECT_EQ (element.getStringAttribute ("aimingAngleGround"), "0");
}

TEST_F (LineArrayState, RefusalsChangeNothingAndNotifyNobody)
{
    juce::XmlElement saved ("LineArray");
    // The state before any refusal, compared with the state after the whole sequence at the end.
    array.saveToXml (&saved);

    EXPECT_FALSE (array.setNumberOfModules (-1));
    EXPECT_FALSE (array.setNumberOfModules (LineArray::maxModules + 1));
    EXPECT_FALSE (array.setSplayAngle (9, 4));
    EXPECT_FALSE (array.setSplayAngle (0, 4));
    // Splay 18 is refused, while 16 and 20 are accepted elsewhere in these tests.
    EXPECT_FALSE (array.setSplayAngle (3, 18));

    // An angle that is not a number, in every mode: the forces would be NaN
    // and their design factors read as safe.
    for (int mode : { 1, 2, 4 })
    {
        ASSERT_TRUE (array.setRiggingMode (mode));
        juce::XmlElement inMode ("LineArray");
        array.saveToXml (&inMode);
        // Drops the mode change's own notifications, so only those of the refused angles could
        // remain.
        listener.take();

        for (auto angle : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() })
            EXPECT_FALSE (array.setAimingAngle (angle)) << mode << ": " << angle;

        EXPECT_TRUE (listener.take().empty());
        juce::XmlElement after ("LineArray");
        array.saveToXml (&after);
        EXPECT_TRUE (after.isEquivalentTo (&inMode, false)) << mode;
        // A finite design factor shows no NaN reached the load calculation.
        EXPECT_TRUE (std::isfinite (array.getNetDesignFactor()));
    }

    ASSERT_TRUE (array.setRiggingMode (1));
    listener.take();

    // Ground stack allows at most eight modules: 9 is refused, while 8, the current count, is
    // accepted with no notification.
    ASSERT_TRUE (array.setRiggingMode (4));
    listener.take();
    EXPECT_FALSE (array.setNumberOfModules (9));
    EXPECT_TRUE (array.setNumberOfModules (8));
    EXPECT_TRUE (listener.take().empty());

    // Back in mode 1, so the final save is taken in the same mode as the first.
    ASSERT_TRUE (array.setRiggingMode (1));
    listener.take();

    juce::XmlElement after ("LineArray");
    array.saveToXml (&after);
    // The round trips through the modes leave the whole saved state as it was before them.
    EXPECT_TRUE (after.isEquivalentTo (&saved, false));
}

TEST_F (LineArrayState, UnchangedValuesAreAcceptedSilently)
{
    // Each setter returns true for the value already held and announces nothing.
    EXPECT_TRUE (array.setNumberOfModules (8));
    EXPECT_TRUE (array.setSplayAngle (3, 4));
    EXPECT_TRUE (array.setAimingAngle (array.getModuleAngle (1)));
    EXPECT_TRUE (array.setRiggingMode (1));
    EXPECT_TRUE (listener.take().empty());
}

TEST_F (LineArrayState, ModulesAboveTheCountKeepTheirSplayAngles)
{
    // Growing to 12 and back creates modules 9 to 12 above the count.
    ASSERT_TRUE (array.setNumberOfModules (12));
    ASSERT_TRUE (array.setNumberOfModules (8));
    listener.take();

    const auto weight = array.getCumulativeWeight (0);
    const auto rearForce = array.getMaxRearLinkStress();

    // Module 9 lies above the count of 8: its splay is stored and announced, but weight, rear
    // force and its module angle ignore it.
    EXPECT_TRUE (array.setSplayAngle (9, 4));
    EXPECT_EQ (listener.take(), Events ({ "splay" }));
    EXPECT_EQ (array.getCumulativeWeight (0), weight);
    EXPECT_EQ (array.getMaxRearLinkStress(), rearForce);
    EXPECT_EQ (array.getSplayAngle (9), 4);
    EXPECT_EQ (array.getModuleAngle (9), 0.0f);

    ASSERT_TRUE (array.setNumberOfModules (12));
    EXPECT_EQ (array.getSplayAngle (9), 4);
    // Module 10 was never set and keeps the default splay of 20.
    EXPECT_EQ (array.getSplayAngle (10), 20);

    // The module objects above the count are stored as well.
    juce::XmlElement element ("LineArray");
    array.setNumberOfModules (3);
    array.saveToXml (&element);
    // Twelve children for a count of 3: one per module object created, not per module counted.
    EXPECT_EQ (element.getNumChildElements(), 12);
}

TEST_F (LineArrayState, AimingAngleInSinglePickPointModeSnapsToAHole)
{
    // -3.9 is no hole's angle; the array lands on hole 27's -3.584 and announces the aiming angle
    // twice for the one call.
    EXPECT_TRUE (array.setAimingAngle (-3.9f));
    EXPECT_NEAR (array.getModuleAngle (1), -3.584f, 0.0005f);
    EXPECT_EQ (currentHole (array), 27);
    EXPECT_EQ (listener.take(), Events ({ "aiming", "aiming" }));

    EXPECT_TRUE (array.setAimingAngle (array.getAimingAngleForPickPoint (0)));
    // Pick point 0 is hole 32 (32 - 0).
    EXPECT_EQ (currentHole (array), 32);
    EXPECT_EQ (array.getModuleAngle (1), array.getAimingAngleForPickPoint (0));
}

TEST_F (LineArrayState, SplayChangeKeepsTheHoleAndMovesTheAimingAngle)
{
    const auto aiming = array.getModuleAngle (1);
    // The hole stays fixed, so the module angle is recomputed from it; the aiming notification
    // comes before the splay one.
    ASSERT_TRUE (array.setSplayAngle (5, 16));
    EXPECT_EQ (currentHole (array), 27);
    EXPECT_NE (array.getModuleAngle (1), aiming);
    EXPECT_EQ (array.getModuleAngle (1), array.getAimingAngleForPickPoint (-1));
    EXPECT_EQ (listener.take(), Events ({ "aiming", "splay" }));
}

TEST_F (LineArrayState, GroundStackAcceptsAnyAimingAngleUntilTheNextChangeClampsIt)
{
    ASSERT_TRUE (array.setRiggingMode (4));
    listener.take();

    // Ground stack stores 20 as given, beyond the ±5.8 limits of this mode.
    EXPECT_TRUE (array.setAimingAngle (20.0f));
    EXPECT_EQ (array.getModuleAngle (1), 20.0f);
    EXPECT_EQ (listener.take(), Events ({ "aiming" }));

    EXPECT_TRUE (array.setSplayAngle (3, 8));
    // The splay change applies the limits: 20 becomes the maximum, 5.8.
    EXPECT_EQ (array.getModuleAngle (1), 5.8f);
    EXPECT_EQ (listener.take(), Events ({ "aiming", "splay" }));
}

TEST_F (LineArrayState, FrontBackModeUsesHoleOneAndTheTenthNearestToTheAimingAngle)
{
    // The editor of front-back mode offers tenths of a degree: the angle of
    // hole 27 becomes the one it shows, and the loads are those of it.
    const auto aiming = array.getModuleAngle (1);
    ASSERT_NEAR (aiming, -3.584f, 0.0005f);

    // Front-back moves to hole 1 and rounds -3.584 to its nearest tenth, -3.6.
    ASSERT_TRUE (array.setRiggingMode (2));
    EXPECT_EQ (currentHole (array), 1);
    EXPECT_EQ (array.getModuleAngle (1), -3.6f);
    EXPECT_EQ (listener.take(), Events ({ "aiming", "mode" }));

    // Back on the pick point, the angle is the hole's again.
    ASSERT_TRUE (array.setRiggingMode (1));
    EXPECT_EQ (currentHole (array), 27);
    // Mode 1 restores the exact hole-27 angle, not the rounded one.
    EXPECT_EQ (array.getModuleAngle (1), aiming);
    EXPECT_EQ (listener.take(), Events ({ "aiming", "mode" }));

    // An angle the editor has set stays as it is, unannounced, through the
    // changes that keep it within the limits, although the frame angle gives
    // it back a bit off the tenth (-10 + 10.3 in single precision).
    ASSERT_TRUE (array.setRiggingMode (2));
    // 0.3 reads back slightly off 0.3f, and that exact value is what must be kept.
    ASSERT_TRUE (array.setAimingAngle (0.3f));
    const auto set = array.getModuleAngle (1);
    ASSERT_NE (set, 0.3f);
    listener.take();

    ASSERT_TRUE (array.setSplayAngle (5, 10));
    ASSERT_TRUE (array.setNumberOfModules (9));
    // No aiming notification: the angle stayed within the limits through both changes.
    EXPECT_EQ (listener.take(), Events ({ "splay", "modules(9)" }));
    ASSERT_TRUE (array.setRiggingMode (4));
    ASSERT_TRUE (array.setRiggingMode (2));
    // Through a ground-stack round trip the front-back angle returns bit for bit.
    EXPECT_EQ (array.getModuleAngle (1), set);
}

TEST (AimingAngleTenths, ATenthAsTheEditorSendsItIsATenthToTheModel)
{
    // The editor sends its value as text, which the table reads as a double
    // and narrows; the model rounds limits and angles to tenths in single
    // precision. Every tenth up to 1000 degrees either way is one number for
    // both, and every rounding leaves it where it is.
    for (int tenths = -10000; tenths <= 10000; ++tenths)
    {
        // The sign is written apart because integer division drops it: for -5 the parts are 0 and
        // 5, so the text becomes "-0.5" only through the prefix.
        const auto text = (tenths < 0 ? "-" : "") + juce::String (std::abs (tenths) / 10) + "." + juce::String (std::abs (tenths) % 10);
        const auto sent = static_cast<float> (NumberText::parseDouble (text));
        // Parsing to double then narrowing must give the same float as the tenth computed in
        // single precision.
        ASSERT_EQ (sent, static_cast<float> (tenths) / 10.0f) << text;
        ASSERT_EQ (Geometry::nearestTenth (sent), sent) << text;
        ASSERT_EQ (Geometry::tenthAtOrAbove (sent), sent) << text;
        // A tenth is a fixed point of all three roundings.
        ASSERT_EQ (Geometry::tenthAtOrBelow (sent), sent) << text;
    }

    // -3.583992 is the default hole-27 angle, 22.0404 the minimum at 20 modules and -7.7647834 the
    // default minimum; -0.04 rounds to negative zero, which EXPECT_EQ counts equal to zero.
    const struct
    {
        float angle, nearest;
    } cases[] = {
        { -3.583992f, -3.6f },
        { 2.36f, 2.4f },
        { 2.1663f, 2.2f },
        { 22.0404f, 22.0f },
        { -0.04f, -0.0f },
        { 0.05f, 0.1f },
        { -7.7647834f, -7.8f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Geometry::nearestTenth (c.angle), c.nearest) << c.angle;
}

TEST_F (LineArrayState, FrontBackKeepsTheAimingAngleWithinTheLimitsAsTheyChange)
{
    // The panel's editor cannot show an angle outside the limits: the loads
    // must be those of an angle within them.
    ASSERT_TRUE (array.setRiggingMode (2));
    listener.take();

    // The angle is brought to the first tenth within the limits, which is
    // what the editor shows, and the loads are those of that angle.
    ASSERT_TRUE (array.setNumberOfModules (20));
    EXPECT_NEAR (array.getMinAimingAngle(), 22.04f, 0.005f);
    EXPECT_NEAR (array.getMaxAimingAngle(), 36.48f, 0.005f);
    // 22.1 is the first tenth at or above the new minimum of about 22.04.
    EXPECT_FLOAT_EQ (array.getModuleAngle (1), 22.1f);
    // The loads are those of the clamped 22.1, shown to one decimal.
    EXPECT_EQ (juce::String (array.getNetDesignFactor(), 1), "4.0");
    // ceil compares the force by whole units.
    EXPECT_EQ (std::ceil (array.getMaxFrontLinkStress()), 3550.0f);
    EXPECT_EQ (listener.take(), Events ({ "aiming", "modules(20)" }));

    // Shorter again, the limits fall below the angle: the last tenth below
    // the maximum of 16.3004.
    ASSERT_TRUE (array.setNumberOfModules (8));
    EXPECT_NEAR (array.getMaxAimingAngle(), 16.300f, 0.0005f);
    // The maximum of 16.3004 rounds down to 16.3, keeping the angle inside.
    EXPECT_FLOAT_EQ (array.getModuleAngle (1), Geometry::tenthAtOrBelow (array.getMaxAimingAngle()));
    EXPECT_LE (array.getModuleAngle (1), array.getMaxAimingAngle());
    listener.take();

    // A splay angle moves the limits too.
    ASSERT_TRUE (array.setSplayAngle (3, 0));
    // The maximum falls to about 14.161, so the angle drops to 14.1.
    EXPECT_NEAR (array.getMaxAimingAngle(), 14.161f, 0.0005f);
    EXPECT_FLOAT_EQ (array.getModuleAngle (1), 14.1f);
    EXPECT_EQ (listener.take(), Events ({ "aiming", "splay" }));

    // The hanging aiming angle remembered in ground-stack mode comes back
    // within the limits that the splay angles changed meanwhile.
    ASSERT_TRUE (array.setSplayAngle (3, 4));
    // Set in front-back, 16.2 is the hanging angle that ground stack will remember.
    ASSERT_TRUE (array.setAimingAngle (16.2f));
    ASSERT_TRUE (array.setRiggingMode (4));

    // Zeroing splays 2 to 8 in ground stack lowers the front-back maximum without front-back
    // clamping at that time.
    for (int n = 2; n <= 8; ++n)
        ASSERT_TRUE (array.setSplayAngle (n, 0));

    listener.take();
    ASSERT_TRUE (array.setRiggingMode (2));
    EXPECT_NEAR (array.getMaxAimingAngle(), 7.875f, 0.0005f);
    EXPECT_FLOAT_EQ (array.getModuleAngle (1), 7.8f);
    // The maximum of 7.875 gives 7.8; two aiming notifications precede the mode one.
    EXPECT_EQ (listener.take(), Events ({ "aiming", "aiming", "mode" }));
}

TEST_F (LineArrayState, ACurledArrayHasItsLimitsInOrder)
{
    // Fifty-one modules at 6 degrees curl up until the centre of gravity lies
    // above the frame; the end holes' angles then come out the other way
    // round.
    ASSERT_TRUE (array.setRiggingMode (2));
    ASSERT_TRUE (array.setNumberOfModules (51));

    for (int n = 2; n <= 51; ++n)
        ASSERT_TRUE (array.setSplayAngle (n, 6));

    ASSERT_GT (centreOfGravity (array).y, 0.0f);
    // With the centre of gravity above the frame, pick point 0 gives the larger angle, so the
    // minimum must come from pick point 31.
    ASSERT_GT (array.getAimingAngleForPickPoint (0), array.getAimingAngleForPickPoint (31));
    EXPECT_EQ (array.getMinAimingAngle(), array.getAimingAngleForPickPoint (31));
    EXPECT_EQ (array.getMaxAimingAngle(), array.getAimingAngleForPickPoint (0));

    for (float wanted : { -120.0f, -97.1f, 0.0f })
    {
        // After each wanted angle, a splay change and its undo make the array apply the limits
        // again.
        ASSERT_TRUE (array.setAimingAngle (wanted));
        ASSERT_TRUE (array.setSplayAngle (51, 8));
        ASSERT_TRUE (array.setSplayAngle (51, 6));
        EXPECT_GE (array.getModuleAngle (1), array.getMinAimingAngle()) << wanted;
        EXPECT_LE (array.getModuleAngle (1), array.getMaxAimingAngle()) << wanted;
    }
}

TEST_F (LineArrayState, GroundStackRemembersTheHangingAimingAngle)
{
    const auto hangingAiming = array.getModuleAngle (1);

    ASSERT_TRUE (array.setRiggingMode (4));
    EXPECT_EQ (array.getNumberOfModules(), 8);
    // Ground stack starts at its own remembered angle, 0 here, while the hanging angle is saved
    // for later.
    EXPECT_EQ (array.getModuleAngle (1), 0.0f);
    EXPECT_EQ (listener.take(), Events ({ "aiming", "mode" }));

    juce::XmlElement element ("LineArray");
    array.saveAttributes (element);
    EXPECT_EQ (element.getIntAttribute ("hangingModules"), -1);
    // The hanging angle is saved exactly, as the double of the float.
    EXPECT_EQ (element.getDoubleAttribute ("aimingAngleHanging"), static_cast<double> (hangingAiming));

    ASSERT_TRUE (array.setRiggingMode (1));
    // Leaving ground stack restores the hanging angle and its hole.
    EXPECT_EQ (array.getModuleAngle (1), hangingAiming);
    EXPECT_EQ (currentHole (array), 27);

    juce::XmlElement back ("LineArray");
    array.saveAttributes (back);
    EXPECT_EQ (back.getStringAttribute ("aimingAngleGround"), "0");
}

TEST_F (LineArrayState, TheSameAimingAngleOnTheOtherFrameTurnsTheFrame)
{
    // 0 degrees front-back is a frame angle of 10; the ground stack takes its
    // remembered 0 degrees as a frame angle of 0. The aiming angle reads the
    // same before and after, the frame angle does not.
    ASSERT_TRUE (array.setRiggingMode (2));
    ASSERT_TRUE (array.setAimingAngle (0.0f));
    // In front-back the frame angle is the aiming angle plus 10.
    EXPECT_EQ (array.getFrameAngle(), 10.0f);
    listener.take();

    ASSERT_TRUE (array.setRiggingMode (4));
    EXPECT_EQ (array.getModuleAngle (1), 0.0f);
    // In ground stack the frame angle equals the aiming angle.
    EXPECT_EQ (array.getFrameAngle(), 0.0f);
    EXPECT_EQ (listener.take(), Events ({ "aiming", "mode" }));

    ASSERT_TRUE (array.setRiggingMode (2));
    EXPECT_EQ (array.getModuleAngle (1), 0.0f);
    EXPECT_EQ (array.getFrameAngle(), 10.0f);
    EXPECT_EQ (listener.take(), Events ({ "aiming", "mode" }));
}

TEST_F (LineArrayState, GroundStackTakesAtMostEightModulesAndGivesThemBack)
{
    ASSERT_TRUE (array.setNumberOfModules (12));
    ASSERT_TRUE (array.setAimingAngle (array.getAimingAngleForPickPoint (0)));
    EXPECT_EQ (currentHole (array), 32);
    EXPECT_NEAR (array.getModuleAngle (1), 7.104f, 0.0005f);
    listener.take();

    ASSERT_TRUE (array.setRiggingMode (4));
    // The cut to eight modules is announced between two aiming notifications, all before the mode.
    EXPECT_EQ (listener.take(), Events ({ "aiming", "modules(8)", "aiming", "mode" }));
    EXPECT_EQ (array.getNumberOfModules(), 8);
    EXPECT_EQ (array.getModuleAngle (1), 0.0f);

    juce::XmlElement element ("LineArray");
    array.saveAttributes (element);
    // The count before ground stack is kept for restoring.
    EXPECT_EQ (element.getIntAttribute ("hangingModules"), 12);

    ASSERT_TRUE (array.setRiggingMode (1));
    EXPECT_EQ (array.getNumberOfModules(), 12);
    // Twelve modules and hole 32 come back together.
    EXPECT_EQ (currentHole (array), 32);
}

TEST_F (LineArrayState, NoModulesAndBack)
{
    ASSERT_TRUE (array.setNumberOfModules (0));
    // With no modules the module-1 query gives 0 and the frame angle is 0 + 10.
    EXPECT_EQ (array.getModuleAngle (1), 0.0f);
    // 35.4 is the frame's weight alone outside ground stack, as the thread test also uses.
    EXPECT_EQ (array.getCumulativeWeight (0), 35.4f);
    EXPECT_EQ (array.getFrameAngle(), 10.0f);
    EXPECT_EQ (array.getMaxRearLinkStress(), 0.0f);

    ASSERT_TRUE (array.setNumberOfModules (8));
    EXPECT_EQ (currentHole (array), 27);
    // The hole, not the angle, was kept: hole 27 gives -3.583992 again.
    EXPECT_NEAR (array.getModuleAngle (1), -3.583992f, 0.000002f);
}

TEST_F (LineArrayState, NotificationsRunFromTheLastListenerToTheFirst)
{
    std::vector<int> order;

    struct Tagged final : ILineArray::Listener
    {
        Tagged (std::vector<int>& o, int t)
            : order (o)
            , tag (t)
        {
        }
        void numberOfModulesChanged (int) override { order.push_back (tag); }
        void splayAnglesChanged() override {}
        void aimingAngleChanged() override {}
        void riggingModeChanged() override {}
        std::vector<int>& order;
        int tag;
    };

    Tagged first (order, 1), second (order, 2);
    array.getListeners().add (&first);
    array.getListeners().add (&second);
    // Adding first again adds no second entry, so each listener is called once.
    array.getListeners().add (&first);

    ASSERT_TRUE (array.setNumberOfModules (3));
    // Notifications run from the last listener added to the first.
    EXPECT_EQ (order, std::vector<int> ({ 2, 1 }));

    array.getListeners().remove (&first);
    order.clear();
    ASSERT_TRUE (array.setNumberOfModules (4));
    EXPECT_EQ (order, std::vector<int> ({ 2 }));
    // second is removed because these locals die before the fixture's array.
    array.getListeners().remove (&second);
}

TEST_F (LineArrayState, HitTestFindsFrameAndModules)
{
    const struct
    {
        float x, y;
        int item;
    } cases[] = { { -10, 0, 0 }, { -10, -6, 1 }, { -10, -20, 2 }, { -14, -30, 3 }, { -30, -60, 5 }, { 5, 5, -1 } };

    for (const auto& c : cases)
        EXPECT_EQ (array.hitTest ({ c.x, c.y }), c.item) << c.x << ", " << c.y;

    ASSERT_TRUE (array.setRiggingMode (4));
    // In ground stack the modules stand above the frame, at positive y.
    EXPECT_EQ (array.hitTest ({ -10.0f, 3.0f }), 0);
    EXPECT_EQ (array.hitTest ({ -10.0f, 12.0f }), 1);
    EXPECT_EQ (array.hitTest ({ 5.0f, -5.0f }), -1);
}

TEST_F (LineArrayState, OutOfRangeQueriesLeaveOutputsAlone)
{
    const Geometry::Vector marker (1.0f, 2.0f, 3.0f);
    const juce::Rectangle<float> markerBounds (1.0f, 2.0f, 3.0f, 4.0f);

    auto bounds = markerBounds;
    // 9 is past the count of 8 and -1 is below any item; bounds must stay untouched.
    array.getItemBounds (9, bounds);
    EXPECT_EQ (bounds, markerBounds);
    array.getItemBounds (-1, bounds);
    EXPECT_EQ (bounds, markerBounds);
    array.getItemBounds (0, bounds);
    EXPECT_EQ (bounds, juce::Rectangle<float> (-21.06f, -1.95f, 21.72f, 3.75f));

    // Modules are numbered from 1, so 0 is out of range here as well as 9 and -1.
    for (int module : { 0, 9, -1 })
    {
        auto f = marker, b = marker, v = marker;
        array.getLinkForces (module, f, b);
        EXPECT_EQ (f, marker);
        EXPECT_EQ (b, marker);
        array.getNextModuleOffset (module, v);
        array.getGroundStackOffset (module, v);
        array.getRearLinkPin (module, v, false);
        array.getRearLinkLowerPin (module, v);
        EXPECT_EQ (v, marker);
        EXPECT_EQ (array.getModuleAngle (module), 0.0f);
        EXPECT_EQ (array.getSplayAngle (module), 0);
        EXPECT_EQ (array.getModuleAngleOffset (module), 0.0f);
        EXPECT_TRUE (array.getAllowedSplayAngles (module).isEmpty());
    }

    // Index 0 is the whole array's weight; -1 and 9 give 0.
    EXPECT_EQ (array.getCumulativeWeight (-1), 0.0f);
    EXPECT_EQ (array.getCumulativeWeight (9), 0.0f);
}

TEST_F (LineArrayState, GroundStackGeometry)
{
    ASSERT_TRUE (array.setRiggingMode (4));
    Geometry::Vector v;

    array.getNextModuleOffset (2, v);
    EXPECT_EQ (v, Geometry::Vector (2.305f, 13.0733f, 0.0f));
    array.getGroundStackOffset (2, v);
    // The ground-stack offset is the exact negation of the next-module offset.
    EXPECT_EQ (v, Geometry::Vector (-2.305f, -13.0733f, 0.0f));
    array.getRearLinkPin (2, v, false);
    EXPECT_EQ (v, Geometry::Vector (-8.509029f, 3.097033f, 0.0f));
    array.getRearLinkPin (2, v, true);
    // With the flag set the rear pin lies on the x axis.
    EXPECT_EQ (v, Geometry::Vector (-9.055118f, 0.0f, 0.0f));
    array.getFrameAttachPoint (v);
    EXPECT_EQ (v, Geometry::Vector (-0.556102f, 5.866496f, 0.0f));
    // Ground-stack limits are symmetric at ±5.8, unlike the hanging ones.
    EXPECT_EQ (array.getMinAimingAngle(), -5.8f);
    EXPECT_EQ (array.getMaxAimingAngle(), 5.8f);
}
