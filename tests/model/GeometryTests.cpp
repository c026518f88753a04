#include "model/Geometry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// The rotation as glm's general matrices compute it: glm::rotate of the
// identity about (0, 0, 1), times (x, y, z, 1).
Geometry::Vector rotatedByMatrix (float radians, const Geometry::Vector& point)
{
    const auto rotation = glm::rotate (glm::mat4 (1.0f), radians, glm::vec3 (0.0f, 0.0f, 1.0f));
    return Geometry::Vector (rotation * glm::vec4 (point, 1.0f));
}
} // namespace

TEST (Geometry, RotationGivesTheSameBitsAsGlmsMatrices)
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
                const auto fast = Geometry::Rotation (radians) (p);
                const auto reference = rotatedByMatrix (radians, p);

                for (int k = 0; k < 3; ++k)
                    if (bits (fast[k]) != bits (reference[k]) && mismatches++ < 10)
                        ADD_FAILURE() << "angle " << radians << " rad, point (" << p.x << ", " << p.y << ", " << p.z
                                      << "), component " << k << ": " << fast[k] << " against " << reference[k];
            }
        }
    }

    EXPECT_EQ (mismatches, 0);
}
