/*
 * A stress test that puts the grid view in a real window whose frames hold the controller's lock,
 * then runs 60 rounds of message-thread changes while frames render. Each round zooms with the
 * wheel, drags with the right button, and now and then switches rigging mode and module count,
 * restores an offset, or resizes. It then asks for a repaint and pumps briefly so frames
 * interleave with the changes. The test passes if more than five new frames follow.
 */
#include "tests/renderers/LineArrayComponentWindow.h"

#include <gtest/gtest.h>

using namespace ArrayViewTesting;

// The render thread draws the grid, the labels and the array while the
// message thread zooms, pans, switches modes, restores and changes the array:
// the build with ThreadSanitizer finds any access outside the locks.
TEST (ArrayViewThreads, FramesRunWhileTheMessageThreadChangesTheView)
{
    GridWindow window;
    auto& view = *window.fixture.view;
    auto& controller = *window.fixture.controller;
    ASSERT_TRUE (OpenGLTesting::showOnDesktop (window.host, width, height));

    // A shift-ctrl left double click turns on developer mode, so frames also draw the force bars.
    view.mouseDoubleClick (mouseEvent (view, { 5.0f, 5.0f }, { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier }, {}, 2));

    // Every tenth round takes the next mode: rounds 0, 10, 20, 30 and 40 give 1, 2, 4, 3 and 1,
    // while the module count grows from 4 to 9.
    const int modes[] = { 1, 2, 4, 3 };
    const auto framesBefore = window.host.getFrameCount();

    for (int i = 0; i < 60; ++i)
    {
        // Scattered points across the view, for example round 20 gives (140, 260).
        const auto mouse = juce::Point<float> ((float) (i * 37 % width), (float) (i * 53 % height));
        view.mouseWheelMove (mouseEvent (view, mouse, {}), wheel (i % 3 == 0 ? -0.2f : 0.2f));
        view.mouseDown (mouseEvent (view, mouse, juce::ModifierKeys::rightButtonModifier));
        view.mouseDrag (mouseEvent (view, mouse.translated (15.0f, -10.0f), juce::ModifierKeys::rightButtonModifier, mouse));

        if (i % 10 == 0)
        {
            // Taken under the same lock each frame holds, so a frame never sees the array half
            // changed.
            const juce::ScopedLock sl (controller.getLock());
            controller.setRiggingMode (modes[(i / 10) % 4]);
            controller.setNumberOfModules (4 + i / 10);
            view.updateRiggingMode();
        }

        if (i % 15 == 0)
        {
            juce::XmlElement element ("LineArrayComponent");
            element.setAttribute ("userOffset", juce::Point<int> (i, -i).toString());
            view.restoreAttributes (element);
        }

        if (i % 7 == 0)
            view.setSize (width - i, height - i / 2);

        window.host.triggerRepaint();
        // The predicate is never true, so this only pumps for its limit, letting the render thread
        // draw.
        OpenGLTesting::pumpUntil ([]
                                  { return false; },
                                  5);
    }

    EXPECT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return window.host.getFrameCount() > framesBefore + 5; }));
}
