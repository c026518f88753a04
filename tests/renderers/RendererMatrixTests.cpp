// The matrices each renderer hands to its shaders, in order, recorded by
// shaders without OpenGL behind them.
#include "tests/renderers/RecordingShaders.h"

#include "model/LineArrayController.h"
#include "renderers/LineArrayRenderer.h"
#include "renderers/MarkRenderers.h"
#include "renderers/PartRenderers.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace RendererTesting;

namespace
{
using Matrices = std::vector<glm::mat4>;

// Translation added last before the pins; in the lone module the middle pin is drawn at T (0, 0,
// 10.99), which is exactly T (P).
const glm::vec3 P { 0.0f, 0.0f, 10.99f };
// The expected placements, written step by step as in RecordingShaders: each later factor acts in
// the frame left by the earlier ones.
const glm::mat4 modulePlacement = Rz (-10.0f) * T (0.5f, -6.638f, 0.0f) * Ry (90.0f) * S();
const glm::mat4 framePlacement = T (0.1075f, 0.2f, 1.05f) * Ry (90.0f) * S();
const glm::mat4 groundFramePlacement = T (0.0f, 3.206496f, 0.03806f) * Ry (90.0f) * S();
const glm::mat4 pinPlacement = T (0.0f, 0.0f, 0.9f) * S();
const glm::mat4 rearLinkPlacement = Rz (10.0f) * T (0.5f, -36.425f, -0.14f) * Ry (-90.0f) * S();

// A caller's matrix that is neither the identity nor a plain translation.
const glm::mat4 callerMatrix = T (5.0f, -7.0f, 0.0f) * Rz (30.0f);

// glm stores matrices by column, so m[c][r] is read with the column varying fastest to print each
// row in brackets.
std::string describe (const glm::mat4& m)
{
    std::ostringstream out;

    for (int r = 0; r < 4; ++r)
        out << "[" << m[0][r] << " " << m[1][r] << " " << m[2][r] << " " << m[3][r] << "]";

    return out.str();
}

// The size check stops only this helper, so element comparisons never index past either list; each
// mismatch then prints both matrices.
void expectSequence (const Matrices& actual, const Matrices& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE (nearlyEqual (actual[i], expected[i])) << "matrix " << i << ": " << describe (actual[i]) << " instead of " << describe (expected[i]);
}

/** What an owned renderer does with the matrix its owner set: its own
    placement on top, then the owner's matrix back.
*/
void appendOwnedDraw (Matrices& sequence, const glm::mat4& ownerMatrix, const glm::mat4& placement)
{
    sequence.push_back (ownerMatrix);
    sequence.push_back (ownerMatrix * placement);
    sequence.push_back (ownerMatrix);
}

// Uses EXPECT rather than ASSERT, so a rejected mode is reported but the controller is still
// returned and used.
std::shared_ptr<ILineArrayController> makeController (int mode)
{
    auto controller = makeLineArrayController (makeLineArray());
    EXPECT_TRUE (controller->setRiggingMode (mode));
    return controller;
}

// Aims the array at the pick point, then checks that the current pick point (-1) sits at that
// index's position.
void choosePickPoint (ILineArrayController& controller, int index)
{
    ASSERT_TRUE (controller.setAimingAngle (controller.getAimingAngleForPickPoint (index)));
    ASSERT_EQ (controller.getPickPointPosition (-1), controller.getPickPointPosition (index));
}

// Records a fresh shader's matrices for one draw, starting from the given matrix, and checks that
// the draw leaves that matrix current again.
template <typename Renderer>
Matrices record (Renderer& renderer, const glm::mat4& initial, const std::function<void (Renderer&)>& draw)
{
    // A new shader per call, so the recorded list holds only this draw.
    auto shader = std::make_shared<RecordingLightingShader> (initial);
    renderer.setShader (shader);
    renderer.newOpenGLContextCreated();
    draw (renderer);
    EXPECT_TRUE (nearlyEqual (shader->current, initial)) << "the caller's matrix is put back";
    return shader->modelMatrices;
}
} // namespace

//==============================================================================
TEST (PartRenderers, PlaceTheirModelOnTheCallersMatrixAndPutItBack)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<OpenGL::IRenderer<OpenGL::ILightingShader>>()> make;
        glm::mat4 placement;
    };

    const Case cases[] = {
        { "crossbar", []
          { return createCrossbarRenderer(); },
          framePlacement },
        { "ground frame", []
          { return createGroundFrameRenderer(); },
          groundFramePlacement },
        { "quick-release pin", []
          { return createQRPinRenderer(); },
          pinPlacement },
        { "rear link", []
          { return createRearLinkRenderer(); },
          rearLinkPlacement },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto renderer = c.make();
        const auto drawn = record<OpenGL::IRenderer<OpenGL::ILightingShader>> (*renderer, callerMatrix, [] (auto& r)
                                                                               { r.renderOpenGL(); });
        expectSequence (drawn, { callerMatrix * c.placement, callerMatrix });
    }
}

// A lone module is drawn once with an identity caller and once with callerMatrix, so its
// placements must stay relative to whatever matrix it was given.
TEST (SpeakerRenderer, AloneDrawsModuleOneHungAtTheLargestSplay)
{
    for (const auto& initial : { glm::mat4 (1.0f), callerMatrix })
    {
        SpeakerRenderer renderer;
        // Order checked: the module, its rear link, three pins, then the caller's matrix back.
        Matrices expected { initial * modulePlacement };
        appendOwnedDraw (expected, initial * Rz (-20.0f) * T (-9.0f, 0.0f, 0.0f) * T (P), rearLinkPlacement);
        appendOwnedDraw (expected, initial * T (-8.0f, -2.0f, 10.99f), pinPlacement);
        appendOwnedDraw (expected, initial * T (0.0f, 0.0f, 10.99f), pinPlacement);
        appendOwnedDraw (expected, initial * T (-9.0f, 0.0f, 10.99f), pinPlacement);
        expected.push_back (initial);

        expectSequence (record<SpeakerRenderer> (renderer, initial, [] (auto& r)
                                                 { r.renderOpenGL(); }),
                        expected);
    }
}

TEST (SpeakerRenderer, TakesTheLinkOfAStackedModuleFromTheModuleAbove)
{
    // Mode 4 must give at least four modules, since modules 3 and 4 are read below.
    auto controller = makeController (4);
    ASSERT_GE (controller->getNumberOfModules(), 4);
    // Different splays, and lower pins of the two kinds, for modules 3 and 4.
    ASSERT_TRUE (controller->setSplayAngle (3, 2));
    ASSERT_TRUE (controller->setSplayAngle (4, 8));

    glm::vec3 rawPin, rearPin, stackOffset, lowerPinAbove, lowerPinOwn;
    controller->getRearLinkPin (3, rawPin, true);
    controller->getRearLinkPin (3, rearPin, false);
    controller->getGroundStackOffset (3, stackOffset);
    controller->getRearLinkLowerPin (4, lowerPinAbove);
    controller->getRearLinkLowerPin (3, lowerPinOwn);
    // The two lower pins must differ, or the test could not tell which module's pin is drawn; a
    // zero stack offset would likewise hide T (stackOffset).
    ASSERT_FALSE (nearlyEqual (lowerPinAbove, lowerPinOwn));
    ASSERT_FALSE (nearlyEqual (stackOffset, glm::vec3 (0.0f)));

    // The link of module 3 is turned by Rz (8 - largest), where 8 is module 4's splay set above,
    // so with a largest of L it turns by 8 - L degrees.
    const auto largest = (float) controller->getAllowedSplayAngles (3).getLast();
    const auto angleOffset = controller->getModuleAngleOffset (1);
    // Drawn with module 1's angle offset in place of the fixed -10 used by modulePlacement.
    const auto module = callerMatrix * Rz (angleOffset) * T (0.5f, -6.638f, 0.0f) * Ry (90.0f) * S();
    const auto pins = callerMatrix * T (stackOffset) * T (P);

    struct Case
    {
        bool withRearLink;
        Matrices expected;
    };

    // With the rear link, the link goes on the raw pin and its pin on module 4's lower pin, so
    // both come from the module above.
    Matrices withLink { module };
    appendOwnedDraw (withLink, callerMatrix * Rz (8.0f - largest) * T (rawPin) * T (P), rearLinkPlacement);
    appendOwnedDraw (withLink, callerMatrix * T (lowerPinAbove) * T (P), pinPlacement);
    Matrices withoutLink { module };

    // Both sequences end the same: a pin at the stacked pin point, another moved by the rear pin,
    // then the caller's matrix.
    for (auto* sequence : { &withLink, &withoutLink })
    {
        appendOwnedDraw (*sequence, pins, pinPlacement);
        appendOwnedDraw (*sequence, pins * T (rearPin), pinPlacement);
        sequence->push_back (callerMatrix);
    }

    // The same controller state is drawn with and without the link, so only the link and its pin
    // differ.
    for (const auto& c : { Case { true, withLink }, Case { false, withoutLink } })
    {
        SCOPED_TRACE (c.withRearLink ? "with rear link" : "without rear link");
        SpeakerRenderer renderer;
        const auto drawn = record<SpeakerRenderer> (renderer, callerMatrix, [&] (auto& r)
                                                    { r.renderSpeaker (controller.get(), 3, c.withRearLink, true); });
        expectSequence (drawn, c.expected);
    }
}

// The frame assembly is drawn on the caller's matrix, then two crossbars as owned draws, each
// moved along x only.
TEST (FrameAssemblyRenderer, PutsTheCrossbarsAtThePickPointAndAcrossTheMiddle)
{
    struct Case
    {
        int mode;
        int pickPoint;       // -1 keeps the mode's own
        float first, second; // pick point indices; 99 means x = 0, -1 the current
    };

    // Mode 1 at pick point 8 expects crossbars at x = 0 and pick point 8; at 24 or 16, at that
    // pick point and pick point 0; mode 2 keeps its own, at the current pick point and pick point
    // 0.
    const Case cases[] = {
        { 1, 8, 99, 8 },
        { 1, 24, 24, 0 },
        { 1, 16, 16, 0 },
        { 2, -1, -1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode) + ", pick point " + std::to_string (c.pickPoint));
        auto controller = makeController (c.mode);

        if (c.pickPoint >= 0)
            choosePickPoint (*controller, c.pickPoint);

        // Turns a case's index into an x position: 99 gives 0, -1 the current pick point, any
        // other index that pick point's position.
        const auto x = [&] (float index)
        { return index == 99 ? 0.0f : controller->getPickPointPosition ((int) index); };

        FrameAssemblyRenderer renderer (controller);
        Matrices expected { callerMatrix * framePlacement };
        appendOwnedDraw (expected, callerMatrix * T (x (c.first), 0.0f, 0.0f), framePlacement);
        appendOwnedDraw (expected, callerMatrix * T (x (c.second), 0.0f, 0.0f), framePlacement);
        expected.push_back (callerMatrix);

        expectSequence (record<FrameAssemblyRenderer> (renderer, callerMatrix, [] (auto& r)
                                                       { r.renderOpenGL(); }),
                        expected);
        // Whatever the aim, the first pick point position is pick point 0's x with y and z zero.
        EXPECT_EQ (renderer.getFirstPickPointPosition(), glm::vec3 (controller->getPickPointPosition (0), 0.0f, 0.0f));
    }

    // The worked positions: pick point 16 about -9.873, 8 about -15.138, 24 about -4.607.
    auto controller = makeController (1);
    EXPECT_NEAR (controller->getPickPointPosition (16), -9.873f, 0.001f);
    EXPECT_NEAR (controller->getPickPointPosition (8), -15.138f, 0.001f);
    EXPECT_NEAR (controller->getPickPointPosition (24), -4.607f, 0.001f);
}

//==============================================================================
namespace
{
/** Where a drawn vector renderer put its shaft and its head. */
struct DrawnArrow
{
    // drawn stays false when the renderer set no matrix; shaft and head are then left as identity.
    bool drawn = false;
    glm::mat4 shaft { 1.0f }, head { 1.0f };
};

// Draws with a basic recording shader started at callerMatrix, then multiplies out its inverse so
// shaft and head are given in the vector's own space.
DrawnArrow drawArrow (VectorRenderer& renderer, const std::function<void (VectorRenderer&)>& draw)
{
    auto shader = std::make_shared<RecordingBasicShader> (callerMatrix);
    renderer.setShader (shader);
    draw (renderer);
    EXPECT_TRUE (nearlyEqual (shader->current, callerMatrix));

    // A draw that sets no matrix counts as nothing drawn.
    if (shader->modelMatrices.empty())
        return {};

    // A drawn arrow sets exactly three matrices: shaft, head, then callerMatrix back.
    EXPECT_EQ (shader->modelMatrices.size(), 3u);
    EXPECT_TRUE (nearlyEqual (shader->modelMatrices.back(), callerMatrix));
    return { true, glm::inverse (callerMatrix) * shader->modelMatrices[0], glm::inverse (callerMatrix) * shader->modelMatrices[1] };
}
} // namespace

TEST (VectorRenderer, DrawsTheArrowFromTheOriginAlongTheVector)
{
    struct Case
    {
        const char* name;
        std::function<void (VectorRenderer&)> draw;
        glm::vec3 tip, shaftEnd;
        float shaftWidth, headBaseWidth;
    };

    // Wraps a vector into a draw step that calls renderVector with it.
    const auto render = [] (glm::vec3 v)
    { return [v] (VectorRenderer& r)
      { r.renderVector (v); }; };

    const Case cases[] = {
        { "down, the unit arrow's own way", render ({ 0.0f, -10.0f, 0.0f }), { 0.0f, -10.0f, 0.0f }, { 0.0f, -9.0f, 0.0f }, 1.0f, 2.0f },
        { "along +x", render ({ 3.0f, 0.0f, 0.0f }), { 3.0f, 0.0f, 0.0f }, { 2.0f, 0.0f, 0.0f }, 1.0f, 2.0f },
        { "along -x", render ({ -3.0f, 0.0f, 0.0f }), { -3.0f, 0.0f, 0.0f }, { -2.0f, 0.0f, 0.0f }, 1.0f, 2.0f },
        { "up", render ({ 0.0f, 5.0f, 0.0f }), { 0.0f, 5.0f, 0.0f }, { 0.0f, 4.0f, 0.0f }, 1.0f, 2.0f },
        { "shorter than its head", render ({ 0.0f, -0.5f, 0.0f }), { 0.0f, -0.5f, 0.0f }, { 0.0f, 0.0f, 0.0f }, 1.0f, 1.0f },
        { "signs dropped from scale and magnitude, kept on the width",
          [] (VectorRenderer& r)
          {
              // The expected tip |-2| * |-5| = 10 along the default downward direction, while the
              // width stays -1.
              r.setLengthScale (-2.0f);
              r.setMagnitude (-5.0f);
              r.setWidth (-1.0f);
              r.renderOpenGL();
          },
          { 0.0f, -10.0f, 0.0f },
          { 0.0f, -9.0f, 0.0f },
          -1.0f,
          2.0f },
        { "without a head, the shaft alone",
          [] (VectorRenderer& r)
          {
              // A scale of 0.02 on 500 gives 10, so shaft and tip both end at y = 10, and a base
              // width of 0 skips the head check below.
              r.setArrowHead (0.0f, 0.0f);
              r.setLengthScale (0.02f);
              r.setWidth (0.5f);
              r.renderVector ({ 0.0f, 500.0f, 0.0f });
          },
          { 0.0f, 10.0f, 0.0f },
          { 0.0f, 10.0f, 0.0f },
          0.5f,
          0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VectorRenderer renderer;
        const auto arrow = drawArrow (renderer, c.draw);
        ASSERT_TRUE (arrow.drawn);

        // The unit shaft runs from (0, 0) to (0, -1) with its width along x;
        // the head's tip is at (0, -1) and its base at y = 0 (for the default
        // head of length 1 and width 2).
        const auto across = glm::normalize (glm::vec3 (-c.shaftEnd.y, c.shaftEnd.x, 0.0f) + glm::vec3 (-c.tip.y, c.tip.x, 0.0f));
        EXPECT_TRUE (nearlyEqual (apply (arrow.shaft, { 0.0f, 0.0f, 0.0f }), glm::vec3 (0.0f)));
        EXPECT_TRUE (nearlyEqual (apply (arrow.shaft, { 0.0f, -1.0f, 0.0f }), c.shaftEnd));
        // The image of the unit shaft's x axis, measured across the arrow, gives its width with
        // sign, so -1 stays -1.
        EXPECT_NEAR (glm::dot (apply (arrow.shaft, { 1.0f, 0.0f, 0.0f }), across), c.shaftWidth, 1.0e-3f);
        EXPECT_TRUE (nearlyEqual (apply (arrow.head, { 0.0f, -1.0f, 0.0f }), c.tip));

        if (c.headBaseWidth > 0.0f)
        {
            // The head's base runs from x = -1 to 1 in its unit shape, so the distance between
            // their images is its width.
            EXPECT_NEAR (glm::length (apply (arrow.head, { 1.0f, 0.0f, 0.0f }) - apply (arrow.head, { -1.0f, 0.0f, 0.0f })), c.headBaseWidth, 1.0e-3f);
        }
    }
}

// A zero vector draws nothing, and a later renderOpenGL still draws nothing, until a direction and
// magnitude are set again.
TEST (VectorRenderer, DrawsNothingForAZeroVectorUntilItHasADirectionAgain)
{
    VectorRenderer renderer;
    EXPECT_FALSE (drawArrow (renderer, [] (auto& r)
                             { r.renderVector ({ 0.0f, 0.0f, 0.0f }); })
                      .drawn);
    EXPECT_FALSE (drawArrow (renderer, [] (auto& r)
                             { r.renderOpenGL(); })
                      .drawn);
    EXPECT_TRUE (drawArrow (renderer, [] (auto& r)
                            { r.setDirection ({ 0.0f, -2.0f, 0.0f }); r.setMagnitude (4.0f); r.renderOpenGL(); })
                     .drawn);
}
