// Xlib's IO error handler of the application, met by a connection of the
// test's own that breaks on the message thread or on another thread. The
// handler ends the process once the state is saved, so every case runs in a
// child process of its own, which tells what it saw in a file.

#include "platform/X11ConnectionLoss.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

// Last: its macros would rename what the headers above declare.
#include <X11/Xlib.h>

namespace
{
using namespace std::chrono_literals;

enum class Breaks
{
    onTheMessageThread,
    onAnotherThread,
    onAnotherThreadWhileTheMessageThreadIsBusy
};

/** Breaks the connection from this side, as a server that went away would,
    and asks for a round trip, which finds it broken. */
void breakTheConnection (::Display* display)
{
    shutdown (ConnectionNumber (display), SHUT_RDWR);
    XSync (display, False);
}

std::string exitHandlerReportPath;

void reportExitHandlers()
{
    std::ofstream (exitHandlerReportPath, std::ios::app) << "exit handlers ran\n";
}

[[noreturn]] void breakAConnectionAndSave (Breaks where, const std::string& reportPath)
{
    // Exit handlers and static destructors would run beside threads that
    // still use what they tear down: the process ends without them.
    exitHandlerReportPath = reportPath;
    std::atexit (reportExitHandlers);

    const juce::ScopedJuceInitialiser_GUI framework;
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        _exit (3);

    const auto started = std::chrono::steady_clock::now();

    const X11ConnectionLoss loss ([&reportPath, started]
                                  {
                                      const auto* messages = juce::MessageManager::getInstance();
                                      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - started);
                                      std::ofstream report (reportPath, std::ios::app);
                                      report << (juce::MessageManager::existsAndIsCurrentThread() ? "on the message thread"
                                                 : messages->currentThreadHasLockedMessageManager() ? "with the message thread held"
                                                                                                     : "without the message thread")
                                             << "\n"
                                             << waited.count() << "\n"; });

    std::thread other;

    if (where == Breaks::onTheMessageThread)
    {
        juce::MessageManager::callAsync ([display]
                                         { breakTheConnection (display); });
    }
    else
    {
        // A message thread that does not come round, as one stuck in Xlib
        // behind the thread whose connection broke.
        if (where == Breaks::onAnotherThreadWhileTheMessageThreadIsBusy)
            juce::MessageManager::callAsync ([]
                                             { std::this_thread::sleep_for (10s); });

        other = std::thread ([display]
                             {
                                 std::this_thread::sleep_for (200ms);
                                 breakTheConnection (display); });
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (30000);

    // The lost connection did not end the process.
    _exit (2);
}

struct Case
{
    Breaks where;
    const char* expectedReport;
    bool waitsForTheMessageThread;
};

const Case cases[] = {
    { Breaks::onTheMessageThread, "on the message thread", false },
    { Breaks::onAnotherThread, "with the message thread held", false },
    { Breaks::onAnotherThreadWhileTheMessageThreadIsBusy, "without the message thread", true },
};
} // namespace

TEST (X11ConnectionLoss, SavesOnceOnTheThreadThatFoundTheConnectionBrokenWithTheMessageThreadStillThenEndsTheProcessAtOnce)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display";

    const auto folder = juce::File::createTempFile ("connection-loss");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    for (const auto& c : cases)
    {
        const auto report = folder.getChildFile ("report-" + juce::String ((int) c.where)).getFullPathName().toStdString();
        SCOPED_TRACE (c.expectedReport);

        EXPECT_EXIT (breakAConnectionAndSave (c.where, report), ::testing::ExitedWithCode (1), "");

        juce::StringArray lines;
        juce::File (report).readLines (lines);
        // Saved once, and no exit handler ran: two lines.
        lines.removeEmptyStrings();
        ASSERT_EQ (lines.size(), 2);
        EXPECT_EQ (lines[0], c.expectedReport);

        const auto waited = lines[1].getIntValue();

        if (c.waitsForTheMessageThread)
            EXPECT_GE (waited, X11ConnectionLoss::messageThreadWaitMs);
        else
            EXPECT_LT (waited, X11ConnectionLoss::messageThreadWaitMs);
    }

    folder.deleteRecursively();
}
