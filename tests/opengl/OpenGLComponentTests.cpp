/*
 * Checks OpenGLComponent's static viewport and model-matrix helpers and its zoom limits without a
 * window or context, comparing against hand-worked rectangles and a glm rotation.
 */
#include "opengl/OpenGLComponent.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float halfPi = 1.5707964f;
} // namespace

TEST (ComponentViewport, ScalesAndRoundsOutwards)
{
    struct Case
    {
        juce::Point<int> origin;
        int width, height;
        double scale;
        juce::Rectangle<int> expected;
    };

    constexpr auto maxInt = std::numeric_limits<int>::max();

    // Each edge is scaled on its own and rounded outwards: origin 11, size 101 at 1.5 gives left
    // 16.5 floored to 16 and right 112 × 1.5 = 168, so width 152. The maxInt case expects the
    // right edge to stay at maxInt rather than overflow.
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

TEST (ComponentCamera, TurnsAboutTheNormalisedAxisAndStandsStillAtTimeZero)
{
    EXPECT_EQ (OpenGL::OpenGLComponent::computeModelMatrix (0), glm::mat4 (1.0f));

    // 3996 / 999 is 4, so the expected angle is 4 × halfPi × 0.25, a quarter turn.
    const auto turned = OpenGL::OpenGLComponent::computeModelMatrix (3996);
    const auto expected = glm::rotate (glm::mat4 (1.0f), 3996.0f * halfPi * 0.25f / 999.0f, glm::normalize (glm::vec3 { 0.5f, 1.0f, 0.15f }));

    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR (turned[column][row], expected[column][row], 1e-6f);
}

TEST (ComponentZoom, StopsAtItsLimits)
{
    OpenGL::OpenGLComponent component;
    EXPECT_FLOAT_EQ (component.getZoom(), 2.0f);

    // 200 steps is more than either limit needs, so the zoom must stop near 10 going up, and at or
    // below 0.1 but above zero going down.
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
