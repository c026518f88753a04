#pragma once

#include <juce_graphics/juce_graphics.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

/** The planar geometry shared by the modules, the frames and the line array.

    Points and forces are single-precision three-component vectors whose z is
    0, in inches and pounds. Every rotation is about z, counter-clockwise
    positive, and is built afresh from the identity with the angle as given:
    accumulating rotations by multiplying them would let rounding drift from
    one module to the next.
*/
namespace Geometry
{
using Vector = glm::vec3;

constexpr float degreesToRadians = 0.017453292f;
constexpr float radiansToDegrees = 57.29578f;

/** The rotation about z by an angle in radians, applied to (x, y, z, 1). */
inline Vector rotateRadians (float radians, const Vector& point)
{
    const auto rotation = glm::rotate (glm::mat4 (1.0f), radians, glm::vec3 (0.0f, 0.0f, 1.0f));
    return Vector (rotation * glm::vec4 (point, 1.0f));
}

/** R(degrees) applied to the point. */
inline Vector rotate (float degrees, const Vector& point)
{
    return rotateRadians (degrees * degreesToRadians, point);
}
} // namespace Geometry
