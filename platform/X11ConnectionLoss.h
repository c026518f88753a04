#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Saves the state when the connection to the X server breaks.

    Xlib ends the process with exit status 1 as soon as its IO error handler
    returns; the framework's handler only asks the message loop to stop,
    which never gets the chance, so the ordinary shut-down and its save never
    run. While one of these exists, Xlib's IO error handler calls the given
    function, once for the whole process, and then ends the process at once
    with exitStatus, running no exit handlers or static destructors: those
    would run while the render thread and the framework's objects still
    exist. The handler that was there before is called only while none of
    these exists.

    The function runs inside Xlib on whichever thread found the connection
    broken, and must make no X call. Every change to the state is made on the
    message thread: on another thread the function is called with the
    message thread held still (the framework's message manager lock). A
    message thread that does not come round within messageThreadWaitMs is
    stuck in Xlib behind the thread that holds the broken display, which
    lets no other thread past until the process ends; the function is then
    called without it. A handler that has not finished after
    handlerDeadlineMs ends the process itself, so a lost server can never
    leave the program hanging.

    Make it on the message thread once the framework's desktop exists (the
    framework installs its own handler when it opens its display), and let
    it go before the framework closes its display.
*/
class X11ConnectionLoss final
{
public:
    explicit X11ConnectionLoss (std::function<void()> saveTheState);

    /** Puts the earlier handler back, if this one is still installed. */
    ~X11ConnectionLoss();

    /** Xlib's own exit status for a lost connection. */
    static constexpr int exitStatus = 1;

    static constexpr int messageThreadWaitMs = 2000;
    static constexpr int handlerDeadlineMs = 20000;

private:
    friend struct X11ConnectionLossHandler;

    void saveWithTheMessageThreadStill();

    std::function<void()> save;

    JUCE_DECLARE_NON_COPYABLE (X11ConnectionLoss)
};
