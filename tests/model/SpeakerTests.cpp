#include "model/FrameAssembly.h"
#include "model/Speaker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
void expectVector (const Geometry::Vector& actual, float x, float y, float tolerance = 1.0e-5f)
{
    EXPECT_NEAR (actual.x, x, tolerance);
    EXPECT_NEAR (actual.y, y, tolerance);
    EXPECT_EQ (actual.z, 0.0f);
}
} // namespace

TEST (Speaker, starts_at_twenty_and_takes_only_allowed_angles)
{
    Speaker speaker;
    EXPECT_EQ (speaker.getSplayAngle(), 20);

    for (int refused : { 18, -2, 1, 22, 100 })
    {
        EXPECT_FALSE (speaker.setSplayAngle (refused)) << refused;
        EXPECT_EQ (speaker.getSplayAngle(), 20);
    }

    EXPECT_TRUE (speaker.setSplayAngle (16));
    EXPECT_EQ (speaker.getSplayAngle(), 16);
    EXPECT_TRUE (speaker.setSplayAngle (16));
}

TEST (Speaker, allowed_angles_are_a_copy_in_ascending_order)
{
    Speaker speaker;
    auto allowed = speaker.getAllowedSplayAngles();
    EXPECT_EQ (allowed, juce::Array<int> ({ 0, 2, 4, 6, 8, 10, 12, 14, 16, 20 }));

    allowed.add (18);
    EXPECT_FALSE (speaker.setSplayAngle (18));
    EXPECT_EQ (speaker.getAllowedSplayAngles().size(), 10);
}

TEST (Speaker, constants_and_rotated_points)
{
    Speaker speaker;
    Geometry::Vector v;

    EXPECT_EQ (speaker.getWeight(), 63.771f);
    EXPECT_EQ (speaker.getAngleOffset(), -10.0f);

    speaker.getCentreOfGravity (v);
    expectVector (v, -7.686196f, -5.354655f);

    speaker.getNextModuleOffset (v);
    expectVector (v, -2.305f, -13.0733f, 0.0f);

    speaker.getRearLinkPin (v, false);
    expectVector (v, -9.055118f, 0.0f, 0.0f);

    speaker.setSplayAngle (0);
    speaker.getRearLinkPin (v, true);
    expectVector (v, -9.055118f, 0.0f, 0.0f);
    speaker.getRearLinkPin (v, false);
    expectVector (v, -8.509f, 3.097f, 0.001f);

    speaker.getGroundStackPin (v);
    expectVector (v, -8.509029f, 3.097033f, 0.0f);

    juce::Rectangle<float> bounds;
    speaker.getBounds (bounds);
    EXPECT_EQ (bounds, juce::Rectangle<float> (-19.8f, -12.5f, 20.2f, 12.3f));
}

TEST (Speaker, rear_link_lower_pin_follows_multiples_of_four)
{
    Speaker speaker;

    for (int splay : speaker.getAllowedSplayAngles())
    {
        ASSERT_TRUE (speaker.setSplayAngle (splay));
        Geometry::Vector pin;
        speaker.getRearLinkLowerPin (pin);

        if (splay % 4 == 0)
            expectVector (pin, -8.26277f, -1.49043f, 0.0f);
        else
            expectVector (pin, -7.75474f, -0.84586f, 0.0f);
    }
}

TEST (Speaker, restores_only_allowed_splay_angles)
{
    Speaker speaker;
    juce::XmlElement element ("Speaker");

    element.setAttribute ("splayAngle", 18);
    speaker.restoreFromXml (&element);
    EXPECT_EQ (speaker.getSplayAngle(), 20);

    element.removeAttribute ("splayAngle");
    speaker.restoreFromXml (&element);
    EXPECT_EQ (speaker.getSplayAngle(), 20);

    // A number too large for an int must not wrap round to an allowed angle.
    element.setAttribute ("splayAngle", "4294967300");
    speaker.restoreFromXml (&element);
    EXPECT_EQ (speaker.getSplayAngle(), 20);

    element.setAttribute ("splayAngle", "6");
    speaker.restoreFromXml (&element);
    EXPECT_EQ (speaker.getSplayAngle(), 6);

    juce::XmlElement saved ("Speaker");
    speaker.saveToXml (&saved);
    EXPECT_EQ (saved.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()),
               "<Speaker version=\"1\" splayAngle=\"6\"/>");
}

//==============================================================================
TEST (FrameAssembly, factory_makes_the_two_frames_and_nothing_else)
{
    std::unique_ptr<IFrameAssembly> hanging (createFrameAssembly (1));
    std::unique_ptr<IFrameAssembly> ground (createFrameAssembly (2));

    ASSERT_NE (hanging, nullptr);
    ASSERT_NE (ground, nullptr);
    EXPECT_EQ (hanging->getFrameType(), 1);
    EXPECT_EQ (ground->getFrameType(), 2);
    EXPECT_EQ (dynamic_cast<IGroundFrameAssembly*> (hanging.get()), nullptr);

    auto* limits = dynamic_cast<IGroundFrameAssembly*> (ground.get());
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinAimingAngle(), -5.8f);
    EXPECT_EQ (limits->getMaxAimingAngle(), 5.8f);

    for (int type : { 0, 3, 4, -1 })
        EXPECT_EQ (createFrameAssembly (type), nullptr);

    EXPECT_EQ (hanging->getWeight(), 35.4f);
    EXPECT_EQ (ground->getWeight(), 58.519f);
    EXPECT_EQ (hanging->getAngleOffset(), 0.0f);
    EXPECT_EQ (ground->getAngleOffset(), 10.0f);
}

TEST (FrameAssembly, has_thirty_two_pick_points_and_starts_at_hole_one)
{
    HangingFrameAssembly frame;
    ASSERT_EQ (frame.getNumberOfPickPoints(), 32);
    EXPECT_EQ (frame.getPickPointPosition (0), -20.403543f);
    EXPECT_EQ (frame.getPickPointPosition (31), 0.0f);
    EXPECT_EQ (frame.getPickPointPosition (-1), 0.0f);

    for (int i = 1; i < 32; ++i)
    {
        EXPECT_LT (frame.getPickPointPosition (i - 1), frame.getPickPointPosition (i));
        EXPECT_NEAR (frame.getPickPointPosition (i) - frame.getPickPointPosition (i - 1), 0.658179f, 1.0e-5f);
        EXPECT_EQ (frame.getPickPointPosition (i), static_cast<float> (31 - i) * -20.403543f / 31.0f);
    }
}

TEST (FrameAssembly, finds_the_nearest_pick_point)
{
    HangingFrameAssembly frame;

    EXPECT_EQ (frame.findPickPoint (0.5f), 31);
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

            EXPECT_EQ (frame.findPickPoint (x), (high - x) > (x - low) ? i - 1 : i) << x;
        }
    }

    EXPECT_GT (ties, 0);
}

TEST (FrameAssembly, set_pick_point_snaps_and_out_of_range_indexes_answer_the_current_one)
{
    GroundFrameAssembly frame;
    EXPECT_TRUE (frame.setPickPoint (-17.0f));
    EXPECT_EQ (frame.getPickPointPosition (-1), frame.getPickPointPosition (5));
    EXPECT_NEAR (frame.getPickPointPosition (-1), -17.11265f, 1.0e-5f);
    EXPECT_EQ (frame.getPickPointPosition (32), frame.getPickPointPosition (5));
    EXPECT_EQ (frame.getPickPointPosition (-7), frame.getPickPointPosition (5));
}

TEST (Geometry, rotation_gives_the_same_bits_as_glms_matrices)
{
    // Every placement, centre of gravity and force of the model rests on this
    // rotation; the written-out form must agree with glm::rotate to the bit,
    // the sign of a zero included.
    const auto bits = [] (float f)
    {
        std::uint32_t b;
        std::memcpy (&b, &f, sizeof (b));
        return b;
    };

    const Geometry::Vector points[] = {
        { -9.055118f, 0.0f, 0.0f },
        { -8.509029f, 3.097033f, 0.0f },
        { -6.6396f, -6.608f, 0.0f },
        { -2.305f, -13.0733f, 0.0f },
        { 2.305f, 13.0733f, 0.0f },
        { 0.0f, 0.0f, 0.0f },
        { -0.0f, -0.0f, 0.0f },
        { 1.0f, -0.0f, 0.0f },
        { -0.0f, 1.0f, 0.0f },
        { 1.0e-30f, -1.0e30f, 0.0f },
        { 3.0f, 4.0f, 5.0f },
        { -22.1531f, -44.8233f, -0.0f },
    };

    std::vector<float> angles = { 0.0f, -0.0f, 90.0f, -90.0f, 180.0f, 360.0f, 1.5707964f, -1.5707964f };

    for (int i = -72000; i <= 72000; i += 7)
        angles.push_back (static_cast<float> (i) * 0.01f);

    int mismatches = 0;

    for (auto degrees : angles)
    {
        for (auto radians : { degrees * Geometry::degreesToRadians, degrees })
        {
            for (const auto& p : points)
            {
                const auto fast = Geometry::rotateRadians (radians, p);
                const auto reference = Geometry::rotateRadiansByMatrix (radians, p);

                for (int k = 0; k < 3; ++k)
                    if (bits (fast[k]) != bits (reference[k]) && mismatches++ < 10)
                        ADD_FAILURE() << "angle " << radians << " rad, point (" << p.x << ", " << p.y << ", " << p.z
                                      << "), component " << k << ": " << fast[k] << " against " << reference[k];
            }
        }
    }

    EXPECT_EQ (mismatches, 0);
}
