/*
 * Checks the geometry Path builds on the CPU, with no window or context: the TexturedVertex
 * layout, how each shape becomes vertices, and which index list it feeds. The ellipse and pie
 * segment give a centre plus 100 rim vertices for a fan, the rectangle adds a strip, the triangle
 * and arrow head add triangles, and sub-path segments add lines. The tests read the lists back
 * through the getters, and clear() empties them all.
 */
#include "opengl/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The float closest to π/2.
constexpr float halfPi = 1.5707964f;

// atan2 gives an angle in (-π, π], so differences are only meaningful when no wrap lies between
// the two points.
float angleOf (const OpenGL::TexturedVertex& v, float cx, float cy)
{
    return std::atan2 (v.y - cy, v.x - cx);
}
} // namespace

TEST (TexturedVertex, IsFivePackedFloatsFlatAtZOneUnlessGiven)
{
    using V = OpenGL::TexturedVertex;

    struct Case
    {
        V vertex;
        float x, y, z, u, v;
    };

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

    // Five 4-byte floats with no padding, and u right after x, y, z, so vertex attribute offsets
    // of 0 and 12 with a stride of 20 match the layout.
    EXPECT_EQ (sizeof (V), 20u);
    EXPECT_EQ (offsetof (V, u), 12u);
}

TEST (PathGeometry, MakesAnEllipseOneClosedFanOf102Indices)
{
    OpenGL::Path path;
    EXPECT_TRUE (path.isEmpty());
    path.addEllipse (0.0f, 0.0f, 1.5f, 1.5f);

    const auto vertices = path.getVertices();
    const auto fan = path.getFanIndices();
    ASSERT_EQ (vertices.size(), 101);
    ASSERT_EQ (fan.size(), 102);
    EXPECT_FALSE (path.isEmpty());

    // Index 0 is the centre, 1 to 100 the rim, and the closing index 1 repeats the first rim
    // vertex so the fan's last triangle meets its first.
    for (GLuint i = 0; i <= 100; ++i)
        EXPECT_EQ (fan[(int) i], i);

    EXPECT_EQ (fan[101], 1u);
    EXPECT_EQ (vertices[0].x, 0.0f);
    EXPECT_EQ (vertices[0].z, 1.0f);

    for (int i = 1; i <= 100; ++i)
        EXPECT_NEAR (std::hypot (vertices[i].x, vertices[i].y), 1.5f, 1e-5f);
}

TEST (PathGeometry, LaysPieSegmentRimsInTheDirectionOfTheSweep)
{
    struct Case
    {
        float start, sweep;
    };

    // Both sweeps stay within (-π, π]: from π/2 to π, and from 0 to -π/2, so the angleOf
    // difference needs no wrap.
    for (const auto& c : { Case { halfPi, halfPi }, Case { 0.0f, -halfPi } })
    {
        OpenGL::Path path;
        path.addPieSegment (0.0f, 0.0f, 1.425f, 1.425f, c.start, c.sweep);
        const auto vertices = path.getVertices();
        ASSERT_EQ (vertices.size(), 101);

        EXPECT_NEAR (vertices[1].x, 1.425f * std::cos (c.start), 1e-6f);
        EXPECT_NEAR (vertices[1].y, 1.425f * std::sin (c.start), 1e-6f);

        // Rim vertex k sits at start + (k−1)·sweep/100, so vertex 100 stops at 0.99 of the sweep
        // and the segment is not closed.
        const auto lastAngle = c.start + 0.99f * c.sweep;
        EXPECT_NEAR (vertices[100].x, 1.425f * std::cos (lastAngle), 1e-5f);
        EXPECT_NEAR (vertices[100].y, 1.425f * std::sin (lastAngle), 1e-5f);

        // Each rim point is one step further round, in the sweep's direction.
        const auto step = angleOf (vertices[2], 0, 0) - angleOf (vertices[1], 0, 0);
        EXPECT_NEAR (step, c.sweep / 100.0f, 1e-5f);
    }
}

TEST (PathGeometry, GivesAnArrowALineAndAHeadTriangle)
{
    OpenGL::Path path;
    path.startNewSubPath (0.0f, 0.0f, 0.0f);
    path.arrowTo (0.0f, -10.0f, 0.0f, 1.0f, 1.0f);

    // Start, tip, then the two head corners: one unit back from the tip and half a unit to each
    // side, so each corner is sqrt(1² + 0.5²) = sqrt(1.25) from the tip.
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
    EXPECT_EQ (path.getTriangleIndices(), juce::Array<GLuint> ({ 1u, 3u, 2u }));
}

TEST (PathGeometry, CountsOnlyCompletePrimitivesAndKeepsFlatShapesAtZOne)
{
    OpenGL::Path path;
    // A sub-path start alone draws nothing; only the lineTo completes a line.
    path.startNewSubPath (0.0f, 0.0f, 5.0f);
    EXPECT_TRUE (path.isEmpty());
    path.lineTo (1.0f, 1.0f, 5.0f);
    EXPECT_FALSE (path.isEmpty());

    path.addRectangle (1.0f, 2.0f, 3.0f, 4.0f);
    path.addTriangle ({ 0.0f, 0.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f });

    // The rectangle's vertices follow the line's two, in the zig-zag order (x1,y1), (x1,y2),
    // (x2,y1), (x2,y2) that a triangle strip needs.
    EXPECT_EQ (path.getStripIndices(), juce::Array<GLuint> ({ 2u, 3u, 4u, 5u }));
    EXPECT_EQ (path.getTriangleIndices(), juce::Array<GLuint> ({ 6u, 7u, 8u }));

    const auto vertices = path.getVertices();
    EXPECT_EQ (vertices[1].z, 5.0f);

    const std::pair<float, float> rectangle[] = { { 1, 2 }, { 1, 4 }, { 3, 2 }, { 3, 4 } };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (vertices[2 + i].x, rectangle[i].first);
        EXPECT_EQ (vertices[2 + i].y, rectangle[i].second);
    }

    // The line keeps the z it was given, 5, while rectangle and triangle vertices sit at z 1.
    for (int i = 2; i < vertices.size(); ++i)
        EXPECT_EQ (vertices[i].z, 1.0f);

    path.clear();
    EXPECT_TRUE (path.isEmpty());
    EXPECT_TRUE (path.getVertices().isEmpty());
}
