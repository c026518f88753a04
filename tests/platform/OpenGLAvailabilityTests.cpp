// The whole process runs on an X server of its own that offers no GLX, as a
// remote or minimal X session may.
#include "tests/support/OpenGLTestWindow.h"
#include "tests/support/WindowManagerAtoms.h"

#include "platform/OpenGLAvailability.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace OpenGLTesting;

namespace
{
// A global environment: SetUp runs once before any test. It starts Xvfb with GLX disabled and
// points DISPLAY at it before JUCE starts, so every test in the process sees only that server.
class ServerWithoutGlx final : public testing::Environment
{
public:
    void SetUp() override
    {
        int fds[2];
        // The pipe carries the display number from Xvfb back to this process.
        ASSERT_EQ (pipe (fds), 0);

        server = fork();
        ASSERT_GE (server, 0);

        if (server == 0)
        {
            // The server goes with this process, however that ends; it keeps
            // the atoms made before JUCE connects (-noreset) and stays quiet.
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            close (fds[0]);

            if (const auto quiet = open ("/dev/null", O_WRONLY); quiet >= 0)
            {
                dup2 (quiet, STDOUT_FILENO);
                dup2 (quiet, STDERR_FILENO);
            }

            // -displayfd is given the write end's number. The descriptor stays open across exec
            // because pipe did not mark it close-on-exec.
            const auto fd = std::to_string (fds[1]);
            execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24",
                    "-nolisten", "tcp", "-noreset", "-extension", "GLX", (char*) nullptr);
            // _exit runs none of the parent's exit handlers in this forked copy. 127 reports an
            // exec that failed.
            _exit (127);
        }

        // With its own write end closed, read sees end of file if Xvfb dies without writing, and
        // the number stays empty.
        close (fds[1]);

        // Xvfb writes the number of the display it took once it accepts clients.
        std::string number;
        char c = 0;

        // Reads one byte at a time up to the newline. For example, "99\n" gives the display ":99".
        while (read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;

        close (fds[0]);
        ASSERT_FALSE (number.empty()) << "Xvfb did not start";

        display = ":" + number;
        setenv ("DISPLAY", display.c_str(), 1);
        makeWindowManagerAtoms();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        // JUCE is shut down first, so it disconnects while the server is still there.
        juce.reset();

        if (server > 0)
        {
            kill (server, SIGTERM);
            waitpid (server, nullptr, 0);
        }
    }

    // Static, so tests read the display name without holding the environment object.
    static inline std::string display;

private:
    pid_t server = -1;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

// gtest takes ownership of the environment and runs it around all tests.
[[maybe_unused]] auto* const environment = testing::AddGlobalTestEnvironment (new ServerWithoutGlx);
} // namespace

TEST (NoGlx, IsFoundOutBeforeAnyContextExists)
{
    // Asked with the display name directly, before any context or window exists.
    EXPECT_FALSE (OpenGL::canCreateOpenGLContext (ServerWithoutGlx::display.c_str()));
    EXPECT_FALSE (OpenGL::isOpenGLAvailable());
}

TEST (NoGlx, LeavesTheHostUndrawnAndSaysSoOnce)
{
    CapturingLogger logger;
    TestHost host;
    ProbeComponent child;
    juce::TextButton button ("still painted");

    host.addAndMakeVisible (child);
    host.addOpenGLComponent (&child);
    host.addAndMakeVisible (button);
    host.onLayout = [&]
    {
        child.setBounds (0, 0, 100, 100);
        button.setBounds (10, 110, 80, 30);
    };

    EXPECT_FALSE (host.isOpenGLAvailable());
    const WindowCloser closer { host };
    EXPECT_FALSE (showOnDesktop (host, 100, 150, 300)) << "no frame can be drawn";

    host.triggerRepaint();
    // Pumps 200 ms so that any frame the repaint could trigger has had time to be drawn.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    closeWindow (host);

    EXPECT_EQ (host.getFrameCount(), 0);
    EXPECT_EQ (child.initialisations.load(), 0);
    // One line only, even after the window was shown and repainted.
    EXPECT_EQ (logger.getLines(), juce::StringArray ("OpenGL is not available on this display: the array views are not drawn"));
}
