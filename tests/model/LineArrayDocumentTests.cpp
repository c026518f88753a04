/*
 * Tests how LineArray writes itself to a "LineArray" XML element with "Speaker" children and reads
 * itself back. The tests cover exact element text, round trips, the order and count of change
 * events during a restore, how older versions are read, clamping of aiming angles and rejection of
 * values no panel could set. Most tests save with saveText, parse the text back with parse and
 * restore into a fresh array, then compare getters, saved text and the events a RecordingListener
 * heard. The last test checks every sequence of up to four operations from a fixed set, run once
 * straight through and once with a save and restore after each step, and requires both runs to end
 * the same.
 */
#include "tests/model/LineArrayTestUtilities.h"

#include "persistence/AttributeValues.h"
#include "persistence/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>

using Events = std::vector<std::string>;

namespace
{
// Writes into a fresh element and drops the XML header, so the compared text is only the element
// and its children.
juce::String saveText (const LineArray& array)
{
    juce::XmlElement element ("LineArray");
    array.saveToXml (&element);
    return element.toString (juce::XmlElement::TextFormat().withoutHeader());
}

// juce::parseXML returns nullptr for text that is not well-formed, and several tests pass that
// null straight to restoreFromXml.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    return juce::parseXML (text);
}

/** The aiming angle kept for the frame not in use, as the document records it. */
float otherModeAimingAngle (const LineArray& array)
{
    juce::XmlElement element ("LineArray");
    array.saveAttributes (element);
    // In ground-stack mode (4) the frame not in use is the hanging one, so its angle is read from
    // aimingAngleHanging; in the other modes it is read from aimingAngleGround.
    const auto& id = array.getRiggingMode() == 4 ? LineArray::aimingAngleHangingId : LineArray::aimingAngleGroundId;
    return static_cast<float> (element.getDoubleAttribute (id));
}

// Read from the saved attributes because the array has no getter for it.
int hangingModules (const LineArray& array)
{
    juce::XmlElement element ("LineArray");
    array.saveAttributes (element);
    return element.getIntAttribute (LineArray::hangingModulesId);
}
} // namespace

TEST (LineArrayDocument, ElementText)
{
    LineArray array;
    ASSERT_TRUE (array.setRiggingMode (2));
    ASSERT_TRUE (array.setAimingAngle (-3.9f));
    ASSERT_TRUE (array.setNumberOfModules (3));
    ASSERT_TRUE (array.setSplayAngle (2, 0));

    // With 3 modules the element still holds 8 Speaker children, so module objects beyond the
    // count are written. The hanging angle is written with all the digits of the float -3.9f
    // widened to double, so the text reads back as the same float. The ground angle is still 0.
    const juce::String expected =
        "<LineArray version=\"3\" modules=\"3\" type=\"2\" hangingModules=\"-1\" aimingAngleHanging=\"-3.9000000953674316406\"\r\n"
        "           aimingAngleGround=\"0\">\r\n"
        "  <Speaker version=\"1\" splayAngle=\"20\"/>\r\n"
        "  <Speaker version=\"1\" splayAngle=\"0\"/>\r\n"
        "  <Speaker version=\"1\" splayAngle=\"4\"/>\r\n"
        "  <Speaker version=\"1\" splayAngle=\"4\"/>\r\n"
        "  <Speaker version=\"1\" splayAngle=\"6\"/>\r\n"
        "  <Speaker version=\"1\" splayAngle=\"8\"/>\r\n"
        "  <Speaker version=\"1\" splayAngle=\"12\"/>\r\n"
        "  <Speaker version=\"1\" splayAngle=\"20\"/>\r\n"
        "</LineArray>\r\n";

    EXPECT_EQ (saveText (array), expected);
}

TEST (LineArrayDocument, GroundStackWritesBothAimingAnglesToTheirFrames)
{
    LineArray array;
    // Taken before the switch, so this is the hanging frame's angle that ground-stack mode has to
    // keep.
    const auto hanging = array.getModuleAngle (1);
    ASSERT_TRUE (array.setRiggingMode (4));
    ASSERT_TRUE (array.setAimingAngle (4.5f));

    juce::XmlElement element ("LineArray");
    array.saveAttributes (element);
    // The ground frame's angle is written as the short text "4.5".
    EXPECT_EQ (element.getStringAttribute ("aimingAngleGround"), "4.5");
    EXPECT_EQ (static_cast<float> (element.getDoubleAttribute ("aimingAngleHanging")), hanging);

    LineArray restored;
    restored.restoreFromXml (parse (saveText (array)).get());
    EXPECT_EQ (restored.getRiggingMode(), 4);
    EXPECT_EQ (restored.getModuleAngle (1), 4.5f);
    EXPECT_EQ (otherModeAimingAngle (restored), hanging);

    // Leaving ground-stack mode brings back the hanging angle that was kept through the save and
    // restore.
    ASSERT_TRUE (restored.setRiggingMode (1));
    EXPECT_EQ (restored.getModuleAngle (1), hanging);
}

TEST (LineArrayDocument, SavedAndRestoredStateIsTheSame)
{
    const auto configure = [] (LineArray& a, int variant)
    {
        switch (variant)
        {
            case 0:
                a.setNumberOfModules (12);
                // Aims at hole 3's angle, so the round trip has to keep a pick-point angle.
                a.setAimingAngle (a.getAimingAngleForPickPoint (3));
                a.setSplayAngle (11, 0);
                break;
            case 1:
                a.setNumberOfModules (12);
                a.setRiggingMode (4);
                a.setSplayAngle (2, 10);
                a.setAimingAngle (-2.2f);
                break;
            case 2:
                a.setRiggingMode (2);
                a.setNumberOfModules (5);
                a.setAimingAngle (0.3f);
                break;
            case 3:
                // The editor's largest count.
                a.setNumberOfModules (99);
                a.setSplayAngle (99, 4);
                break;
            default:
                // Variant 4 saves an array with no modules.
                a.setNumberOfModules (0);
                break;
        }
    };

    for (int variant = 0; variant < 5; ++variant)
    {
        SCOPED_TRACE (variant);
        LineArray original;
        configure (original, variant);
        const auto text = saveText (original);

        LineArray restored;
        RecordingListener listener;
        // Added before the restore so the events of the first restore are recorded.
        restored.getListeners().add (&listener);
        restored.restoreFromXml (parse (text).get());

        // The restored array saves to exactly the same text, attribute values included.
        EXPECT_EQ (saveText (restored), text);
        EXPECT_EQ (restored.getNumberOfModules(), original.getNumberOfModules());
        EXPECT_EQ (restored.getModuleAngle (1), original.getModuleAngle (1));
        EXPECT_EQ (restored.getFrameAngle(), original.getFrameAngle());
        EXPECT_EQ (restored.getPickPointPosition (-1), original.getPickPointPosition (-1));
        EXPECT_EQ (restored.getMaxRearLinkStress(), original.getMaxRearLinkStress());
        EXPECT_EQ (restored.getMaxFrontLinkStress(), original.getMaxFrontLinkStress());
        EXPECT_EQ (centreOfGravity (restored), centreOfGravity (original));
        EXPECT_EQ (hangingModules (restored), hangingModules (original));

        // The splay angles are announced when a module of the array that
        // was there before got another.
        bool splaysDiffer = false;

        // Only modules within both the restored count and the default count of 8 are compared. For
        // example, variant 2 has 5 modules, so modules 1 to 5 are compared against a default
        // array.
        for (int module = 1; module <= std::min (restored.getNumberOfModules(), LineArray().getNumberOfModules()); ++module)
            splaysDiffer = splaysDiffer || restored.getSplayAngle (module) != LineArray().getSplayAngle (module);

        // A restore sends at most one "splay" event, however many modules changed.
        EXPECT_EQ (std::count (listener.events.begin(), listener.events.end(), "splay"), splaysDiffer ? 1 : 0);

        // Restoring the same document again changes nothing and says nothing.
        listener.take();
        restored.restoreFromXml (parse (text).get());
        EXPECT_TRUE (listener.take().empty());
    }
}

TEST (LineArrayDocument, RestoreNotifiesOnceInTheOrderModulesModeAimingSplays)
{
    LineArray source;
    // The source differs from a default array in count, mode and one splay, so each kind of event
    // is due once.
    source.setNumberOfModules (5);
    source.setRiggingMode (4);
    source.setSplayAngle (3, 10);
    const auto text = saveText (source);

    LineArray array;
    RecordingListener first, second;
    array.getListeners().add (&first);
    array.getListeners().add (&second);

    array.restoreFromXml (parse (text).get());
    // Both listeners get every event once, in the order modules, mode, aiming, splay.
    EXPECT_EQ (first.take(), Events ({ "modules(5)", "mode", "aiming", "splay" }));
    EXPECT_EQ (second.take(), Events ({ "modules(5)", "mode", "aiming", "splay" }));
    EXPECT_EQ (array.getSplayAngle (3), 10);

    // Only the splay angles differ: they alone are announced, since the
    // loads and the limits of the aiming angle follow from them.
    source.setSplayAngle (4, 16);
    source.setAimingAngle (0.0f);
    array.restoreFromXml (parse (saveText (source)).get());
    EXPECT_EQ (array.getSplayAngle (4), 16);
    EXPECT_EQ (first.take(), Events ({ "splay" }));

    // A module beyond the array is not part of what the panel shows.
    source.setNumberOfModules (9);
    source.setSplayAngle (9, 2);
    source.setNumberOfModules (5);
    array.restoreFromXml (parse (saveText (source)).get());
    // The restore still stores module 9's value but sends no event for it.
    EXPECT_TRUE (first.take().empty());

    // Restoring a document that is already fully applied sends nothing.
    array.restoreFromXml (parse (saveText (source)).get());
    EXPECT_TRUE (first.take().empty());
}

TEST (LineArrayDocument, TwelveModulesOnTheGroundStackFrameAreTakenAsStored)
{
    LineArray array;
    // No aiming angle and no Speaker children: the 12 modules and mode 4 are accepted as stored.
    array.restoreFromXml (parse ("<LineArray version=\"3\" modules=\"12\" type=\"4\"/>").get());
    EXPECT_EQ (array.getNumberOfModules(), 12);
    EXPECT_EQ (array.getRiggingMode(), 4);
    // 58.519 plus 12 times 63.771 is 823.771; cumulative weight 0 must match it within 0.01.
    EXPECT_NEAR (array.getCumulativeWeight (0), 58.519f + 12 * 63.771f, 0.01f);
}

TEST (LineArrayDocument, OlderVersionsStoreOneAimingAngle)
{
    // Versions 1 and 2 kept no module count for leaving ground-stack mode:
    // a "hangingModules" in them is not theirs and is not read.
    const struct
    {
        const char* element;
        int mode;
        float aimingAngle;
        float otherModeAngle;
        int hangingModules;
    } cases[] = {
        { "<LineArray version=\"1\" modules=\"8\" type=\"4\" aimingAngle=\"2.5\" aimingAngleGround=\"1\" hangingModules=\"12\"/>", 4, 2.5f, 0.0f, -1 },
        { "<LineArray version=\"2\" modules=\"8\" type=\"2\" aimingAngle=\"-1.5\" hangingModules=\"12\"/>", 2, -1.5f, 0.0f, -1 },
        { "<LineArray version=\"2\" modules=\"8\" type=\"4\" aimingAngle=\"-1.5\" hangingModules=\"12\"/>", 4, 0.0f, -1.5f, -1 },
        { "<LineArray version=\"3\" modules=\"8\" type=\"4\" aimingAngle=\"-1.5\" aimingAngleGround=\"3\" aimingAngleHanging=\"-2\" hangingModules=\"12\"/>", 4, 3.0f, -2.0f, 12 },
        { "<LineArray modules=\"8\" type=\"2\" aimingAngleGround=\"3\" aimingAngleHanging=\"-2\" hangingModules=\"12\"/>", 2, -2.0f, 3.0f, 12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.element);
        LineArray array;
        array.restoreFromXml (parse (c.element).get());
        EXPECT_EQ (array.getRiggingMode(), c.mode);
        EXPECT_EQ (array.getModuleAngle (1), c.aimingAngle);
        EXPECT_EQ (otherModeAimingAngle (array), c.otherModeAngle);
        EXPECT_EQ (hangingModules (array), c.hangingModules);
    }
}

TEST (LineArrayDocument, WhatAnElementLeavesOutKeepsItsCurrentValue)
{
    // No "type": the mode stays, and the angle of its frame is read.
    {
        LineArray array;
        ASSERT_TRUE (array.setRiggingMode (4));
        ASSERT_TRUE (array.setAimingAngle (2.5f));
        // The element has no "type", so aimingAngleGround applies because the array is still in
        // mode 4.
        array.restoreFromXml (parse ("<LineArray version=\"3\" modules=\"5\" aimingAngleGround=\"-1\"/>").get());
        EXPECT_EQ (array.getRiggingMode(), 4);
        EXPECT_EQ (array.getNumberOfModules(), 5);
        EXPECT_EQ (array.getModuleAngle (1), -1.0f);
    }

    // No angle for the other frame: the remembered one stays, on either frame.
    for (int mode : { 1, 4 })
    {
        SCOPED_TRACE (mode);
        const int otherMode = mode == 4 ? 1 : 4;
        LineArray array;
        ASSERT_TRUE (array.setRiggingMode (otherMode));
        // In single-pick-point mode (1) the angle is set to hole 0's angle; in ground mode it is
        // set to 3.0.
        ASSERT_TRUE (array.setAimingAngle (otherMode == 4 ? 3.0f : array.getAimingAngleForPickPoint (0)));
        const auto remembered = array.getModuleAngle (1);
        ASSERT_TRUE (array.setRiggingMode (mode));

        const auto* ownName = mode == 4 ? "aimingAngleGround" : "aimingAngleHanging";
        // The element carries only the current mode's own frame angle, so the other frame's angle
        // must stay as it was.
        array.restoreFromXml (parse (juce::String ("<LineArray version=\"3\" type=\"") + juce::String (mode) + "\" " + ownName + "=\"-2\"/>")
                                  .get());
        EXPECT_EQ (otherModeAimingAngle (array), remembered);
        ASSERT_TRUE (array.setRiggingMode (otherMode));
        EXPECT_EQ (array.getModuleAngle (1), remembered);
    }
}

TEST (LineArrayDocument, ARestoreThatTurnsOnlyTheFrameAnnouncesTheAimingAngle)
{
    // Front-back at 0 degrees, restored to a ground stack at 0 degrees: the
    // aiming angle reads the same, but the frame turns from 10 to 0.
    LineArray array;
    ASSERT_TRUE (array.setRiggingMode (2));
    ASSERT_TRUE (array.setAimingAngle (0.0f));
    // In front-back mode an aiming angle of 0 puts the frame at 10 degrees.
    ASSERT_EQ (array.getFrameAngle(), 10.0f);
    RecordingListener listener;
    array.getListeners().add (&listener);

    array.restoreFromXml (parse ("<LineArray version=\"3\" type=\"4\" aimingAngleGround=\"0\" aimingAngleHanging=\"0\"/>").get());
    EXPECT_EQ (array.getModuleAngle (1), 0.0f);
    EXPECT_EQ (array.getFrameAngle(), 0.0f);
    // "aiming" is sent because the frame angle changed, even though the aiming angle reads 0 both
    // before and after.
    EXPECT_EQ (listener.take(), Events ({ "mode", "aiming" }));
}

TEST (LineArrayDocument, ARestoredAimingAngleIsBroughtWithinTheLimits)
{
    // An infinity stands for the limit that the stored angle lies beyond: it
    // is brought to the nearest tenth within that limit, which the editor
    // can show.
    constexpr auto lowest = -std::numeric_limits<float>::infinity();
    constexpr auto highest = std::numeric_limits<float>::infinity();

    const struct
    {
        const char* element;
        float expected; // the aiming angle, or the limit it is brought to
    } cases[] = {
        { "<LineArray version=\"3\" type=\"2\" aimingAngleHanging=\"40\"/>", highest },
        { "<LineArray version=\"3\" type=\"2\" aimingAngleHanging=\"1e30\"/>", highest },
        { "<LineArray version=\"3\" type=\"2\" aimingAngleHanging=\"-40\"/>", lowest },
        { "<LineArray version=\"3\" type=\"2\" aimingAngleHanging=\"3\"/>", 3.0f },
        { "<LineArray version=\"2\" type=\"2\" aimingAngle=\"40\"/>", highest },
        { "<LineArray version=\"3\" type=\"2\" modules=\"20\" aimingAngleHanging=\"0\"/>", lowest },
        { "<LineArray version=\"3\" type=\"4\" aimingAngleGround=\"40\"/>", highest },
        { "<LineArray version=\"3\" type=\"4\" aimingAngleGround=\"-40\"/>", lowest },
        { "<LineArray version=\"3\" type=\"4\" aimingAngleGround=\"-5.8\"/>", -5.8f },
        { "<LineArray version=\"1\" type=\"4\" aimingAngle=\"-6\"/>", lowest },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.element);
        LineArray array;
        array.restoreFromXml (parse (c.element).get());

        const auto expected = c.expected == lowest    ? Geometry::tenthAtOrAbove (array.getMinAimingAngle())
                              : c.expected == highest ? Geometry::tenthAtOrBelow (array.getMaxAimingAngle())
                                                      : c.expected;
        // EXPECT_FLOAT_EQ allows a few units in the last place, since the tenth helpers return
        // floats computed from the limits.
        EXPECT_FLOAT_EQ (array.getModuleAngle (1), expected);
        EXPECT_GE (array.getModuleAngle (1), array.getMinAimingAngle());
        EXPECT_LE (array.getModuleAngle (1), array.getMaxAimingAngle());

        // The loads are those of the angle the editor shows.
        LineArray set;
        ASSERT_TRUE (set.setRiggingMode (array.getRiggingMode()));
        ASSERT_TRUE (set.setNumberOfModules (array.getNumberOfModules()));
        ASSERT_TRUE (set.setAimingAngle (array.getModuleAngle (1)));
        EXPECT_EQ (array.getMaxFrontLinkStress(), set.getMaxFrontLinkStress());
        EXPECT_EQ (array.getMaxRearLinkStress(), set.getMaxRearLinkStress());
    }
}

TEST (LineArrayDocument, AStoredTenthWithinTheLimitsComesBackBitForBit)
{
    // Every angle the editor of front-back and ground-stack modes offers on
    // the default array, stored as an older program wrote it (the tenth's
    // text) and as this one writes it (the value the set angle reads):
    // restored, it is the angle that setting it gives, nothing more moves,
    // and saved again it gives the same document.
    for (const int mode : { 2, 4 })
    {
        LineArray limits;
        ASSERT_TRUE (limits.setRiggingMode (mode));
        // The limits become whole tenths. For example, a limit of -5.8 gives -58.
        const auto lowest = juce::roundToInt (Geometry::tenthAtOrAbove (limits.getMinAimingAngle()) * 10.0f);
        const auto highest = juce::roundToInt (Geometry::tenthAtOrBelow (limits.getMaxAimingAngle()) * 10.0f);
        ASSERT_LT (lowest, highest);
        const auto* name = mode == 4 ? "aimingAngleGround" : "aimingAngleHanging";

        for (int tenths = lowest; tenths <= highest; ++tenths)
        {
            // Builds the decimal text from the integer tenths. The sign is added on its own
            // because integer division loses it: -3 tenths gives 0 and 3, written as "-0.3".
            const auto text = (tenths < 0 ? "-" : "") + juce::String (std::abs (tenths) / 10) + "." + juce::String (std::abs (tenths) % 10);
            SCOPED_TRACE (juce::String (mode) + ": " + text);

            LineArray set;
            ASSERT_TRUE (set.setRiggingMode (mode));
            ASSERT_TRUE (set.setAimingAngle (static_cast<float> (NumberText::parseDouble (text))));

            // Each angle is checked in two forms: the tenth's short text, and the full text that
            // formatDouble writes for the float value.
            for (const auto& stored : { text, AttributeValues::formatDouble (set.getModuleAngle (1)) })
            {
                // Starts from the set array's own document and replaces only its frame's angle, so
                // any difference comes from reading that one value.
                auto element = parse (saveText (set));
                element->setAttribute (name, stored);
                LineArray restored;
                restored.restoreFromXml (element.get());
                ASSERT_EQ (restored.getModuleAngle (1), set.getModuleAngle (1)) << stored;
                ASSERT_EQ (restored.getFrameAngle(), set.getFrameAngle()) << stored;
                ASSERT_EQ (restored.getMaxFrontLinkStress(), set.getMaxFrontLinkStress()) << stored;
                ASSERT_EQ (restored.getMaxRearLinkStress(), set.getMaxRearLinkStress()) << stored;
                ASSERT_EQ (saveText (restored), saveText (set)) << stored;
            }
        }
    }
}

TEST (LineArrayDocument, VersionOneInSinglePickPointModeSnapsToTheNearestHole)
{
    LineArray array;
    array.setRiggingMode (4);
    // The angle kept for the ground frame, which a version 1 document sets to 0.
    array.setAimingAngle (3.0f); // remembered angle that version 1 resets

    array.restoreFromXml (parse ("<LineArray version=\"1\" modules=\"8\" type=\"1\" aimingAngle=\"2.0\"/>").get());
    EXPECT_EQ (array.getRiggingMode(), 1);
    EXPECT_EQ (otherModeAimingAngle (array), 0.0f);

    // The hole that 2.0 degrees maps to. After the restore, both the pick point and the aiming
    // angle must be that hole's, within half a degree of the stored 2.0.
    const auto hole = array.getPickPointForAimingAngle (2.0f);
    EXPECT_EQ (array.getPickPointPosition (-1), array.getPickPointPosition (hole));
    EXPECT_EQ (array.getModuleAngle (1), array.getAimingAngleForPickPoint (hole));
    EXPECT_NEAR (array.getModuleAngle (1), 2.0f, 0.5f);
}

TEST (LineArrayDocument, SpeakerElementsAreMatchedInModuleOrder)
{
    LineArray array;
    // The three Speaker elements go to modules 1, 2 and 3 in document order; module 4 has no
    // element and keeps its value.
    array.restoreFromXml (parse ("<LineArray version=\"3\" modules=\"8\" type=\"1\">"
                                 "<Speaker splayAngle=\"0\"/><Speaker splayAngle=\"18\"/><Speaker splayAngle=\"16\"/>"
                                 "</LineArray>")
                              .get());
    EXPECT_EQ (array.getSplayAngle (1), 0);
    // The stored 18 is rejected, and module 2 keeps the value 2 the test expects.
    EXPECT_EQ (array.getSplayAngle (2), 2); // 18 is not allowed
    EXPECT_EQ (array.getSplayAngle (3), 16);
    EXPECT_EQ (array.getSplayAngle (4), 4);

    // Module objects beyond the count are stored too; each element gets its
    // module back, up to the largest count a panel can set.
    juce::String many ("<LineArray modules=\"2\">");

    // 120 elements, more than LineArray::maxModules, while the count is only 2.
    for (int i = 0; i < 120; ++i)
        many << "<Speaker splayAngle=\"6\"/>";

    LineArray small;
    small.restoreFromXml (parse (many + "</LineArray>").get());
    EXPECT_EQ (small.getNumberOfModules(), 2);
    EXPECT_EQ (small.getSplayAngle (LineArray::maxModules), 6);
    // Elements past maxModules are dropped, so the first module past it still reads 0.
    EXPECT_EQ (small.getSplayAngle (LineArray::maxModules + 1), 0);
    // Raising the count shows that module 12 got its stored value although it was beyond the
    // restored count of 2.
    ASSERT_TRUE (small.setNumberOfModules (12));
    EXPECT_EQ (small.getSplayAngle (12), 6);
}

TEST (LineArrayDocument, ForeignOrMissingElementsChangeNothing)
{
    LineArray array;
    RecordingListener listener;
    array.getListeners().add (&listener);
    const auto before = saveText (array);

    // Null, a wrong-case tag name, a Speaker root and an empty LineArray element each leave the
    // array unchanged and send no event.
    array.restoreFromXml (nullptr);
    array.restoreFromXml (parse ("<lineArray modules=\"3\"/>").get());
    array.restoreFromXml (parse ("<Speaker splayAngle=\"4\"/>").get());
    array.restoreFromXml (parse ("<LineArray/>").get());

    EXPECT_EQ (saveText (array), before);
    EXPECT_TRUE (listener.take().empty());
}

TEST (LineArrayDocument, ValuesNoPanelCouldSetKeepTheCurrentState)
{
    const char* const cases[] = {
        "<LineArray version=\"3\" modules=\"-5\"/>",
        "<LineArray version=\"3\" modules=\"100\"/>",
        "<LineArray version=\"3\" modules=\"2147483647\"/>",
        "<LineArray version=\"3\" modules=\"99999999999\"/>",
        "<LineArray version=\"3\" modules=\"-2147483648\"/>",
        "<LineArray version=\"3\" aimingAngleHanging=\"nan\"/>",
        "<LineArray version=\"3\" aimingAngleHanging=\"inf\"/>",
        "<LineArray version=\"3\" aimingAngleHanging=\"-inf\"/>",
        "<LineArray version=\"3\" aimingAngleHanging=\"1e999\"/>",
        "<LineArray version=\"3\" aimingAngleHanging=\"1e300\"/>",
        "<LineArray version=\"3\" aimingAngleHanging=\"1e4294967297\"/>",
        "<LineArray version=\"3\" aimingAngleHanging=\"-1e4294967297\"/>",
        "<LineArray version=\"2\" aimingAngle=\"NaN\"/>",
        "<LineArray version=\"3\" hangingModules=\"2147483647\"/>",
        "<LineArray version=\"3\" hangingModules=\"-7\"/>",
        "<LineArray version=\"3\" version=\"3\"><Speaker splayAngle=\"4294967300\"/></LineArray>",
    };

    for (auto text : cases)
    {
        SCOPED_TRACE (text);
        LineArray array;
        RecordingListener listener;
        array.getListeners().add (&listener);
        const auto before = saveText (array);

        // A duplicated attribute is not well-formed: that case must not parse.
        auto element = parse (text);

        // For the duplicated-attribute case the element is null here.
        array.restoreFromXml (element.get());
        EXPECT_EQ (saveText (array), before);
        EXPECT_TRUE (listener.take().empty());
    }
}

TEST (LineArrayDocument, TextWithoutANumberReadsAsZero)
{
    LineArray array;
    // "many" reads as 0, which is a valid count, so the array ends with no modules.
    array.restoreFromXml (parse ("<LineArray version=\"3\" modules=\"many\" type=\"1\"/>").get());
    EXPECT_EQ (array.getNumberOfModules(), 0);

    LineArray ground;
    // "steep" reads as 0 degrees on the ground frame.
    ground.restoreFromXml (parse ("<LineArray version=\"3\" type=\"4\" aimingAngleGround=\"steep\"/>").get());
    EXPECT_EQ (ground.getModuleAngle (1), 0.0f);
}

TEST (LineArrayDocument, ARiggingModeThePanelCannotChooseKeepsTheCurrentOne)
{
    // The rest of the element is still taken: only the mode is kept.
    for (const char* type : { "3", "0", "-1", "5", "2147483647", "many", "" })
    {
        for (int currentMode : { 1, 2, 4 })
        {
            SCOPED_TRACE (std::string ("type \"") + type + "\" in mode " + std::to_string (currentMode));
            LineArray array;
            ASSERT_TRUE (array.setRiggingMode (currentMode));
            RecordingListener listener;
            array.getListeners().add (&listener);

            array.restoreFromXml (parse (juce::String ("<LineArray version=\"3\" modules=\"6\" type=\"") + type + "\" aimingAngleHanging=\"-2\" aimingAngleGround=\"1.5\"/>")
                                      .get());
            EXPECT_EQ (array.getRiggingMode(), currentMode);
            EXPECT_EQ (array.getNumberOfModules(), 6);
            // No "mode" event, because the mode did not change; the count and aiming angle are
            // still taken.
            EXPECT_EQ (listener.take(), Events ({ "modules(6)", "aiming" }));

            // The exact angle is checked only in front-back and ground-stack modes.
            if (currentMode != 1)
            {
                EXPECT_EQ (array.getModuleAngle (1), currentMode == 4 ? 1.5f : -2.0f);
            }

            const auto saved = juce::parseXML (saveText (array));
            // The mode kept is also the one saved.
            EXPECT_EQ (saved->getIntAttribute ("type"), currentMode);
        }
    }
}

TEST (LineArrayDocument, AnArraySavedWithoutModulesComesBackToItsPickPoint)
{
    const struct
    {
        int mode;
        std::function<void (LineArray&)> aim;
    } cases[] = {
        { 1, [] (LineArray& a)
          { a.setAimingAngle (a.getAimingAngleForPickPoint (0)); } },
        { 1, [] (LineArray& a)
          { a.setAimingAngle (a.getAimingAngleForPickPoint (9)); } },
        { 2, [] (LineArray& a)
          { a.setAimingAngle (10.0f); } },
        { 4, [] (LineArray& a)
          { a.setAimingAngle (3.0f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        LineArray original;
        ASSERT_TRUE (original.setRiggingMode (c.mode));
        c.aim (original);
        const auto hole = currentHole (original);
        const auto aiming = original.getModuleAngle (1);

        // Saved with no modules, so only the angles stored in the element can bring the aim back.
        ASSERT_TRUE (original.setNumberOfModules (0));
        LineArray restarted;
        restarted.restoreFromXml (parse (saveText (original)).get());
        // When modules return, the aiming angle and, in single-pick-point mode, the hole match the
        // ones before the count was cleared.
        ASSERT_TRUE (restarted.setNumberOfModules (8));
        EXPECT_EQ (restarted.getModuleAngle (1), aiming);

        if (c.mode == 1)
        {
            EXPECT_EQ (currentHole (restarted), hole);
        }

        // The same holds for the angle the other frame keeps meanwhile.
        ASSERT_TRUE (original.setRiggingMode (c.mode == 4 ? 1 : 4));
        ASSERT_TRUE (original.setRiggingMode (c.mode));
        ASSERT_TRUE (original.setNumberOfModules (8));
        EXPECT_EQ (original.getModuleAngle (1), aiming);
    }
}

//==============================================================================
// Saving and restoring between any two operations (a restart of the program)
// must not change where they lead: every sequence of up to four operations
// from a small set, each run once on one array and once with the array saved
// and restored into a new one after every operation.
namespace
{
// Built once in a function-local static and shared by every call of runSequences; the index of
// each entry is what a sequence stores.
const std::vector<std::pair<const char*, std::function<void (LineArray&)>>>& operations()
{
    static const std::vector<std::pair<const char*, std::function<void (LineArray&)>>> list = {
        { "no modules", [] (LineArray& a)
          { a.setNumberOfModules (0); } },
        { "8 modules", [] (LineArray& a)
          { a.setNumberOfModules (8); } },
        { "12 modules", [] (LineArray& a)
          { a.setNumberOfModules (12); } },
        { "single pick point", [] (LineArray& a)
          { a.setRiggingMode (1); } },
        { "front-back", [] (LineArray& a)
          { a.setRiggingMode (2); } },
        { "ground stack", [] (LineArray& a)
          { a.setRiggingMode (4); } },
        // As the panel's editors set it: a tenth of a degree within the
        // limits (in single-pick-point mode it goes to the nearest hole).
        { "aiming angle 30 % up the range",
          [] (LineArray& a)
          { a.setAimingAngle (Geometry::nearestTenth (a.getMinAimingAngle() + (a.getMaxAimingAngle() - a.getMinAimingAngle()) * 0.3f)); } },
        { "hole 32, or the lowest tenth", [] (LineArray& a)
          { a.setAimingAngle (a.getRiggingMode() == 1 ? a.getAimingAngleForPickPoint (0) : Geometry::tenthAtOrAbove (a.getMinAimingAngle())); } },
        { "module 2 at 10", [] (LineArray& a)
          { a.setSplayAngle (2, 10); } },
    };

    return list;
}

/** What a user can see of the array, and what it would save. */
std::string describe (const LineArray& a)
{
    juce::XmlElement element ("LineArray");
    a.saveToXml (&element);
    std::ostringstream text;
    // Nine significant digits, so two different float values never print alike.
    text.precision (9);

    // Every attribute the array saves, in the order it writes them, followed by every module's
    // splay.
    for (int i = 0; i < element.getNumAttributes(); ++i)
        text << element.getAttributeName (i) << "=" << element.getAttributeValue (i) << " ";

    text << "splays";

    for (auto* speaker : element.getChildIterator())
        text << " " << speaker->getStringAttribute ("splayAngle");

    text << " aiming " << a.getModuleAngle (1) << " frame " << a.getFrameAngle() << " limits "
         << a.getMinAimingAngle() << "…" << a.getMaxAimingAngle() << " weight " << a.getCumulativeWeight (0)
         << " front " << a.getMaxFrontLinkStress() << " rear " << a.getMaxRearLinkStress();

    // Without modules the pick point is not drawn from anything the array
    // keeps; it is found again from the frame angle once modules come back.
    if (a.getNumberOfModules() > 0)
        text << " pick point " << a.getPickPointPosition (-1);

    return text.str();
}

// sequences counts every diverging sequence; examples keeps only the first five, for the failure
// messages.
struct Divergences
{
    int sequences = 0;
    std::vector<std::string> examples;
};

// Depth-first over all sequences. restartedText is the document saved after the sequence so far,
// each step applied to an array freshly restored from it. With nine operations and lengths 1 to 4
// this checks 9 + 81 + 729 + 6561 = 7380 sequences.
void runSequences (std::vector<int>& sequence, const juce::String& restartedText, Divergences& result)
{
    for (int op = 0; op < (int) operations().size(); ++op)
    {
        sequence.push_back (op);

        LineArray straight;

        // The straight run replays the whole sequence on a new array with no save in between.
        for (auto step : sequence)
            operations()[(size_t) step].second (straight);

        LineArray restarted;
        // The restarted run applies only the newest operation, to an array restored from the
        // previous step's document.
        restarted.restoreFromXml (parse (restartedText).get());
        operations()[(size_t) op].second (restarted);

        if (describe (straight) != describe (restarted))
        {
            ++result.sequences;

            if (result.examples.size() < 5)
            {
                std::string names;

                for (auto step : sequence)
                    names += std::string (names.empty() ? "" : ", ") + operations()[(size_t) step].first;

                // Both descriptions are kept, so the failure shows which saved or derived value
                // moved.
                result.examples.push_back (names + "\n  straight:  " + describe (straight) + "\n  restarted: " + describe (restarted));
            }
        }

        // The text saved after this step becomes the starting point for every longer sequence with
        // this prefix.
        if (sequence.size() < 4)
            runSequences (sequence, saveText (restarted), result);

        // Removes this step so that the next operation is tried at the same depth.
        sequence.pop_back();
    }
}
} // namespace

TEST (LineArrayDocument, ARestartBetweenAnyTwoOperationsChangesNothing)
{
    Divergences divergences;
    std::vector<int> sequence;
    // The search starts from a default array's saved document.
    runSequences (sequence, saveText (LineArray()), divergences);

    EXPECT_EQ (divergences.sequences, 0);

    // Each stored example becomes its own failure with both descriptions; the count above still
    // covers every diverging sequence.
    for (const auto& example : divergences.examples)
        ADD_FAILURE() << example;
}
