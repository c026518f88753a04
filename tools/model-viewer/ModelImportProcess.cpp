#include "tools/model-viewer/ModelImportProcess.h"

#include "tools/model-viewer/ModelWire.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace OpenGL
{
namespace ModelImportProcess
{
namespace
{
// The sanitizers reserve terabytes of address space for their shadow memory,
// so under them the child's memory is bounded by the sanitizer's own limit
// (see the helper) instead of by its address space.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool canLimitAddressSpace = false;
#else
constexpr bool canLimitAddressSpace = true;
#endif

// What the child gives when the helper never runs, as a shell does.
constexpr int exitCannotStart = 127;

std::string describeSignal (int signal, bool timedOut, unsigned int wallClockMilliseconds)
{
    if (timedOut)
        return "the importer did not finish within " + std::to_string (wallClockMilliseconds) + " ms and was stopped";

    switch (signal)
    {
        case SIGABRT:
            return "the importer aborted (signal " + std::to_string (signal) + ")";
        case SIGSEGV:
        case SIGBUS:
        case SIGILL:
        case SIGFPE:
            return "the importer crashed (signal " + std::to_string (signal) + ", " + strsignal (signal) + ")";
        case SIGXCPU:
            return "the importer ran out of its CPU time (signal " + std::to_string (signal) + ")";
        case SIGKILL:
            return "the importer was killed (signal " + std::to_string (signal) + "), most likely past its CPU time";
        default:
            return "the importer ended on signal " + std::to_string (signal) + " (" + strsignal (signal) + ")";
    }
}

std::string describeExit (int status)
{
    switch (status)
    {
        case ModelWire::helperOutOfMemory:
            return "the importer ran out of its memory";
        case exitCannotStart:
            return "the importer could not be started";
        default:
            return "the importer failed (exit status " + std::to_string (status) + ")";
    }
}

/** Everything the child needs, made before fork: after it, only calls that
    are safe in a child of a threaded process are made.
*/
struct ChildSetup
{
    std::vector<char*> argv;
    struct rlimit addressSpace
    {
    };
    struct rlimit cpu
    {
    };
    bool limitAddressSpace = false;
    sigset_t noSignals {};
    struct sigaction defaultAction
    {
    };
    int pipeWrite = -1;
    int nullInput = -1;
};

[[noreturn]] void runChild (const ChildSetup& setup)
{
    // Standard input from nowhere, standard output into the pipe; every other
    // descriptor of the parent closed.
    if (dup2 (setup.nullInput, 0) < 0 || dup2 (setup.pipeWrite, 1) < 0)
        _exit (exitCannotStart);

    if (syscall (SYS_close_range, 3u, ~0u, 0u) != 0)
        for (int fd = 3; fd < 65536; ++fd)
            close (fd);

    // Signals blocked or ignored by the parent's threads would stay so.
    sigprocmask (SIG_SETMASK, &setup.noSignals, nullptr);

    for (const auto signal : { SIGPIPE, SIGXCPU, SIGSEGV, SIGABRT, SIGBUS, SIGTERM })
        sigaction (signal, &setup.defaultAction, nullptr);

    if (setup.limitAddressSpace && setrlimit (RLIMIT_AS, &setup.addressSpace) != 0)
        _exit (exitCannotStart);

    if (setrlimit (RLIMIT_CPU, &setup.cpu) != 0)
        _exit (exitCannotStart);

    // No core files of hostile input left lying around.
    const struct rlimit noCore
    {
    };
    setrlimit (RLIMIT_CORE, &noCore);

    execve (setup.argv[0], setup.argv.data(), environ);
    _exit (exitCannotStart);
}
} // namespace

std::string getDefaultHelperPath()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("vdl_model_import").getFullPathName().toStdString();
}

Outcome run (const std::string& modelPath, const Limits& limits, const std::string& helperPath, const std::atomic<bool>* cancel)
{
    using Clock = std::chrono::steady_clock;
    Outcome outcome;

    int pipeEnds[2] = { -1, -1 };

    if (pipe2 (pipeEnds, O_CLOEXEC) != 0)
    {
        outcome.failure = std::string ("the importer could not be started: ") + std::strerror (errno);
        return outcome;
    }

    std::string helper = helperPath, path = modelPath;
    ChildSetup setup;
    setup.argv = { helper.data(), path.data(), nullptr };
    setup.limitAddressSpace = canLimitAddressSpace;
    setup.addressSpace.rlim_cur = setup.addressSpace.rlim_max = (rlim_t) limits.addressSpaceBytes;
    // The soft limit sends SIGXCPU, the hard one a second later SIGKILL.
    setup.cpu.rlim_cur = (rlim_t) limits.cpuSeconds;
    setup.cpu.rlim_max = (rlim_t) limits.cpuSeconds + 1;
    sigemptyset (&setup.noSignals);
    setup.defaultAction.sa_handler = SIG_DFL;
    sigemptyset (&setup.defaultAction.sa_mask);
    setup.pipeWrite = pipeEnds[1];
    setup.nullInput = open ("/dev/null", O_RDONLY | O_CLOEXEC);

    const auto started = Clock::now();
    const auto pid = setup.nullInput >= 0 ? fork() : -1;

    if (pid == 0)
        runChild (setup);

    close (pipeEnds[1]);

    if (setup.nullInput >= 0)
        close (setup.nullInput);

    if (pid < 0)
    {
        close (pipeEnds[0]);
        outcome.failure = std::string ("the importer could not be started: ") + std::strerror (errno);
        return outcome;
    }

    const auto deadline = started + std::chrono::milliseconds (limits.wallClockMilliseconds);
    std::string reply;
    bool timedOut = false, tooLarge = false, cancelled = false, outOfMemory = false;
    char buffer[65536];

    for (;;)
    {
        if (cancel != nullptr && cancel->load())
        {
            cancelled = true;
            break;
        }

        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();

        if (left <= 0)
        {
            timedOut = true;
            break;
        }

        pollfd reading { pipeEnds[0], POLLIN, 0 };
        const auto ready = poll (&reading, 1, (int) std::min<long long> (left, 50));

        if (ready < 0 && errno != EINTR)
            break;

        if (ready <= 0)
            continue;

        const auto got = read (pipeEnds[0], buffer, sizeof (buffer));

        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;

        if (got <= 0)
            break;

        if (reply.size() + (size_t) got > ModelWire::maxReplyBytes)
        {
            tooLarge = true;
            break;
        }

        // The child must still be stopped and reaped when the reply cannot
        // be held, so nothing is thrown from here.
        try
        {
            reply.append (buffer, (size_t) got);
        }
        catch (const std::bad_alloc&)
        {
            outOfMemory = true;
            break;
        }
    }

    close (pipeEnds[0]);

    // The child has closed its end or is to be stopped; it gets what is left
    // of its time to exit on its own.
    if (timedOut || tooLarge || cancelled || outOfMemory)
        kill (pid, SIGKILL);

    int status = 0;

    for (;;)
    {
        const auto waited = waitpid (pid, &status, WNOHANG);

        if (waited == pid)
            break;

        if (waited < 0 && errno != EINTR)
            break;

        if (Clock::now() >= deadline && ! timedOut)
        {
            timedOut = true;
            kill (pid, SIGKILL);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    if (cancelled)
        outcome.failure = "the import was cancelled";
    else if (tooLarge)
        outcome.failure = "the importer's reply is larger than any model";
    else if (outOfMemory)
        outcome.failure = "the importer's reply does not fit in memory";
    else if (WIFSIGNALED (status))
        outcome.failure = describeSignal (WTERMSIG (status), timedOut, limits.wallClockMilliseconds);
    else if (timedOut)
        outcome.failure = describeSignal (0, true, limits.wallClockMilliseconds);
    else if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        outcome.failure = describeExit (WIFEXITED (status) ? WEXITSTATUS (status) : ModelWire::helperFailed);
    else if (std::string error; ! ModelWire::decode (reply, outcome.result, error))
        outcome.failure = "the importer's reply is malformed: " + error;
    else
        outcome.completed = true;

    return outcome;
}
} // namespace ModelImportProcess
} // namespace OpenGL
