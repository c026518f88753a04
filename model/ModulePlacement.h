#pragma once

#include "model/Geometry.h"

/** Where each module of the array lies, the one description that the loads,
    the hit test and the drawing all follow, so that they cannot drift apart.

    Module 1 lies on the frame's attach point; each module n + 1 is placed
    from module n by a ModuleStep. Hanging, module n + 1 hangs from the lower
    joint of module n and is turned back (clockwise) by its splay angle; in a
    ground stack it stands on module n, turned forward by its splay angle,
    with its own lower joint on module n's origin.

    The three users walk the chain in three forms, each with its own rounding:
    the centre of gravity by an absolute angle and origin (ModulePlacement),
    the hit test backwards one step at a time (intoFirst, intoNext), the
    drawing as a product of matrices (placeNext). Each form keeps the
    single-precision operations, and their order, that its results are
    checked against to the last bit.
*/
struct ModuleStep
{
    /** The step of a ground stack rather than of a hanging array. */
    bool stacked = false;

    /** The splay angle of module n + 1, in degrees. */
    float splay = 0.0f;

    /** The offset as the array gives it for a module (getNextModuleOffset):
        hanging, module n + 1's origin in module n's coordinates; stacked,
        the same from the other side, module n + 1's origin seen from module
        n's in module n + 1's coordinates. Every module has the same one.
    */
    Geometry::Vector offset { 0.0f };

    /** A point in module n's coordinates carried into module n + 1's. */
    Geometry::Vector intoNext (const Geometry::Vector& point) const noexcept
    {
        // Subtracting the stacked offset is adding the module's own joint
        // offset, which it is the negation of: the same operation, exactly.
        if (stacked)
            return Geometry::rotate (-splay, point) - offset;

        return Geometry::rotate (splay, point - offset);
    }

    /** Module n's model matrix turned into module n + 1's: each turn and move
        applied on the right, a turn by 0 left out. */
    glm::mat4 placeNext (const glm::mat4& placement) const
    {
        const auto turned = [this] (const glm::mat4& m, float degrees)
        {
            return splay != 0.0f ? glm::rotate (m, degrees * Geometry::degreesToRadians, glm::vec3 (0.0f, 0.0f, 1.0f)) : m;
        };

        if (stacked)
            return glm::translate (turned (placement, splay), offset);

        return turned (glm::translate (placement, offset), -splay);
    }
};

/** A module's placement in the frame's coordinates: its angle in degrees and
    its origin, with the turn by that angle made once for every point it
    places.
*/
class ModulePlacement
{
public:
    /** Module 1's placement: turned by the frame's angle offset, and moved so
        that its joint for the frame (its origin when hanging, its lower joint
        in a stack) lies on the frame's attach point. */
    static ModulePlacement ofFirst (float frameAngleOffset,
                                    const Geometry::Vector& attachPoint,
                                    const Geometry::Vector& groundStackOffset) noexcept
    {
        const auto turn = Geometry::Rotation::ofDegrees (frameAngleOffset);
        return ModulePlacement (frameAngleOffset, attachPoint - turn (groundStackOffset), turn);
    }

    /** A point in the frame's coordinates carried into module 1's: the
        inverse of ofFirst. */
    static Geometry::Vector intoFirst (float frameAngleOffset,
                                       const Geometry::Vector& attachPoint,
                                       const Geometry::Vector& groundStackOffset,
                                       const Geometry::Vector& point) noexcept
    {
        return Geometry::rotate (-frameAngleOffset, point - attachPoint) + groundStackOffset;
    }

    /** A point of the module, in the frame's coordinates. */
    Geometry::Vector place (const Geometry::Vector& point) const noexcept
    {
        return origin + turn (point);
    }

    /** The placement of the module that the step places on this one. */
    ModulePlacement next (const ModuleStep& step) const noexcept
    {
        if (step.stacked)
        {
            const auto nextAngle = angle + step.splay;
            const auto nextTurn = Geometry::Rotation::ofDegrees (nextAngle);
            return ModulePlacement (nextAngle, origin - nextTurn (-step.offset), nextTurn);
        }

        const auto nextAngle = angle - step.splay;
        return ModulePlacement (nextAngle, origin + turn (step.offset), Geometry::Rotation::ofDegrees (nextAngle));
    }

    float getAngle() const noexcept { return angle; }
    const Geometry::Vector& getOrigin() const noexcept { return origin; }

private:
    ModulePlacement (float angleToUse, const Geometry::Vector& originToUse, const Geometry::Rotation& turnToUse) noexcept
        : angle (angleToUse)
        , origin (originToUse)
        , turn (turnToUse)
    {
    }

    float angle;
    Geometry::Vector origin;
    Geometry::Rotation turn;
};
