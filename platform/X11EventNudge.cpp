/*
 * Opens a second X connection of its own and, every intervalMs, sends the component's native
 * window an empty client message through it, flushing at once; without a connection the timer
 * never starts, and nothing is sent while the component has no peer.
 */
#include "platform/X11EventNudge.h"

#include <X11/Xlib.h>

X11EventNudge::X11EventNudge (juce::Component& windowToWake)
    : window (windowToWake)
{
    if (auto* connection = XOpenDisplay (nullptr))
    {
        display = connection;
        wakeAtom = XInternAtom (connection, "_KT460V_WAKE", False);
        startTimer (intervalMs);
    }
}

X11EventNudge::~X11EventNudge()
{
    stopTimer();

    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

void X11EventNudge::nudge()
{
    auto* peer = window.getPeer();

    if (display == nullptr || peer == nullptr)
        return;

    auto* connection = static_cast<Display*> (display);

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
    event.xclient.message_type = wakeAtom;
    event.xclient.format = 32;

    // With an empty event mask and no propagation, the message goes to the client that created the
    // window, whatever events it selects.
    XSendEvent (connection, event.xclient.window, False, NoEventMask, &event);
    XFlush (connection);
}

void X11EventNudge::timerCallback()
{
    nudge();
}
