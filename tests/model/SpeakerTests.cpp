/*
 * Checks the Speaker module: its starting splay of 20, the allowed-angle list and the refusal of
 * other angles, its fixed weight, offsets and pins, and that XML restore and save keep only
 * allowed angles. Each test starts from a fresh default Speaker.
 */
#include "model/Speaker.h"

#include <gtest/gtest.h>

namespace
{
// z must be exactly 0. The tolerance applies to x and y only, and a tolerance of 0 asks for exact
// values.
void expectVector (const Geometry::Vector& actual, float x, float y, float tolerance = 1.0e-5f)
{
    EXPECT_NEAR (actual.x, x, tolerance);
    EXPECT_NEAR (actual.y, y, tolerance);
    EXPECT_EQ (actual.z, 0.0f);
}
} // namespace

TEST (Speaker, StartsAtTwentyAndTakesOnlyAllowedAngles)
{
    Speaker speaker;
    EXPECT_EQ (speaker.getSplayAngle(), 20);

    // 18 lies between allowed angles but is not in the list; each refusal returns false and leaves
    // the angle unchanged.
    for (int refused : { 18, -2, 1, 22, 100 })
    {
        EXPECT_FALSE (speaker.setSplayAngle (refused)) << refused;
        EXPECT_EQ (speaker.getSplayAngle(), 20);
    }

    EXPECT_TRUE (speaker.setSplayAngle (16));
    EXPECT_EQ (speaker.getSplayAngle(), 16);
    // Setting the current angle again still returns true.
    EXPECT_TRUE (speaker.setSplayAngle (16));
}

TEST (Speaker, AllowedAnglesAreACopyInAscendingOrder)
{
    Speaker speaker;
    auto allowed = speaker.getAllowedSplayAngles();
    EXPECT_EQ (allowed, juce::Array<int> ({ 0, 2, 4, 6, 8, 10, 12, 14, 16, 20 }));

    // Adding to the returned array does not change the speaker, because the array is a copy.
    allowed.add (18);
    EXPECT_FALSE (speaker.setSplayAngle (18));
    EXPECT_EQ (speaker.getAllowedSplayAngles().size(), 10);
}

TEST (Speaker, ConstantsAndRotatedPoints)
{
    Speaker speaker;
    Geometry::Vector v;

    EXPECT_EQ (speaker.getWeight(), 63.771f);
    EXPECT_EQ (speaker.getAngleOffset(), -10.0f);

    speaker.getCentreOfGravity (v);
    expectVector (v, -7.686196f, -5.354655f);

    speaker.getNextModuleOffset (v);
    expectVector (v, -2.305f, -13.0733f, 0.0f);

    // At splay 20 with false, and at splay 0 with true, the pin is the same; splay 0 with false
    // gives a different one.
    speaker.getRearLinkPin (v, false);
    expectVector (v, -9.055118f, 0.0f, 0.0f);

    speaker.setSplayAngle (0);
    speaker.getRearLinkPin (v, true);
    expectVector (v, -9.055118f, 0.0f, 0.0f);
    speaker.getRearLinkPin (v, false);
    // This call is checked to 0.001, while the nearby ground stack pin is checked exactly.
    expectVector (v, -8.509f, 3.097f, 0.001f);

    speaker.getGroundStackPin (v);
    expectVector (v, -8.509029f, 3.097033f, 0.0f);

    juce::Rectangle<float> bounds;
    speaker.getBounds (bounds);
    EXPECT_EQ (bounds, juce::Rectangle<float> (-19.8f, -12.5f, 20.2f, 12.3f));
}

TEST (Speaker, RearLinkLowerPinFollowsMultiplesOfFour)
{
    Speaker speaker;

    for (int splay : speaker.getAllowedSplayAngles())
    {
        ASSERT_TRUE (speaker.setSplayAngle (splay));
        Geometry::Vector pin;
        speaker.getRearLinkLowerPin (pin);

        // Splays 0, 4, 8, 12, 16 and 20 give one pin; 2, 6, 10 and 14 give the other.
        if (splay % 4 == 0)
            expectVector (pin, -8.26277f, -1.49043f, 0.0f);
        else
            expectVector (pin, -7.75474f, -0.84586f, 0.0f);
    }
}

TEST (Speaker, RestoresOnlyAllowedSplayAngles)
{
    Speaker speaker;
    juce::XmlElement element ("Speaker");

    element.setAttribute ("splayAngle", 18);
    // 18 is refused, so the angle stays 20.
    speaker.restoreFromXml (&element);
    EXPECT_EQ (speaker.getSplayAngle(), 20);

    element.removeAttribute ("splayAngle");
    // With no attribute, the angle stays 20.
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
    // Saving writes a version attribute as well as the angle.
    EXPECT_EQ (saved.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()),
               "<Speaker version=\"1\" splayAngle=\"6\"/>");
}
