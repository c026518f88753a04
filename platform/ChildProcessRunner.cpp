/*
 * Runs one program as a child process. start() fills a ChildSetup in the parent and forks, and the
 * child applies that setup in runChild before execve. The parent then reads the child's output
 * from a non-blocking pipe through readOutput, keeping at most maxOutputBytes. It learns how the
 * child ended through reap, which both waitForEnd overloads and the destructor call. Once reap has
 * recorded an ending, kill sends nothing more; a failed start leaves the object free to start
 * again.
 */
#include "platform/ChildProcessRunner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The parent's own environment, handed to the child when Options gives none.
extern char** environ;

namespace
{
/** Everything the child does between fork and exec, made ready before the
    fork: no allocation, no lock, nothing but calls safe in the child of a
    threaded process.
*/
struct ChildSetup
{
    const char* program = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    int input = -1;
    int output = -1;
    bool outputAlsoError = false;
    const int* keepOpen = nullptr; // ascending, each above standard error
    std::size_t keepOpenCount = 0;
    bool ownProcessGroup = false;
    bool limitAddressSpace = false, limitCpu = false, noCoreFile = false;
    struct rlimit addressSpace
    {
    };
    struct rlimit cpu
    {
    };
    sigset_t noSignals {};
    struct sigaction defaultAction
    {
    };
};

// Closes first to last inclusive. If close_range fails, the descriptors are closed one at a time,
// stopping at 65535 so that a last of ~0u does not take billions of calls. A first above last, as
// when 3 is kept, closes nothing.
void closeDescriptors (unsigned int first, unsigned int last)
{
    if (first > last || close_range (first, last, 0) == 0)
        return;

    for (auto fd = first; fd <= std::min (last, 65535u); ++fd)
        close ((int) fd);
}

// Runs in the child only. Every failure ends it through _exit, which skips the atexit handlers and
// stream buffers that fork copied from the parent.
[[noreturn]] void runChild (const ChildSetup& setup)
{
    // The new 0, 1 and 2 have no close-on-exec flag, while the originals, opened with O_CLOEXEC,
    // close at exec.
    if (dup2 (setup.input, 0) < 0 || dup2 (setup.output, 1) < 0 || (setup.outputAlsoError && dup2 (setup.output, 2) < 0))
        _exit (ChildProcessRunner::cannotRunStatus);

    auto first = 3u;

    for (std::size_t i = 0; i < setup.keepOpenCount; ++i)
    {
        const auto fd = setup.keepOpen[i];

        // Clearing FD_CLOEXEC lets a kept descriptor survive exec under its own number; the call
        // fails when that number is not open.
        if (fcntl (fd, F_SETFD, 0) != 0)
            _exit (ChildProcessRunner::cannotRunStatus);

        // Closes the gaps between kept descriptors: with keepOpen {5, 9}, this closes 3 to 4, then
        // 6 to 8, and the call after the loop closes from 10 upward.
        closeDescriptors (first, (unsigned int) fd - 1);
        first = (unsigned int) fd + 1;
    }

    closeDescriptors (first, ~0u);

    // Signals blocked or ignored by the parent's threads would stay so
    // through exec.
    sigprocmask (SIG_SETMASK, &setup.noSignals, nullptr);

    // sigaction fails for SIGKILL and SIGSTOP, whose actions cannot change; those results are
    // ignored.
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction (signal, &setup.defaultAction, nullptr);

    if (setup.ownProcessGroup)
        setpgid (0, 0);

    if ((setup.limitAddressSpace && setrlimit (RLIMIT_AS, &setup.addressSpace) != 0) || (setup.limitCpu && setrlimit (RLIMIT_CPU, &setup.cpu) != 0))
        _exit (ChildProcessRunner::cannotRunStatus);

    if (setup.noCoreFile)
    {
        // A zero core size stops the kernel writing a core file when the child crashes.
        const struct rlimit none
        {
        };
        setrlimit (RLIMIT_CORE, &none);
    }

    // execve returns only on failure, for example when the program is found but is not executable.
    execve (setup.program, setup.argv, setup.envp);
    _exit (ChildProcessRunner::cannotRunStatus);
}

/** The program as execvp would find it, found here because the child may
    not allocate; empty when there is none. */
std::string findProgram (const std::string& name)
{
    if (name.find ('/') != std::string::npos)
        return name;

    const auto* path = std::getenv ("PATH");
    // With PATH unset, this fixed list is searched instead.
    const std::string folders = path != nullptr ? path : "/bin:/usr/bin";

    for (std::size_t start = 0; start <= folders.size();)
    {
        const auto end = std::min (folders.find (':', start), folders.size());
        // An empty entry stands for the current folder. With "/bin:", the second pass has start 5
        // and end 5 and tries "./name", then start becomes 6 and the loop ends.
        const auto candidate = (end > start ? folders.substr (start, end - start) : std::string (".")) + "/" + name;
        struct stat info
        {
        };

        if (stat (candidate.c_str(), &info) == 0 && S_ISREG (info.st_mode) && access (candidate.c_str(), X_OK) == 0)
            return candidate;

        start = end + 1;
    }

    return {};
}

// Pointers into the strings themselves, ended by nullptr as exec expects; they hold only while the
// strings are left unchanged, so start keeps its copies alive until after the fork.
std::vector<char*> pointersTo (std::vector<std::string>& strings)
{
    std::vector<char*> pointers;

    for (auto& s : strings)
        pointers.push_back (s.data());

    pointers.push_back (nullptr);
    return pointers;
}
} // namespace

ChildProcessRunner::~ChildProcessRunner()
{
    if (pid > 0 && ! ending.has_value())
    {
        kill (SIGKILL);
        waitForEnd();
    }

    if (outputPipe >= 0)
        close (outputPipe);
}

bool ChildProcessRunner::start (const Options& options)
{
    // A second start while a child is known gives EBUSY; an empty argument list gives EINVAL.
    if (pid > 0 || options.arguments.empty())
    {
        errno = pid > 0 ? EBUSY : EINVAL;
        return false;
    }

    const auto program = findProgram (options.arguments.front());

    if (program.empty())
    {
        errno = ENOENT;
        return false;
    }

    auto arguments = options.arguments;
    auto environment = options.environment.value_or (std::vector<std::string>());
    const auto argv = pointersTo (arguments);
    const auto envp = pointersTo (environment);

    // runChild's gap closing needs the kept descriptors ascending, unique and above 2, so standard
    // descriptors are dropped here.
    auto keepOpen = options.keepOpen;
    keepOpen.erase (std::remove_if (keepOpen.begin(), keepOpen.end(), [] (int fd)
                                    { return fd <= 2; }),
                    keepOpen.end());
    std::sort (keepOpen.begin(), keepOpen.end());
    keepOpen.erase (std::unique (keepOpen.begin(), keepOpen.end()), keepOpen.end());

    ChildSetup setup;
    setup.program = program.c_str();
    setup.argv = argv.data();
    setup.envp = options.environment.has_value() ? envp.data() : environ;
    setup.keepOpen = keepOpen.data();
    setup.keepOpenCount = keepOpen.size();
    setup.ownProcessGroup = options.ownProcessGroup;

    if (const auto& bytes = options.limits.addressSpaceBytes)
    {
        setup.limitAddressSpace = true;
        setup.addressSpace.rlim_cur = setup.addressSpace.rlim_max = (rlim_t) *bytes;
    }

    if (const auto& seconds = options.limits.cpuSeconds)
    {
        setup.limitCpu = true;
        setup.cpu.rlim_cur = (rlim_t) *seconds;
        // The hard limit one second above the soft one gives a child that ignores SIGXCPU that
        // second before SIGKILL.
        setup.cpu.rlim_max = (rlim_t) *seconds + 1;
    }

    setup.noCoreFile = options.limits.noCoreFile;
    sigemptyset (&setup.noSignals);
    setup.defaultAction.sa_handler = SIG_DFL;
    sigemptyset (&setup.defaultAction.sa_mask);

    int readEnd = -1;
    setup.input = open ("/dev/null", O_RDONLY | O_CLOEXEC);

    if (! options.outputFile.empty())
    {
        // The file takes standard error as well. With a pipe, standard error stays the parent's.
        setup.output = open (options.outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        setup.outputAlsoError = true;
    }
    else if (int ends[2]; pipe2 (ends, O_CLOEXEC) == 0)
    {
        readEnd = ends[0];
        setup.output = ends[1];
    }

    // The fork happens only when both ends opened; otherwise errno from the failed open reaches
    // the caller.
    const auto child = setup.input >= 0 && setup.output >= 0 ? fork() : -1;

    if (child == 0)
        runChild (setup);

    // Saved before the closes below can change errno.
    const auto error = errno;

    // The write end must close here: while the parent holds a copy, the pipe never reads end of
    // file after the child exits.
    for (const auto fd : { setup.input, setup.output, child < 0 ? readEnd : -1 })
        if (fd >= 0)
            close (fd);

    if (child < 0)
    {
        errno = error;
        return false;
    }

    // The child sets its group too; whichever comes first, the group is
    // there before kill() can be called.
    if (options.ownProcessGroup)
        setpgid (child, child);

    // Non-blocking, so a read after poll never stalls; an empty read then gives EAGAIN and
    // Output::none.
    if (readEnd >= 0)
        fcntl (readEnd, F_SETFL, fcntl (readEnd, F_GETFL) | O_NONBLOCK);

    pid = child;
    ownGroup = options.ownProcessGroup;
    outputPipe = readEnd;
    maxOutputBytes = options.maxOutputBytes;
    return true;
}

ChildProcessRunner::Output ChildProcessRunner::readOutput (std::chrono::milliseconds wait)
{
    if (overflowed)
        return Output::tooMuch;

    if (outputPipe < 0)
        return Output::ended;

    pollfd reading { outputPipe, POLLIN, 0 };
    // The wait is clamped into the int range poll takes; a negative wait becomes 0, a check that
    // does not wait.
    const auto ready = poll (&reading, 1, (int) std::clamp<std::chrono::milliseconds::rep> (wait.count(), 0, 1 << 30));

    if (ready == 0 || (ready < 0 && errno == EINTR))
        return Output::none;

    char buffer[65536];
    // A poll failure other than EINTR counts as a failed read, so the pipe is closed and treated
    // as ended.
    const auto got = ready > 0 ? read (outputPipe, buffer, sizeof (buffer)) : -1;

    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return Output::none;

    // Zero bytes is end of file: every holder of the write end has closed it.
    if (got <= 0)
    {
        close (outputPipe);
        outputPipe = -1;
        return Output::ended;
    }

    // Output never exceeds the bound, so room cannot underflow. With a bound of 100, 90 kept and
    // 20 read, 10 are kept and the result is tooMuch; later calls then read nothing.
    const auto room = maxOutputBytes - output.size();
    output.append (buffer, std::min ((std::size_t) got, room));

    if ((std::size_t) got > room)
    {
        overflowed = true;
        return Output::tooMuch;
    }

    return Output::some;
}

std::optional<ChildProcessRunner::Ending> ChildProcessRunner::waitForEnd (std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    while (! reap (false))
    {
        const auto left = deadline - std::chrono::steady_clock::now();

        if (left <= std::chrono::steady_clock::duration::zero())
            return std::nullopt;

        // Sleeps at most 5 ms between checks, never past the deadline.
        std::this_thread::sleep_for (std::min<std::chrono::steady_clock::duration> (left, std::chrono::milliseconds (5)));
    }

    // A runner never started has no ending and answers a default Ending: not exited, no signal.
    return ending.value_or (Ending {});
}

ChildProcessRunner::Ending ChildProcessRunner::waitForEnd()
{
    reap (true);
    return ending.value_or (Ending {});
}

void ChildProcessRunner::kill (int signal)
{
    if (pid > 0 && ! ending.has_value())
        ::kill (ownGroup ? -pid : pid, signal);
}

bool ChildProcessRunner::reap (bool block)
{
    if (pid <= 0 || ending.has_value())
        return true;

    int status = 0;
    auto waited = waitpid (pid, &status, block ? 0 : WNOHANG);

    while (waited < 0 && errno == EINTR)
        waited = waitpid (pid, &status, block ? 0 : WNOHANG);

    // With WNOHANG, 0 means the child still runs.
    if (waited == 0)
        return false;

    // A child reaped elsewhere (with SIGCHLD ignored, say) ended in a way
    // that is not known.
    Ending how;

    if (waited == pid && WIFEXITED (status))
    {
        how.exited = true;
        how.exitStatus = WEXITSTATUS (status);
    }
    else if (waited == pid && WIFSIGNALED (status))
    {
        how.signal = WTERMSIG (status);
    }

    // Recording even an unknown ending stops kill from signalling the number afterward.
    ending = how;
    return true;
}
