#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps JUCE 7.0.5's X11 event loop from stalling.

    The framework reads X events only when its display connection becomes
    readable, and it does not flush its requests when it maps a window. A
    request left in Xlib's output buffer (the map of the main window itself),
    or events that Xlib has already read into its queue during a round trip,
    then wait until some other event happens to arrive: measured here, about
    one start in fifty left the main window unmapped for good, and a close
    request could sit unhandled until the pointer moved.

    Every so often this sends the window a client message that the framework
    ignores, through a connection of its own. Its arrival makes the
    framework's connection readable, and handling it flushes the framework's
    requests and drains every event already queued.
*/
class X11EventNudge final : private juce::Timer
{
public:
    explicit X11EventNudge (juce::Component& windowToWake);
    ~X11EventNudge() override;

    /** Wakes the framework's event loop now. */
    void nudge();

    static constexpr int intervalMs = 200;

private:
    void timerCallback() override;

    juce::Component& window;
    void* display = nullptr;
    unsigned long wakeAtom = 0;

    JUCE_DECLARE_NON_COPYABLE (X11EventNudge)
};
