/*
 * Checks that the array model places its modules exactly as a plain walk down the chain does. Each
 * case in arrayCases is built into a LineArray by makeArray. Its centre of gravity and hit test
 * are then compared with referenceCentreOfGravity and referenceHit. Both reference functions take
 * a frame from createFrameAssembly and a default Speaker, then carry an origin and an angle from
 * module to module. The last two tests check ModuleStep and ModulePlacement against glm matrices
 * built one step at a time, and check that walking a placed point back through the steps returns
 * it.
 */
#include "model/FrameAssembly.h"
#include "model/LineArray.h"
#include "model/ModulePlacement.h"
#include "model/RiggingModes.h"
#include "model/Speaker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Copies the float's raw bits with memcpy so that EXPECT_EQ compares them exactly; unlike ==, this
// tells 0.0f from -0.0f.
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// Compares x, y and z bit for bit, so the two sides must do the same float operations in the same
// order.
void expectSameBits (const Geometry::Vector& actual, const Geometry::Vector& expected, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (bitsOf (actual[i]), bitsOf (expected[i])) << what << ", component " << i << ": " << actual[i] << " against " << expected[i];
}

// A glm::mat4 is indexed column first; all 16 elements are compared bit for bit.
void expectSameBits (const glm::mat4& actual, const glm::mat4& expected, const std::string& what)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ (bitsOf (actual[column][row]), bitsOf (expected[column][row])) << what << ", element " << column << ", " << row;
}

// One array set-up, shared by the centre-of-gravity and hit tests.
struct ArrayCase
{
    const char* name;
    int mode;
    int modules;
    std::vector<int> splays; // modules 2, 3, ...; the rest keep theirs
};

// Covers all three rigging modes, a single module and a 40-module chain at splay 20 throughout.
// Cases with fewer splays than modules minus one leave the remaining modules at their own setting.
const ArrayCase arrayCases[] = {
    { "default", RiggingMode::singlePickPoint, 8, {} },
    { "front-back", RiggingMode::frontBack, 8, { 0, 20, 0, 14, 2 } },
    { "long, largest splays", RiggingMode::singlePickPoint, 40, std::vector<int> (39, 20) },
    { "one module", RiggingMode::singlePickPoint, 1, {} },
    { "stack", RiggingMode::groundStack, 8, { 2, 0, 4, 10, 0, 16, 8 } },
    { "short stack", RiggingMode::groundStack, 3, { 20, 20 } },
};

std::unique_ptr<LineArray> makeArray (const ArrayCase& c)
{
    auto array = std::make_unique<LineArray>();
    array->setRiggingMode (c.mode);
    array->setNumberOfModules (c.modules);

    // splays[0] goes to module 2. In "front-back", for example, module 3 gets 20 and module 5 gets
    // 14. Module 1's splay is never set.
    for (size_t i = 0; i < c.splays.size(); ++i)
        array->setSplayAngle ((int) i + 2, c.splays[i]);

    return array;
}

/** The centre of gravity worked along the chain as its own sum: each module
    turned by its absolute angle about its origin, the origins carried from
    one module to the next. */
Geometry::Vector referenceCentreOfGravity (const LineArray& array)
{
    // The walk runs in opposite directions for a ground stack and for a hanging array.
    const bool stacked = array.getRiggingMode() == RiggingMode::groundStack;
    const std::unique_ptr<IFrameAssembly> frame (createFrameAssembly (FrameType::forMode (array.getRiggingMode())));
    const Speaker module;

    Geometry::Vector frameCentre, attach, centre, offset;
    frame->getCentreOfGravity (frameCentre);
    frame->getAttachPoint (attach);
    module.getCentreOfGravity (centre);
    module.getNextModuleOffset (offset);

    auto sum = frame->getWeight() * frameCentre;
    auto mass = frame->getWeight();
    auto theta = frame->getAngleOffset();
    // A hanging chain starts at the frame's attach point. A stack's first origin is moved back
    // from it by the joint offset, turned by the frame angle.
    auto origin = attach - Geometry::rotate (theta, stacked ? offset : Geometry::Vector (0.0f));

    for (int k = 1; k <= array.getNumberOfModules(); ++k)
    {
        // Each module adds its weight times its centre of gravity, turned by the current angle and
        // moved to its origin. With one module the loop runs once: sum holds the frame term plus
        // one module term, and mass is the frame weight plus one module weight.
        sum = sum + module.getWeight() * (origin + Geometry::rotate (theta, centre));
        mass = mass + module.getWeight();

        // No step is taken after the last module, so splays are read only for modules 2 to n.
        if (k < array.getNumberOfModules())
        {
            const auto splay = static_cast<float> (array.getSplayAngle (k + 1));

            // The order of turn and move matters because the offset is turned by theta. A stack
            // turns by the splay first and then steps back along the new angle. A hanging chain
            // steps along the current angle and then turns by minus the splay.
            if (stacked)
            {
                theta = theta + splay;
                origin = origin - Geometry::rotate (theta, offset);
            }
            else
            {
                origin = origin + Geometry::rotate (theta, offset);
                theta = theta - splay;
            }
        }
    }

    // The test compares bits, so LineArray must form and divide this sum in the same way.
    return { sum.x / mass, sum.y / mass, sum.z / mass };
}

/** The module a point lies on, the point carried back along the chain into
    each module's coordinates in turn. */
int referenceHit (const LineArray& array, const Geometry::Vector& p)
{
    const bool stacked = array.getRiggingMode() == RiggingMode::groundStack;
    const std::unique_ptr<IFrameAssembly> frame (createFrameAssembly (FrameType::forMode (array.getRiggingMode())));
    const Speaker module;

    // The rectangle is half-open: the left and top edges are inside and the right and bottom edges
    // are not, so a point on an edge shared by two modules belongs to only one of them.
    const auto inside = [] (const juce::Rectangle<float>& r, const Geometry::Vector& q)
    {
        return r.getX() <= q.x && q.x < r.getX() + r.getWidth() && r.getY() <= q.y && q.y < r.getY() + r.getHeight();
    };

    juce::Rectangle<float> frameBounds, moduleBounds;
    frame->getBounds (frameBounds);
    module.getBounds (moduleBounds);

    // The frame is tested first, in world coordinates, so where it overlaps a module the answer is
    // 0.
    if (inside (frameBounds, p))
        return 0;

    Geometry::Vector attach, offset;
    frame->getAttachPoint (attach);
    module.getNextModuleOffset (offset);

    // Reverses the first placement: subtract the attach point, turn back by the frame angle, and
    // for a stack add back the offset that was subtracted.
    auto q = Geometry::rotate (-frame->getAngleOffset(), p - attach) + (stacked ? offset : Geometry::Vector (0.0f));

    for (int k = 1; k <= array.getNumberOfModules(); ++k)
    {
        // q is now in module k's own coordinates, where each module has the same bounds.
        if (inside (moduleBounds, q))
            return k;

        const auto splay = static_cast<float> (array.getSplayAngle (k + 1));
        // Each branch reverses one step of the centre-of-gravity walk. For a stack, module k+1's
        // coordinates are q turned by minus the splay, plus the offset. For a hanging chain they
        // are q minus the offset, turned by the splay.
        q = stacked ? Geometry::rotate (-splay, q) + offset : Geometry::rotate (splay, q - offset);
    }

    // The point is on neither the frame nor any module.
    return -1;
}
} // namespace

TEST (ModulePlacement, GivesTheCentreOfGravityOfTheChainToTheLastBit)
{
    for (const auto& c : arrayCases)
    {
        const auto array = makeArray (c);
        // Stops this test if the module count did not take.
        ASSERT_EQ (array->getNumberOfModules(), c.modules) << c.name;

        Geometry::Vector centre;
        array->getCentreOfGravity (centre);
        expectSameBits (centre, referenceCentreOfGravity (*array), c.name);
    }
}

TEST (ModulePlacement, FindsTheModuleUnderAPointAsTheChainWalkedBackDoes)
{
    for (const auto& c : arrayCases)
    {
        const auto array = makeArray (c);
        int hits = 0;

        // The grid holds about 137 by 605 points per case.
        for (float x = -60.0f; x <= 40.0f; x += 0.73f)
        {
            for (float y = -400.0f; y <= 150.0f; y += 0.91f)
            {
                const auto expected = referenceHit (*array, { x, y, 0.0f });
                // ASSERT_EQ returns from the test on the first mismatch, so one wrong case reports
                // a single point instead of thousands.
                ASSERT_EQ (array->hitTest ({ x, y }), expected) << c.name << " at " << x << ", " << y;
                // Only module hits are counted; the frame (0) and misses (-1) are not.
                hits += expected > 0 ? 1 : 0;
            }
        }

        // Without this check, a grid that missed every module would pass with -1 everywhere.
        EXPECT_GT (hits, 100) << c.name << ": the points must reach the modules";
    }
}

TEST (ModulePlacement, StepsTheMatrixAsATurnAndAMoveOnTheRight)
{
    // Takes degrees; the factor is pi/180.
    const auto rotateZ = [] (const glm::mat4& m, float degrees)
    { return glm::rotate (m, degrees * 0.017453292f, glm::vec3 (0.0f, 0.0f, 1.0f)); };

    const Geometry::Vector offset (-2.305f, -13.0733f, 0.0f);
    const auto start = glm::translate (rotateZ (glm::mat4 (1.0f), 6.416008f), { 17.11265f, 0.0f, 0.0f });

    for (const bool stacked : { false, true })
    {
        for (const int splay : { 0, 2, 8, 20 })
        {
            const auto name = std::string (stacked ? "stacked" : "hanging") + ", splay " + std::to_string (splay);
            // The step is given offset when hanging and -offset when stacked. The expected matrix
            // translates by that same vector: before the turn when hanging, after it when stacked.
            const ModuleStep step { stacked, static_cast<float> (splay), stacked ? -offset : offset };

            // Hanging: along the joint offset of the module above, then back by
            // the splay; stacked: forward by the splay, then onto the joint.
            auto expected = start;

            if (! stacked)
                expected = glm::translate (expected, offset);

            // At splay 0 the expected matrix gets no rotation at all, so bit equality also
            // requires placeNext to leave the rotation out there.
            if (splay != 0)
                expected = rotateZ (expected, stacked ? (float) splay : (float) -splay);

            if (stacked)
                expected = glm::translate (expected, -offset);

            expectSameBits (step.placeNext (start), expected, name);
        }
    }
}

TEST (ModulePlacement, PlacesPointsWhereTheMatricesDoAndWalksBackToThem)
{
    const Geometry::Vector attach (-0.556102f, -1.66f, 0.0f), offset (-2.305f, -13.0733f, 0.0f), point (-6.6f, -6.6f, 0.0f);

    for (const bool stacked : { false, true })
    {
        const auto frameAngleOffset = stacked ? 10.0f : 0.0f;
        const auto stackOffset = stacked ? offset : Geometry::Vector (0.0f);
        auto placement = ModulePlacement::ofFirst (frameAngleOffset, attach, stackOffset);
        // The first module's matrix: move to the attach point, turn by the frame angle about z,
        // then move back by the stack offset. This is the same start as the reference
        // centre-of-gravity walk.
        auto matrix = glm::translate (glm::rotate (glm::translate (glm::mat4 (1.0f), attach), frameAngleOffset * Geometry::degreesToRadians, { 0.0f, 0.0f, 1.0f }), -stackOffset);
        std::vector<ModuleStep> steps;

        for (int module = 1; module <= 12; ++module)
        {
            const auto name = std::string (stacked ? "stacked" : "hanging") + ", module " + std::to_string (module);
            const auto placed = placement.place (point);
            const auto drawn = Geometry::Vector (matrix * glm::vec4 (point, 1.0f));

            // A tolerance of 1e-3 is used because the placement and the matrix reach the point by
            // different float paths.
            EXPECT_NEAR (placed.x, drawn.x, 1.0e-3f) << name;
            EXPECT_NEAR (placed.y, drawn.y, 1.0e-3f) << name;

            // Carried back from the frame through every step to this module.
            auto q = ModulePlacement::intoFirst (frameAngleOffset, attach, stackOffset, placed);

            // steps holds only the steps before this module, so module 1 is checked with none.
            for (const auto& step : steps)
                q = step.intoNext (q);

            EXPECT_NEAR (q.x, point.x, 1.0e-3f) << name;
            EXPECT_NEAR (q.y, point.y, 1.0e-3f) << name;

            // Gives even splays from 0 to 20: module 1 gets 14, module 3 gets 20, and module 11
            // gets 0.
            const ModuleStep step { stacked, static_cast<float> ((module * 7) % 11 * 2), stacked ? -offset : offset };
            // The placement, the matrix and the step list advance together, after the checks for
            // this module.
            placement = placement.next (step);
            matrix = step.placeNext (matrix);
            steps.push_back (step);
        }
    }
}
