#include "platform/X11ConnectionLoss.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace
{
// Xlib has one IO error handler for the whole process, and each of the
// program's displays (the framework's, the event nudge's) calls it when its
// own connection breaks, maybe on two threads at once: the second waits for
// the first's save rather than ending the process in the middle of it.
std::mutex handlerLock;
X11ConnectionLoss* installed = nullptr;
XIOErrorHandler previousHandler = nullptr;
bool handled = false;

/** Waits on a thread of its own for up to a time unless it is let go first,
    then does what it was given. */
class Countdown final
{
public:
    template <typename Action>
    Countdown (std::chrono::milliseconds timeout, Action&& onTimeout)
        : waiting ([this, timeout, action = std::forward<Action> (onTimeout)]
                   {
                       std::unique_lock<std::mutex> lock (mutex);

                       if (! stopped.wait_for (lock, timeout, [this]
                                               { return done; }))
                           action(); })
    {
    }

    ~Countdown()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        stopped.notify_all();
        waiting.join();
    }

private:
    std::mutex mutex;
    std::condition_variable stopped;
    bool done = false;
    std::thread waiting;

    JUCE_DECLARE_NON_COPYABLE (Countdown)
};
} // namespace

struct X11ConnectionLossHandler
{
    static int handle (::Display* display)
    {
        XIOErrorHandler next = nullptr;

        {
            const std::lock_guard<std::mutex> lock (handlerLock);
            next = previousHandler;

            if (installed != nullptr && ! handled)
            {
                handled = true;

                {
                    const Countdown deadline (std::chrono::milliseconds (X11ConnectionLoss::handlerDeadlineMs), []
                                              { std::_Exit (X11ConnectionLoss::exitStatus); });
                    installed->saveWithTheMessageThreadStill();
                }

                // Xlib would end the process by exit(), whose handlers and
                // static destructors (the OpenGL driver's among them) would
                // then run while the render thread and the framework's
                // objects are still alive and in use: the process sometimes
                // died by a signal instead. Everything worth keeping is on
                // disk by now.
                std::_Exit (X11ConnectionLoss::exitStatus);
            }
        }

        return next != nullptr ? next (display) : 0;
    }
};

X11ConnectionLoss::X11ConnectionLoss (std::function<void()> saveTheState)
    : save (std::move (saveTheState))
{
    const std::lock_guard<std::mutex> lock (handlerLock);
    jassert (installed == nullptr);

    installed = this;
    previousHandler = XSetIOErrorHandler (X11ConnectionLossHandler::handle);
}

X11ConnectionLoss::~X11ConnectionLoss()
{
    const std::lock_guard<std::mutex> lock (handlerLock);

    if (installed != this)
        return;

    installed = nullptr;
    const auto current = XSetIOErrorHandler (previousHandler);

    // Someone else's handler came after this one: it stays.
    if (current != X11ConnectionLossHandler::handle)
        XSetIOErrorHandler (current);

    previousHandler = nullptr;
}

void X11ConnectionLoss::saveWithTheMessageThreadStill()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread())
    {
        save();
        return;
    }

    juce::MessageManager::Lock messageThread;
    bool held = false;

    {
        const Countdown giveUp (std::chrono::milliseconds (messageThreadWaitMs), [&messageThread]
                                { messageThread.abort(); });
        held = messageThread.tryEnter();
    }

    save();

    if (held)
        messageThread.exit();
}
