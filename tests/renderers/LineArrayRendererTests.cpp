// The whole array as the line array renderer hands it to its two shaders,
// recorded without OpenGL, and hitTest as the inverse of that placement.
#include "tests/renderers/RecordingShaders.h"

#include "model/LineArrayController.h"
#include "renderers/LineArrayRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RendererTesting;

namespace
{
using Matrices = std::vector<glm::mat4>;

const glm::mat4 modulePlacement = Rz (-10.0f) * T (0.5f, -6.638f, 0.0f) * Ry (90.0f) * S();
const glm::mat4 rearLinkPlacement = Rz (10.0f) * T (0.5f, -36.425f, -0.14f) * Ry (-90.0f) * S();
const glm::mat4 pinPlacement = T (0.0f, 0.0f, 0.9f) * S();
constexpr int modes[] = { 1, 2, 4 };

float angleOf (const glm::mat4& m)
{
    return std::atan2 (m[0][1], m[0][0]) * 57.29578f;
}

float angleDifference (float a, float b)
{
    return std::remainder (a - b, 360.0f);
}

/** One frame as the two shaders saw it. The module frames are the matrices
    that the module placement was put on.
*/
struct RecordedFrame
{
    Matrices basic, lighting, moduleFrames;
    int rearLinks = 0;
    int pins = 0;

    // Where each pin was drawn, and the module (1 to N) that drew it.
    std::vector<std::pair<glm::vec3, int>> pinCentres;
};

struct Scene
{
    explicit Scene (int mode, const glm::mat4& viewMatrix = glm::mat4 (1.0f))
        : controller (makeLineArrayController (makeLineArray()))
        , renderer (controller)
        , m0 (viewMatrix)
    {
        EXPECT_TRUE (controller->setRiggingMode (mode));
    }

    RecordedFrame draw()
    {
        auto basic = std::make_shared<RecordingBasicShader> (m0);
        auto lighting = std::make_shared<RecordingLightingShader>();
        renderer.setShader (lighting);
        renderer.setBasicShader (basic);
        renderer.newOpenGLContextCreated();

        {
            const juce::ScopedLock frameLock (controller->getLock());
            renderer.renderOpenGL();
        }

        EXPECT_TRUE (nearlyEqual (basic->current, m0)) << "the view's matrix is put back";

        RecordedFrame frame { basic->modelMatrices, lighting->modelMatrices, {}, 0, 0, {} };

        for (size_t j = 1; j < frame.lighting.size(); ++j)
        {
            if (nearlyEqual (frame.lighting[j], frame.lighting[j - 1] * modulePlacement))
                frame.moduleFrames.push_back (frame.lighting[j - 1]);

            if (nearlyEqual (frame.lighting[j], frame.lighting[j - 1] * rearLinkPlacement))
                ++frame.rearLinks;

            if (nearlyEqual (frame.lighting[j], frame.lighting[j - 1] * pinPlacement))
            {
                ++frame.pins;
                frame.pinCentres.emplace_back (apply (frame.lighting[j - 1], glm::vec3 (0.0f)), (int) frame.moduleFrames.size());
            }
        }

        return frame;
    }

    glm::vec3 centreOf (int item) const
    {
        juce::Rectangle<float> bounds;
        controller->getItemBounds (item, bounds);
        return { bounds.getCentreX(), bounds.getCentreY(), 0.0f };
    }

    std::shared_ptr<ILineArrayController> controller;
    LineArrayRenderer renderer;
    glm::mat4 m0;
};
} // namespace

TEST (LineArrayRenderer, DrawsEveryModuleWhereHitTestFindsItInEveryMode)
{
    struct Case
    {
        int mode;
        int splay; // every module's, or 0 for the array's defaults
    };

    // Wide splays too, so that a module turned the wrong way about the one
    // before it lands well away from where it is looked for.
    const Case cases[] = { { 1, 0 }, { 2, 0 }, { 4, 0 }, { 1, 10 }, { 4, 10 } };

    for (const auto& c : cases)
    {
        const auto mode = c.mode;
        SCOPED_TRACE ("mode " + std::to_string (mode) + ", splay " + std::to_string (c.splay));
        Scene scene (mode);

        for (int k = 2; c.splay != 0 && k <= scene.controller->getNumberOfModules(); ++k)
            ASSERT_TRUE (scene.controller->setSplayAngle (k, c.splay));

        const auto frame = scene.draw();
        const auto n = scene.controller->getNumberOfModules();
        ASSERT_GE (n, 3);
        ASSERT_EQ ((int) frame.moduleFrames.size(), n);

        // The frame's matrix is the first the lighting shader gets.
        const auto onFrame = apply (frame.lighting[0], scene.centreOf (0));
        EXPECT_EQ (scene.renderer.hitTest ({ onFrame.x, onFrame.y }), 0);

        for (int k = 1; k <= n; ++k)
        {
            const auto onModule = apply (frame.moduleFrames[(size_t) k - 1], scene.centreOf (k));
            EXPECT_EQ (scene.renderer.hitTest ({ onModule.x, onModule.y }), k) << "module " << k;

            // Each module turned as the array says it hangs or stands.
            const auto expectedAngle = scene.controller->getModuleAngle (k) - scene.controller->getModuleAngleOffset (k);
            EXPECT_NEAR (angleDifference (angleOf (frame.moduleFrames[(size_t) k - 1]), expectedAngle), 0.0f, 1.0e-3f) << "module " << k;

            // Hanging, clockwise by each splay; stacked, counter-clockwise.
            if (k > 1)
            {
                const auto splay = (float) scene.controller->getSplayAngle (k);
                EXPECT_NEAR (angleDifference (angleOf (frame.moduleFrames[(size_t) k - 1]), angleOf (frame.moduleFrames[(size_t) k - 2])),
                             mode == 4 ? splay : -splay, 1.0e-3f)
                    << "module " << k;
            }
        }

        EXPECT_EQ (scene.renderer.hitTest ({ 150.0f, 150.0f }), -1);
        EXPECT_EQ (scene.renderer.hitTest ({ -150.0f, -40.0f }), -1);
        EXPECT_EQ (frame.rearLinks, mode == 4 ? n - 1 : n) << "a stack's top module has no rear link";
    }
}

TEST (LineArrayRenderer, HangsTheFrameFromThePickPointAndMarksTheCentreOfGravity)
{
    for (const auto mode : modes)
    {
        SCOPED_TRACE ("mode " + std::to_string (mode));
        Scene scene (mode);
        const auto frame = scene.draw();
        const auto& c = *scene.controller;

        glm::vec3 centreOfGravity;
        c.getCentreOfGravity (centreOfGravity);

        // Hoists, the frame, the mark, the view's matrix back: only the
        // second hoist of front-back mode needs a matrix of its own.
        ASSERT_EQ (frame.basic.size(), mode == 2 ? 4u : (mode == 4 ? 2u : 3u));
        const auto& mark = frame.basic[frame.basic.size() - 2];
        const auto& frameMatrix = frame.lighting[0];

        EXPECT_NEAR (angleDifference (angleOf (frameMatrix), c.getFrameAngle()), 0.0f, 1.0e-3f);
        EXPECT_TRUE (nearlyEqual (mark, frameMatrix * T (centreOfGravity)));

        if (mode == 4)
        {
            EXPECT_TRUE (nearlyEqual (apply (frameMatrix, glm::vec3 (0.0f)), glm::vec3 (0.0f)));
            continue;
        }

        // Hanging: the current pick point at the origin, under the hoist.
        EXPECT_TRUE (nearlyEqual (apply (frameMatrix, { c.getPickPointPosition (-1), 0.0f, 0.0f }), glm::vec3 (0.0f)));
        EXPECT_TRUE (nearlyEqual (frame.basic[mode == 2 ? 1 : 0], frameMatrix));

        if (mode == 1)
            EXPECT_NEAR (apply (mark, glm::vec3 (0.0f)).x, 0.0f, 0.01f) << "a single hoist carries the array above its centre of gravity";
        else
            EXPECT_TRUE (nearlyEqual (apply (frame.basic[0], glm::vec3 (0.0f)), apply (frameMatrix, { c.getPickPointPosition (0), 0.0f, 0.0f })))
                << "the second hoist stands on pick point 0 of the turned frame";
    }
}

TEST (LineArrayRenderer, TurnsAnEmptyHangingFrameByTheModuleAngleOffsetAndDrawsNoBar)
{
    Scene scene (1);
    ASSERT_TRUE (scene.controller->setNumberOfModules (0));
    scene.renderer.setDebugMode (true);
    const auto frame = scene.draw();

    EXPECT_TRUE (frame.moduleFrames.empty());
    EXPECT_NEAR (angleOf (frame.lighting[0]), 10.0f, 1.0e-3f);
    EXPECT_EQ (frame.basic.size(), 3u) << "the frame, the mark and the view's matrix back: no bar";
}

TEST (LineArrayRenderer, PutsTheViewMatrixBackWhateverItWas)
{
    for (const auto mode : modes)
    {
        Scene scene (mode, T (3.0f, 4.0f, 0.0f) * Rz (15.0f));
        scene.renderer.setDebugMode (true);
        scene.draw();
    }
}

TEST (LineArrayRenderer, DrawsABarPerLinkForceInDeveloperModeOnly)
{
    for (const auto mode : modes)
    {
        SCOPED_TRACE ("mode " + std::to_string (mode));
        Scene scene (mode);
        const auto& c = *scene.controller;
        const auto n = c.getNumberOfModules();

        scene.renderer.setDebugMode (true);
        const auto frame = scene.draw();
        ASSERT_EQ ((int) frame.moduleFrames.size(), n);

        // After the mark, each bar: its placement, the shaft, the head (of
        // no size) and its placement back; the view's matrix last.
        auto cursor = (size_t) (mode == 2 ? 3 : (mode == 4 ? 1 : 2));
        auto bars = 0;

        for (const auto front : { true, false })
        {
            for (int k = 1; k <= n; ++k)
            {
                SCOPED_TRACE ((front ? "front, module " : "rear, module ") + std::to_string (k));
                glm::vec3 frontForce, rearForce, stackOffset, rearPin;
                c.getLinkForces (k, frontForce, rearForce);
                c.getGroundStackOffset (k, stackOffset);
                c.getRearLinkPin (k, rearPin, false);

                const auto& moduleFrame = frame.moduleFrames[(size_t) k - 1];
                const auto force = front ? frontForce : rearForce;
                const auto pin = apply (moduleFrame, front ? stackOffset : stackOffset + rearPin);

                if (glm::length (force) == 0.0f)
                    continue;

                ASSERT_LT (cursor + 3, frame.basic.size());
                const auto& placement = frame.basic[cursor];
                const auto& shaft = frame.basic[cursor + 1];
                EXPECT_TRUE (nearlyEqual (frame.basic[cursor + 3], placement));
                cursor += 4;
                ++bars;

                EXPECT_TRUE (nearlyEqual (apply (placement, glm::vec3 (0.0f)), pin));
                EXPECT_NEAR (angleOf (placement), 0.0f, 1.0e-3f) << "in the view's orientation";
                EXPECT_TRUE (nearlyEqual (apply (shaft, { 0.0f, -1.0f, 0.0f }), pin - 0.02f * force, 2.0e-3f)) << "against the force, 0.02 inch per pound";
                EXPECT_NEAR (glm::length (glm::vec3 (shaft[0])), 0.5f, 1.0e-4f);
            }
        }

        EXPECT_EQ (cursor, frame.basic.size() - 1);
        EXPECT_GT (bars, n) << "most links carry a load";

        scene.renderer.setDebugMode (false);
        EXPECT_EQ (scene.draw().basic.size(), mode == 2 ? 4u : (mode == 4 ? 2u : 3u));
    }
}

TEST (LineArrayRenderer, LeavesOutTheModulesWhoseOutlineLiesOutsideTheVisibleArea)
{
    struct Case
    {
        int mode;
        int modules;
        int splay;          // of every module but the first; -1 keeps the defaults
        int inView;         // the module at the middle of the area, or 0
        bool onPin = false; // the area's edge just inside the ring of the pin that stands farthest out of its module
    };

    // A close-up's worth of world (40 by 20 inches) on one module of a long
    // array (which at the default splays curls into rings lying on each
    // other), and of a full stack; and one whose edge only a pin reaches.
    const Case cases[] = { { 1, 99, 2, 50 }, { 2, 99, 0, 90 }, { 1, 8, -1, 1 }, { 4, 8, -1, 5 }, { 1, 8, -1, 0, true }, { 1, 12, 0, 0, true }, { 2, 8, 0, 0, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode) + ", module " + std::to_string (c.inView) + " of " + std::to_string (c.modules));
        Scene scene (c.mode);
        ASSERT_TRUE (scene.controller->setNumberOfModules (c.modules));

        for (int k = 2; c.splay >= 0 && k <= c.modules; ++k)
            ASSERT_TRUE (scene.controller->setSplayAngle (k, c.splay));

        scene.renderer.setDebugMode (true);

        const auto whole = scene.draw();
        ASSERT_EQ ((int) whole.moduleFrames.size(), c.modules);

        // Where each module's outline lies in the view.
        std::vector<juce::Rectangle<float>> outlines;

        for (int k = 1; k <= c.modules; ++k)
        {
            juce::Rectangle<float> bounds;
            scene.controller->getItemBounds (k, bounds);
            juce::Rectangle<float> placed;

            for (const auto& corner : { bounds.getTopLeft(), bounds.getTopRight(), bounds.getBottomLeft(), bounds.getBottomRight() })
            {
                const auto p = apply (whole.moduleFrames[(size_t) k - 1], { corner.x, corner.y, 0.0f });
                placed = placed.isEmpty() ? juce::Rectangle<float> (p.x, p.y, 0.001f, 0.001f) : placed.getUnion ({ p.x, p.y, 0.001f, 0.001f });
            }

            outlines.push_back (placed);
        }

        // A pin's ring, 1.12 inches across, as its module stands in the view.
        constexpr auto pinRadius = 0.56f;
        auto area = juce::Rectangle<float> (40.0f, 20.0f);

        if (c.onPin)
        {
            // The pin whose ring stands farthest out of its module's outline,
            // on whichever side; the area's edge on that side is 0.1 inch
            // inside the ring.
            struct Out
            {
                float distance = 0.0f;
                juce::Point<float> areaCentre;
            };

            Out farthest;

            for (const auto& [centre, module] : whole.pinCentres)
            {
                const auto& outline = outlines[(size_t) module - 1];
                const Out sides[] = {
                    { centre.y + pinRadius - outline.getBottom(), { centre.x, centre.y + pinRadius - 0.1f + 10.0f } },
                    { outline.getY() - (centre.y - pinRadius), { centre.x, centre.y - pinRadius + 0.1f - 10.0f } },
                    { centre.x + pinRadius - outline.getRight(), { centre.x + pinRadius - 0.1f + 20.0f, centre.y } },
                    { outline.getX() - (centre.x - pinRadius), { centre.x - pinRadius + 0.1f - 20.0f, centre.y } },
                };

                for (const auto& side : sides)
                    if (side.distance > farthest.distance)
                        farthest = side;
            }

            ASSERT_GT (farthest.distance, 0.5f);
            area.setCentre (farthest.areaCentre);
        }
        else
        {
            area.setCentre (outlines[(size_t) c.inView - 1].getCentre());
        }

        scene.renderer.setVisibleArea (area, 10.0f);
        const auto culled = scene.draw();

        // The modules drawn are those whose outline reaches the area, give
        // or take the margin for their pins; each drawn where it was.
        std::vector<int> drawn;

        for (const auto& frame : culled.moduleFrames)
        {
            for (int k = 1; k <= c.modules; ++k)
                if (nearlyEqual (frame, whole.moduleFrames[(size_t) k - 1]))
                    drawn.push_back (k);
        }

        ASSERT_EQ (drawn.size(), culled.moduleFrames.size()) << "a module drawn where it is not";
        EXPECT_LE (drawn.size(), 5u);
        EXPECT_TRUE (c.inView == 0 || std::find (drawn.begin(), drawn.end(), c.inView) != drawn.end());

        // What stands out of an outline, the pins above all, is drawn wherever
        // it reaches into the area.
        for (const auto& [centre, module] : whole.pinCentres)
        {
            const auto ring = juce::Rectangle<float> (2.0f * pinRadius, 2.0f * pinRadius).withCentre ({ centre.x, centre.y });

            if (! ring.intersects (area))
                continue;

            const auto found = std::any_of (culled.pinCentres.begin(), culled.pinCentres.end(), [&centre] (const auto& pin)
                                            { return glm::length (pin.first - centre) < 1.0e-3f; });
            EXPECT_TRUE (found) << "the pin of module " << module << " at " << centre.x << ", " << centre.y;
        }

        for (int k = 1; k <= c.modules; ++k)
        {
            const auto& outline = outlines[(size_t) k - 1];
            const auto isDrawn = std::find (drawn.begin(), drawn.end(), k) != drawn.end();

            if (outline.intersects (area))
            {
                EXPECT_TRUE (isDrawn) << "module " << k << " reaches into the area";
            }
            else if (! outline.expanded (LineArrayRenderer::partsMargin).intersects (area))
            {
                EXPECT_FALSE (isDrawn) << "module " << k << " lies wholly outside";
            }
        }

        // The force bars, the frame and the mark are drawn as before, and the
        // hit test still finds every module.
        EXPECT_EQ (culled.basic, whole.basic);
        EXPECT_EQ (culled.lighting.front(), whole.lighting.front());

        for (int k = 1; k <= c.modules; k += 7)
        {
            const auto onModule = apply (whole.moduleFrames[(size_t) k - 1], scene.centreOf (k));
            EXPECT_EQ (scene.renderer.hitTest ({ onModule.x, onModule.y }), k);
        }
    }
}

TEST (LineArrayRenderer, PlacesEveryPinAtEveryZoom)
{
    // A pin's ring is 1.12 inches across: 2 pixels at the grid view's first
    // zoom, 11 in the close-up's; it is drawn all the same, each where it
    // is placed without a visible area.
    const float zooms[] = { 0.2f, 1.86f, 2.0f, 2.7f, 10.0f, 11.0f, 40.0f, 400.0f };

    for (const auto mode : modes)
    {
        for (const auto pixelsPerInch : zooms)
        {
            SCOPED_TRACE ("mode " + std::to_string (mode) + ", " + std::to_string (pixelsPerInch) + " pixels an inch");
            Scene scene (mode);
            const auto n = scene.controller->getNumberOfModules();
            scene.renderer.setDebugMode (true);
            const auto all = scene.draw();

            scene.renderer.setVisibleArea ({ -1000.0f, -1000.0f, 2000.0f, 2000.0f }, pixelsPerInch);
            const auto frame = scene.draw();

            // Three pins a module, two where a stack's top module has no link.
            EXPECT_EQ (all.pins, mode == 4 ? 3 * n - 1 : 3 * n);
            EXPECT_EQ (frame.pins, all.pins);
            EXPECT_EQ (frame.lighting, all.lighting) << "every part placed as before";
            EXPECT_EQ (frame.basic, all.basic) << "and every force bar";
        }
    }
}

TEST (LineArrayRenderer, DrawsALongArrayThatCurlsRoundOnItselfOnceInEachPlace)
{
    // At 20 degrees each, 99 modules come round to the same places, with the
    // same links, every 18 modules.
    Scene scene (1);
    ASSERT_TRUE (scene.controller->setNumberOfModules (99));

    for (int k = 1; k <= 99; ++k)
        ASSERT_TRUE (scene.controller->setSplayAngle (k, 20));

    scene.renderer.setDebugMode (true);
    const auto frame = scene.draw();

    EXPECT_EQ (frame.moduleFrames.size(), 18u);

    for (size_t a = 0; a < frame.moduleFrames.size(); ++a)
        for (size_t b = a + 1; b < frame.moduleFrames.size(); ++b)
            EXPECT_FALSE (nearlyEqual (frame.moduleFrames[a], frame.moduleFrames[b], 0.01f)) << "modules drawn " << a << " and " << b;

    // Each of the 99 still has its force bars.
    auto barsAtTheirPins = 0;

    for (int k = 1; k <= 99; ++k)
    {
        glm::vec3 front, rear;
        scene.controller->getLinkForces (k, front, rear);
        barsAtTheirPins += (glm::length (front) > 0.0f ? 1 : 0) + (glm::length (rear) > 0.0f ? 1 : 0);
    }

    // Placement, shaft, head and placement back for each bar, after the
    // hoist, the frame and the mark; the view's matrix last.
    EXPECT_EQ (frame.basic.size(), (size_t) (2 + 4 * barsAtTheirPins + 1));
}
