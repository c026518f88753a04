/*
 * Checks OpenGL::Label. It covers the power-of-two image and the texture coordinates that frame
 * the text inside it, and which setter changes cause a redraw. It also covers when setBounds
 * rebuilds the quad and the size helpers both rely on. Each test makes its own labels, and
 * updateImage is what draws.
 */
#include "opengl/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (LabelImage, HasPowerOfTwoSidesAndCoordinatesForTheTextArea)
{
    struct Case
    {
        float scale;
        int imageWidth, imageHeight;
        float maxU, minV;
    };

    // At scale 1, 50×17 becomes a 64×32 image, with maxU 50/64 and minV 1 − 17/32. At scale 3,
    // 150×51 becomes 256×64, with maxU 150/256 and minV 1 − 51/64.
    for (const auto& c : { Case { 1.0f, 64, 32, 0.78125f, 0.46875f }, Case { 3.0f, 256, 64, 0.5859375f, 0.203125f } })
    {
        OpenGL::Label label;
        label.setSize (50, 17);
        label.setScale (c.scale);
        label.setColour (juce::Colours::black);
        label.setText ("50");
        label.updateImage();
        label.setBounds (0.0f, 10.0f, 20.0f, 0.0f);

        const auto image = label.getImage();
        EXPECT_EQ (image.getWidth(), c.imageWidth);
        EXPECT_EQ (image.getHeight(), c.imageHeight);
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB);

        const auto vertices = label.getVertices();
        ASSERT_EQ (vertices.size(), 4);

        // The quad's corners are taken from setBounds(x1, y1, x2, y2). The top, y 10, gets v 1 and
        // the bottom gets minV.
        const float expected[4][4] = { { 0, 10, 0, 1 }, { 0, 0, 0, c.minV }, { 20, 10, c.maxU, 1 }, { 20, 0, c.maxU, c.minV } };

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (vertices[i].x, expected[i][0]);
            EXPECT_EQ (vertices[i].y, expected[i][1]);
            EXPECT_EQ (vertices[i].z, 1.0f);
            EXPECT_EQ (vertices[i].u, expected[i][2]);
            EXPECT_EQ (vertices[i].v, expected[i][3]);
        }

        // The text lies in the top-left part; the rest of the image stays clear.
        auto textPixels = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    ++textPixels;
                    // Any drawn pixel must lie inside the scaled text area.
                    EXPECT_LT (x, (int) (50 * c.scale));
                    EXPECT_LT (y, (int) (17 * c.scale));
                }

        EXPECT_GT (textPixels, 0);
    }
}

TEST (LabelImage, IsDrawnAgainOnlyAfterARealChange)
{
    struct Case
    {
        const char* what;
        std::function<void (OpenGL::Label&)> change;
        bool redraws;
    };

    const Case cases[] = {
        { "the same text", [] (OpenGL::Label& l)
          { l.setText ("12"); },
          false },
        { "scale 0", [] (OpenGL::Label& l)
          { l.setScale (0.0f); },
          false },
        { "a negative scale", [] (OpenGL::Label& l)
          { l.setScale (-2.0f); },
          false },
        { "a scale that is not a number", [] (OpenGL::Label& l)
          { l.setScale (std::numeric_limits<float>::quiet_NaN()); },
          false },
        { "the same scale", [] (OpenGL::Label& l)
          { l.setScale (1.0f); },
          false },
        { "the same colour", [] (OpenGL::Label& l)
          { l.setColour (juce::Colours::black); },
          false },
        { "visibility", [] (OpenGL::Label& l)
          { l.setVisible (false); },
          false },
        { "a new size only", [] (OpenGL::Label& l)
          { l.setSize (80, 20); },
          false },
        { "another text", [] (OpenGL::Label& l)
          { l.setText ("13"); },
          true },
        { "another scale", [] (OpenGL::Label& l)
          { l.setScale (2.0f); },
          true },
        { "another colour", [] (OpenGL::Label& l)
          { l.setColour (juce::Colours::red); },
          true },
        { "another justification", [] (OpenGL::Label& l)
          { l.setJustification (juce::Justification::left); },
          true },
        { "another font", [] (OpenGL::Label& l)
          { l.setFont (juce::Font (12.0f, juce::Font::bold)); },
          true },
    };

    for (const auto& c : cases)
    {
        OpenGL::Label label;
        label.setSize (40, 16);
        label.setColour (juce::Colours::black);
        label.setText ("12");
        label.updateImage();
        // juce::Image equality compares the shared pixel data, so any redraw produces an unequal
        // image.
        const auto before = label.getImage();
        ASSERT_TRUE (before.isValid());

        // Scales that are zero, negative or NaN are ignored, as is a change of size on its own.
        c.change (label);
        label.updateImage();
        EXPECT_EQ (label.getImage() != before, c.redraws) << c.what;
    }
}

TEST (LabelQuad, IsRebuiltUnlessBothCornersMatchWhatItHolds)
{
    OpenGL::Label label;
    label.setSize (50, 17);
    label.setBounds (0.0f, 10.0f, 20.0f, 0.0f);
    label.setSize (100, 17);

    // Same bounds again: the third vertex holds (x2, y1), so this rebuilds,
    // with coordinates for the new size.
    label.setBounds (0.0f, 10.0f, 20.0f, 0.0f);
    // Width 100 rounds up to 128 in the image.
    EXPECT_EQ (label.getVertices()[2].u, 100.0f / 128.0f);

    label.setSize (50, 17);
    // (0, 10) and (20, 10) match what vertices 0 and 2 hold, so the quad stays as it was: u keeps
    // 100/128 and vertex 1 keeps y 0.
    label.setBounds (0.0f, 10.0f, 20.0f, 10.0f);
    EXPECT_EQ (label.getVertices()[2].u, 100.0f / 128.0f);
    EXPECT_EQ (label.getVertices()[1].y, 0.0f);
}

TEST (LabelSizes, UseTheNextPowerOfTwoOfTheScaledSize)
{
    const std::pair<int, int> powers[] = { { 1, 1 }, { 2, 2 }, { 3, 4 }, { 17, 32 }, { 64, 64 }, { 65, 128 }, { 150, 256 } };

    // A power of two maps to itself; 65, for example, goes up to 128.
    for (const auto& [n, power] : powers)
        EXPECT_EQ (OpenGL::Label::nextPowerOfTwo (n), power) << n;

    EXPECT_EQ (OpenGL::Label::scaledSize (50, 17, 3.0f), juce::Point<int> (150, 51));
    // 17 × 1.5 = 25.5 gives 25.
    EXPECT_EQ (OpenGL::Label::scaledSize (50, 17, 1.5f), juce::Point<int> (75, 25));
}
