// The rigging panel as the thread tests put it on the desktop.
#pragma once

#include "tests/support/OpenGLTestWindow.h"

#include "app/RiggingCalcComponent.h"

#include <atomic>

namespace ThreadTesting
{
/** Takes the panel off the desktop however the test ends, before anything
    its frames draw goes. */
struct PanelCloser
{
    ~PanelCloser()
    {
        panel.shutdown();
        panel.removeFromDesktop();
    }

    RiggingCalcComponent& panel;
};

/** A one-pixel probe in the panel's top-left corner that counts the frames;
    the views draw before it. Declare it after the panel, add it before the
    panel goes on the desktop.
*/
struct FrameCounter
{
    explicit FrameCounter (RiggingCalcComponent& panel)
    {
        probe.onRender = [this]
        { ++frames; };
        panel.addAndMakeVisible (probe);
        panel.addOpenGLComponent (&probe);
        probe.setBounds (0, 0, 1, 1);
    }

    OpenGLTesting::ProbeComponent probe;
    std::atomic<int> frames { 0 };
};
} // namespace ThreadTesting
