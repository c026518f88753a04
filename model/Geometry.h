#pragma once

#include <juce_graphics/juce_graphics.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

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

/** The rotation about z by an angle in radians, applied to (x, y, z, 1), as
    glm::rotate of the identity about (0, 0, 1) and the product of that
    matrix with the point compute it.

    Written out because it runs several times per module on every change and
    the general matrix product was most of the cost of a recalculation. Each
    step is one that glm performs, in glm's order: the terms that glm adds
    and that are always zero are dropped, except the last addition of a
    zero, which turns a negative zero into a positive one as glm's sum does.
    The results are the same bits as glm's; a test holds the two together.
    One Rotation may turn several points by the same angle.
*/
class Rotation
{
public:
    /** No turn: the rotation by 0. */
    Rotation() noexcept = default;

    explicit Rotation (float radians) noexcept
        : c (std::cos (radians))
        , s (std::sin (radians))
    {
    }

    static Rotation ofDegrees (float degrees) noexcept
    {
        return Rotation (degrees * degreesToRadians);
    }

    Vector operator() (const Vector& point) const noexcept
    {
        return Vector ((c * point.x + (-s) * point.y) + 0.0f,
                       (s * point.x + c * point.y) + 0.0f,
                       (c + (1.0f - c)) * point.z + 0.0f);
    }

private:
    float c = 1.0f, s = 0.0f;
};

/** R(degrees) applied to the point. */
inline Vector rotate (float degrees, const Vector& point)
{
    return Rotation::ofDegrees (degrees) (point);
}

/** Outside the single pick point the aiming angle is chosen in tenths of a
    degree, within its limits: these round a limit inwards to the nearest
    tenth, in single precision, the same for the model and the editor, so
    that an angle the model brings within its limits is one the editor can
    show.
*/
inline float tenthAtOrAbove (float degrees) noexcept
{
    return std::ceil (degrees * 10.0f) / 10.0f;
}

inline float tenthAtOrBelow (float degrees) noexcept
{
    return std::floor (degrees * 10.0f) / 10.0f;
}

/** The tenth of a degree nearest to an angle, in the same single-precision
    form as the two above, so that an angle already on a tenth (as the editor
    sends it, or a document stores it) comes back bit for bit. The angle is
    multiplied in double precision, where the product is exact.
*/
inline float nearestTenth (float degrees) noexcept
{
    return static_cast<float> (std::round (static_cast<double> (degrees) * 10.0)) / 10.0f;
}
} // namespace Geometry
