/*
 * Checks the OpenGL helpers without a GL context. It covers the vertex layout, viewport rounding,
 * the turning model matrix, the zoom limits and the normal matrix. It also covers the vertex and
 * index lists that Path builds for ellipses, pie segments, arrows, lines, rectangles and
 * triangles. The Label cases check the text image size, its texture coordinates and when it is
 * redrawn. These label cases also appear in LabelTests.cpp.
 */
#include "opengl/Label.h"
#include "opengl/LightingShader.h"
#include "opengl/OpenGLComponent.h"
#include "opengl/Path.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float halfPi = 1.5707964f;

// The angle of a vertex about (cx, cy), from atan2, in the range -pi to pi.
float angleOf (const OpenGL::TexturedVertex& v, float cx, float cy)
{
    return std::atan2 (v.y - cy, v.x - cx);
}
} // namespace

TEST (TexturedVertex, is_five_packed_floats_flat_at_z_one_unless_given)
{
    using V = OpenGL::TexturedVertex;

    struct Case
    {
        V vertex;
        float x, y, z, u, v;
    };

    // With two numbers, or with x, y, u and v, z is 1; the default vertex is all zero.
    const Case cases[] = {
        { V(), 0, 0, 0, 0, 0 },
        { V (1, 2), 1, 2, 1, 0, 0 },
        { V (1, 2, 3), 1, 2, 3, 0, 0 },
        { V (1, 2, 0.25f, 0.5f), 1, 2, 1, 0.25f, 0.5f },
        { V (1, 2, 3, 0.25f, 0.5f), 1, 2, 3, 0.25f, 0.5f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.vertex.x, c.x);
        EXPECT_EQ (c.vertex.y, c.y);
        EXPECT_EQ (c.vertex.z, c.z);
        EXPECT_EQ (c.vertex.u, c.u);
        EXPECT_EQ (c.vertex.v, c.v);
    }

    // Five floats with no padding, with u straight after x, y and z.
    EXPECT_EQ (sizeof (V), 20u);
    EXPECT_EQ (offsetof (V, u), 12u);
}

TEST (ComponentViewport, scales_and_rounds_outwards)
{
    struct Case
    {
        juce::Point<int> origin;
        int width, height;
        double scale;
        juce::Rectangle<int> expected;
    };

    constexpr auto maxInt = std::numeric_limits<int>::max();

    // The left and top edges are floored and the right and bottom edges ceiled. With origin 11 at
    // scale 1.5 the left is 16.5, giving 16; the right is 112 × 1.5 = 168, so the width is 152.
    // The last case's right edge, maxInt × 2, stops at maxInt instead of wrapping.
    const Case cases[] = {
        { { 11, 11 }, 101, 101, 1.5, { 16, 16, 152, 152 } },
        { { 10, 20 }, 100, 80, 1.0, { 10, 20, 100, 80 } },
        { { 10, 20 }, 100, 80, 1.25, { 12, 25, 126, 100 } },
        { { 0, 0 }, 50, 0, 2.0, { 0, 0, 100, 0 } },
        { { 0, 0 }, maxInt, 10, 2.0, juce::Rectangle<int>::leftTopRightBottom (0, 0, maxInt, 20) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (OpenGL::OpenGLComponent::computeViewport (c.origin, c.width, c.height, c.scale), c.expected)
            << c.origin.toString() << " " << c.width << "x" << c.height << " at " << c.scale;
}

TEST (ComponentCamera, turns_about_the_normalised_axis_and_stands_still_at_time_zero)
{
    EXPECT_EQ (OpenGL::OpenGLComponent::computeModelMatrix (0), glm::mat4 (1.0f));

    // The angle is t × halfPi × 0.25 / 999, so t = 3996 gives exactly a quarter turn about the
    // normalised axis.
    const auto turned = OpenGL::OpenGLComponent::computeModelMatrix (3996);
    const auto expected = glm::rotate (glm::mat4 (1.0f), 3996.0f * halfPi * 0.25f / 999.0f, glm::normalize (glm::vec3 { 0.5f, 1.0f, 0.15f }));

    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR (turned[column][row], expected[column][row], 1e-6f);
}

TEST (ComponentZoom, stops_at_its_limits)
{
    OpenGL::OpenGLComponent component;
    EXPECT_FLOAT_EQ (component.getZoom(), 2.0f);

    // 200 steps are enough to reach each limit, so the later calls must leave the zoom where it
    // is.
    for (int i = 0; i < 200; ++i)
        component.zoomIn();

    const auto highest = component.getZoom();
    EXPECT_GT (highest, 9.9f);
    EXPECT_LT (highest, 10.1f);

    for (int i = 0; i < 200; ++i)
        component.zoomOut();

    const auto lowest = component.getZoom();
    EXPECT_LE (lowest, 0.1f);
    EXPECT_GT (lowest, 0.0f);
}

TEST (NormalMatrix, undoes_scaling_and_keeps_rotation)
{
    // Both results match the inverse transpose of the upper-left 3×3 part: scaling x by 2 gives
    // 0.5, and a pure rotation comes back unchanged.
    const auto halved = OpenGL::LightingShader::computeNormalMatrix (glm::scale (glm::mat4 (1.0f), { 2.0f, 1.0f, 1.0f }));
    EXPECT_EQ (halved, glm::mat3 (glm::vec3 { 0.5f, 0, 0 }, glm::vec3 { 0, 1, 0 }, glm::vec3 { 0, 0, 1 }));

    const auto rotation = glm::rotate (glm::mat4 (1.0f), 0.7f, glm::normalize (glm::vec3 { 1.0f, 2.0f, 3.0f }));
    const auto normal = OpenGL::LightingShader::computeNormalMatrix (rotation);

    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR (normal[column][row], rotation[column][row], 1e-6f);
}

TEST (PathGeometry, makes_an_ellipse_one_closed_fan_of_102_indices)
{
    OpenGL::Path path;
    EXPECT_TRUE (path.isEmpty());
    path.addEllipse (0.0f, 0.0f, 1.5f, 1.5f);

    // Vertex 0 is the centre, followed by 100 rim points at radius 1.5. The fan lists 0 to 100,
    // then 1 again to close the rim.
    const auto vertices = path.getVertices();
    const auto fan = path.getFanIndices();
    ASSERT_EQ (vertices.size(), 101);
    ASSERT_EQ (fan.size(), 102);
    EXPECT_FALSE (path.isEmpty());

    for (GLuint i = 0; i <= 100; ++i)
        EXPECT_EQ (fan[(int) i], i);

    EXPECT_EQ (fan[101], 1u);
    EXPECT_EQ (vertices[0].x, 0.0f);
    EXPECT_EQ (vertices[0].z, 1.0f);

    for (int i = 1; i <= 100; ++i)
        EXPECT_NEAR (std::hypot (vertices[i].x, vertices[i].y), 1.5f, 1e-5f);
}

TEST (PathGeometry, lays_pie_segment_rims_in_the_direction_of_the_sweep)
{
    struct Case
    {
        float start, sweep;
    };

    for (const auto& c : { Case { halfPi, halfPi }, Case { 0.0f, -halfPi } })
    {
        OpenGL::Path path;
        path.addPieSegment (0.0f, 0.0f, 1.425f, 1.425f, c.start, c.sweep);
        const auto vertices = path.getVertices();
        // The centre comes first, then 100 rim points.
        ASSERT_EQ (vertices.size(), 101);

        EXPECT_NEAR (vertices[1].x, 1.425f * std::cos (c.start), 1e-6f);
        EXPECT_NEAR (vertices[1].y, 1.425f * std::sin (c.start), 1e-6f);

        // The rim points are sweep/100 apart and the last is at 0.99 of the sweep, one step short
        // of the end angle. A negative sweep runs the other way round.
        const auto lastAngle = c.start + 0.99f * c.sweep;
        EXPECT_NEAR (vertices[100].x, 1.425f * std::cos (lastAngle), 1e-5f);
        EXPECT_NEAR (vertices[100].y, 1.425f * std::sin (lastAngle), 1e-5f);

        // Each rim point is one step further round, in the sweep's direction.
        const auto step = angleOf (vertices[2], 0, 0) - angleOf (vertices[1], 0, 0);
        EXPECT_NEAR (step, c.sweep / 100.0f, 1e-5f);
    }
}

TEST (PathGeometry, gives_an_arrow_a_line_and_a_head_triangle)
{
    OpenGL::Path path;
    path.startNewSubPath (0.0f, 0.0f, 0.0f);
    // The head's base lies 1 back from the tip and 0.5 to each side, so each side of the head is
    // sqrt(1.25) long.
    path.arrowTo (0.0f, -10.0f, 0.0f, 1.0f, 1.0f);

    const auto vertices = path.getVertices();
    ASSERT_EQ (vertices.size(), 4);

    const auto at = [&vertices] (int i)
    { return glm::vec3 { vertices[i].x, vertices[i].y, vertices[i].z }; };
    const auto near = [] (glm::vec3 a, glm::vec3 b)
    { return glm::length (a - b) < 1e-5f; };

    EXPECT_TRUE (near (at (1), { 0.0f, -10.0f, 0.0f }));
    EXPECT_TRUE (near (at (2), { 0.5f, -9.0f, 0.0f }));
    EXPECT_TRUE (near (at (3), { -0.5f, -9.0f, 0.0f }));
    EXPECT_NEAR (glm::length (at (2) - at (1)), std::sqrt (1.25f), 1e-5f);
    EXPECT_EQ (path.getLineIndices(), juce::Array<GLuint> ({ 0u, 1u }));
    // The head triangle is listed as tip, left, right.
    EXPECT_EQ (path.getTriangleIndices(), juce::Array<GLuint> ({ 1u, 3u, 2u }));
}

TEST (PathGeometry, counts_only_complete_primitives_and_keeps_flat_shapes_at_z_one)
{
    OpenGL::Path path;
    path.startNewSubPath (0.0f, 0.0f, 5.0f);
    // A sub-path start alone is no primitive; the path becomes non-empty only once lineTo
    // completes a line.
    EXPECT_TRUE (path.isEmpty());
    path.lineTo (1.0f, 1.0f, 5.0f);
    EXPECT_FALSE (path.isEmpty());

    path.addRectangle (1.0f, 2.0f, 3.0f, 4.0f);
    path.addTriangle ({ 0.0f, 0.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f });

    // Vertices 0 and 1 belong to the line, so the rectangle's strip uses 2 to 5 and the triangle
    // uses 6 to 8.
    EXPECT_EQ (path.getStripIndices(), juce::Array<GLuint> ({ 2u, 3u, 4u, 5u }));
    EXPECT_EQ (path.getTriangleIndices(), juce::Array<GLuint> ({ 6u, 7u, 8u }));

    const auto vertices = path.getVertices();
    EXPECT_EQ (vertices[1].z, 5.0f);

    // addRectangle(1, 2, 3, 4) takes two corners: x runs from 1 to 3 and y from 2 to 4, ordered
    // for a triangle strip.
    const std::pair<float, float> rectangle[] = { { 1, 2 }, { 1, 4 }, { 3, 2 }, { 3, 4 } };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (vertices[2 + i].x, rectangle[i].first);
        EXPECT_EQ (vertices[2 + i].y, rectangle[i].second);
    }

    // Flat shapes sit at z 1, while the line keeps the z it was given.
    for (int i = 2; i < vertices.size(); ++i)
        EXPECT_EQ (vertices[i].z, 1.0f);

    path.clear();
    EXPECT_TRUE (path.isEmpty());
    EXPECT_TRUE (path.getVertices().isEmpty());
}

TEST (LabelImage, has_power_of_two_sides_and_coordinates_for_the_text_area)
{
    struct Case
    {
        float scale;
        int imageWidth, imageHeight;
        float maxU, minV;
    };

    // At scale 1, 50×17 becomes a 64×32 image, with maxU = 50/64 and minV = 1 − 17/32. At scale 3,
    // 150×51 becomes 256×64, with maxU = 150/256 and minV = 1 − 51/64.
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

        // setBounds takes x1, y1, x2, y2. The top edge, y 10, gets v 1, and the bottom edge gets
        // minV.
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
                    // Alpha may only appear inside the scaled text area.
                    EXPECT_LT (x, (int) (50 * c.scale));
                    EXPECT_LT (y, (int) (17 * c.scale));
                }

        EXPECT_GT (textPixels, 0);
    }
}

TEST (LabelImage, is_drawn_again_only_after_a_real_change)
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
        // juce::Image equality compares the shared pixel data, so a redraw shows up as a new image
        // object even when the pixels match.
        const auto before = label.getImage();
        ASSERT_TRUE (before.isValid());

        // Each case starts from its own fresh label. A scale of zero, a negative scale or NaN is
        // ignored, and so is a change of size alone.
        c.change (label);
        label.updateImage();
        EXPECT_EQ (label.getImage() != before, c.redraws) << c.what;
    }
}

TEST (LabelQuad, is_rebuilt_unless_both_corners_match_what_it_holds)
{
    OpenGL::Label label;
    label.setSize (50, 17);
    label.setBounds (0.0f, 10.0f, 20.0f, 0.0f);
    label.setSize (100, 17);

    // Same bounds again: the third vertex holds (x2, y1), so this rebuilds,
    // with coordinates for the new size.
    label.setBounds (0.0f, 10.0f, 20.0f, 0.0f);
    // A width of 100 gives a 128-wide image, so u is 100/128.
    EXPECT_EQ (label.getVertices()[2].u, 100.0f / 128.0f);

    label.setSize (50, 17);
    // Vertices 0 and 2 already hold (0, 10) and (20, 10), so nothing is rebuilt: u keeps the
    // 100-wide value and vertex 1 keeps y 0.
    label.setBounds (0.0f, 10.0f, 20.0f, 10.0f);
    EXPECT_EQ (label.getVertices()[2].u, 100.0f / 128.0f);
    EXPECT_EQ (label.getVertices()[1].y, 0.0f);
}

TEST (LabelSizes, use_the_next_power_of_two_of_the_scaled_size)
{
    // A power of two maps to itself; any other number maps to the next power above it.
    const std::pair<int, int> powers[] = { { 1, 1 }, { 2, 2 }, { 3, 4 }, { 17, 32 }, { 64, 64 }, { 65, 128 }, { 150, 256 } };

    for (const auto& [n, power] : powers)
        EXPECT_EQ (OpenGL::Label::nextPowerOfTwo (n), power) << n;

    EXPECT_EQ (OpenGL::Label::scaledSize (50, 17, 3.0f), juce::Point<int> (150, 51));
    // 17 × 1.5 = 25.5 gives 25.
    EXPECT_EQ (OpenGL::Label::scaledSize (50, 17, 1.5f), juce::Point<int> (75, 25));
}
