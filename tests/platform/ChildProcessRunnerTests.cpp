// The child process runner against real programs: how a child ended, what it
// was given and what it was not, and a child that writes too much, or
// nothing, or outlives its runner.
#include "platform/ChildProcessRunner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{
using Ending = ChildProcessRunner::Ending;

/** Everything the child writes, until it closes its output; the test fails
    rather than hangs when it never does. */
std::string readAll (ChildProcessRunner& child)
{
    // Twenty seconds bounds the whole read, while each call below waits at most 100 ms. A child
    // that never closes its output therefore fails the test in about that time instead of blocking
    // the run.
    const auto deadline = std::chrono::steady_clock::now() + 20s;

    // Starting from none makes readOutput run at least once. The loop ends on ended, and the check
    // below also leaves on tooMuch, which otherwise comes back on every further call (see
    // KeepsNoMoreOutputThanItsBound).
    for (auto read = ChildProcessRunner::Output::none; read != ChildProcessRunner::Output::ended;)
    {
        read = child.readOutput (100ms);

        if (read == ChildProcessRunner::Output::tooMuch || std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "the output did not end";
            break;
        }
    }

    // Whatever was gathered is returned even after a failure, so the caller's comparison still
    // shows what the child wrote.
    return child.getOutput();
}

/** What the parent holds that the child must not be given: a signal
    ignored, one blocked, a core file limit above nothing, and an input. */
class UnusualParent
{
public:
    // Standard input becomes the read end of a fresh pipe. A child that inherited descriptor 0
    // would then show a pipe rather than /dev/null.
    UnusualParent()
    {
        if (pipe (input) == 0)
        {
            // The real standard input is kept on a new descriptor. previousInput stays -1 if pipe
            // failed; givesAnInput reports that and the destructor then skips the restore.
            previousInput = dup (0);
            dup2 (input[0], 0);
        }

        // An ignored disposition survives exec unless the runner resets it. The "signal, though
        // ignored here" case only ends by SIGTERM if the runner does.
        previousTerm = signal (SIGTERM, SIG_IGN);
        sigset_t usr1;
        sigemptyset (&usr1);
        sigaddset (&usr1, SIGUSR1);
        // pthread_sigmask changes only the calling thread's mask, which fork copies into the
        // child.
        pthread_sigmask (SIG_BLOCK, &usr1, &previousMask);

        getrlimit (RLIMIT_CORE, &previousCore);
        auto core = previousCore;
        // The soft limit goes to 1 MiB, or to the hard limit when that is lower. It stays 0 only
        // when the hard limit is 0, which the test asserts against before it starts.
        core.rlim_cur = std::min<rlim_t> (core.rlim_max, 1 << 20);
        setrlimit (RLIMIT_CORE, &core);
    }

    // Undoes the constructor's changes: standard input first, then the pipe, the core limit, the
    // mask and the handler.
    ~UnusualParent()
    {
        if (previousInput >= 0)
        {
            dup2 (previousInput, 0);
            close (previousInput);
        }

        // The entries are still -1 when pipe failed, and those are skipped.
        for (const auto fd : input)
            if (fd >= 0)
                close (fd);

        setrlimit (RLIMIT_CORE, &previousCore);
        pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
        signal (SIGTERM, previousTerm);
    }

    bool givesAnInput() const { return previousInput >= 0; }

    bool allowsCoreFiles() const
    {
        struct rlimit core
        {
        };
        // Reads the limit as it stands now, so a setrlimit that failed in the constructor shows
        // here.
        return getrlimit (RLIMIT_CORE, &core) == 0 && core.rlim_cur > 0;
    }

private:
    int input[2] = { -1, -1 };
    int previousInput = -1;
    sighandler_t previousTerm {};
    sigset_t previousMask {};
    struct rlimit previousCore
    {
    };
};

// The script is one argument, and the shell parses its quotes and operators.
std::vector<std::string> shell (const std::string& script)
{
    return { "/bin/sh", "-c", script };
}
} // namespace

TEST (ChildProcessRunner, GivesTheChildOnlyWhatIsAskedForAndTellsHowItEnded)
{
    // This must exist before any child starts and last through every case, because each case is
    // checked against the state it sets.
    const UnusualParent parent;
    ASSERT_TRUE (parent.allowsCoreFiles());
    ASSERT_TRUE (parent.givesAnInput());

    // Open in this process, and not marked close-on-exec.
    const auto inherited = open ("/dev/null", O_RDONLY);
    // Descriptors 0 to 2 are already open, so a fresh open gives at least 3. The scripts then name
    // it through /proc/self/fd.
    ASSERT_GE (inherited, 3);
    const auto fd = std::to_string (inherited);
    setenv ("VDL_ONLY_IN_THE_PARENT", "1", 1);

    ChildProcessRunner::Options limited;
    limited.arguments = shell ("ulimit -v; ulimit -t; ulimit -H -t; ulimit -c");
    // 512 << 20 bytes is 536870912. The shell's ulimit -v reports in kilobytes, so 536870912 /
    // 1024 gives the expected 524288. The case expects a hard CPU limit of 8 beside the soft 7.
    limited.limits.addressSpaceBytes = 512u << 20;
    limited.limits.cpuSeconds = 7;
    limited.limits.noCoreFile = true;

    ChildProcessRunner::Options ownEnvironment;
    ownEnvironment.arguments = { "/usr/bin/env" };
    // The expected output has exactly these two lines, so the parent's variables,
    // VDL_ONLY_IN_THE_PARENT included, must be absent. No shell is involved, so "two words" stays
    // one entry.
    ownEnvironment.environment = std::vector<std::string> { "FIRST=1", "SECOND=two words" };

    ChildProcessRunner::Options keeping;
    // The path exists only if the descriptor survived exec into the child.
    keeping.arguments = shell ("[ -e /proc/self/fd/" + fd + " ] && echo kept");
    keeping.keepOpen = { inherited };

    // Builds options for cases that need only arguments, leaving every other option at its
    // default.
    const auto options = [] (std::vector<std::string> arguments)
    {
        ChildProcessRunner::Options o;
        o.arguments = std::move (arguments);
        return o;
    };

    const struct
    {
        const char* name;
        ChildProcessRunner::Options options;
        std::string output;
        Ending ending;
    } cases[] {
        { "exit status", options (shell ("echo out; exit 3")), "out\n", { true, 3, 0 } },
        { "signal, though ignored here", options (shell ("kill -TERM $$; echo survived")), "", { false, -1, SIGTERM } },
        { "limits", limited, "524288\n7\n8\n0\n", { true, 0, 0 } },
        { "no limits but this process's", options (shell ("ulimit -v; ulimit -t")), "unlimited\nunlimited\n", { true, 0, 0 } },
        { "its own environment", ownEnvironment, "FIRST=1\nSECOND=two words\n", { true, 0, 0 } },
        { "this process's environment", options (shell ("echo $VDL_ONLY_IN_THE_PARENT")), "1\n", { true, 0, 0 } },
        { "descriptors not inherited", options (shell ("[ -e /proc/self/fd/" + fd + " ] || echo closed")), "closed\n", { true, 0, 0 } },
        { "descriptors kept", keeping, "kept\n", { true, 0, 0 } },
        { "input from nowhere", options ({ "/usr/bin/readlink", "/proc/self/fd/0" }), "/dev/null\n", { true, 0, 0 } },
        { "no signal blocked or ignored", options ({ "/usr/bin/grep", "-E", "^Sig(Blk|Ign)", "/proc/self/status" }), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n", { true, 0, 0 } },
        { "found on the search path", options ({ "sh", "-c", "echo found" }), "found\n", { true, 0, 0 } },
        { "not a program", options ({ "/proc/self/status" }), "", { true, ChildProcessRunner::cannotRunStatus, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ChildProcessRunner child;
        // strerror(errno) gives the reason when start fails.
        ASSERT_TRUE (child.start (c.options)) << std::strerror (errno);
        // All output is read before waiting, because a child blocked writing to a full pipe would
        // never end.
        EXPECT_EQ (readAll (child), c.output);

        // An empty optional means the child was still running after 20 seconds.
        const auto ending = child.waitForEnd (20s);
        ASSERT_TRUE (ending.has_value());
        EXPECT_EQ (ending->exited, c.ending.exited);
        EXPECT_EQ (ending->exitStatus, c.ending.exitStatus);
        EXPECT_EQ (ending->signal, c.ending.signal);
    }

    // The variable and the descriptor belong to this process, not to the children, so they are
    // cleared here.
    unsetenv ("VDL_ONLY_IN_THE_PARENT");
    close (inherited);
}

TEST (ChildProcessRunner, KeepsNoMoreOutputThanItsBound)
{
    ChildProcessRunner::Options options;
    // 1,000,000 zero bytes, far past the 70000-byte bound.
    options.arguments = { "/usr/bin/head", "-c", "1000000", "/dev/zero" };
    options.maxOutputBytes = 70000;

    ChildProcessRunner child;
    ASSERT_TRUE (child.start (options));

    auto read = ChildProcessRunner::Output::none;

    // Ended inside this loop would mean the runner passed the whole output through without
    // stopping at the bound.
    for (const auto deadline = std::chrono::steady_clock::now() + 20s; read != ChildProcessRunner::Output::tooMuch && std::chrono::steady_clock::now() < deadline;)
    {
        read = child.readOutput (100ms);
        ASSERT_NE (read, ChildProcessRunner::Output::ended);
    }

    EXPECT_EQ (read, ChildProcessRunner::Output::tooMuch);
    // Exactly the bound is kept, and all of it is zeros from /dev/zero.
    EXPECT_EQ (child.getOutput().size(), 70000u);
    EXPECT_EQ (child.getOutput().find_first_not_of ('\0'), std::string::npos);
    // With zero time, the call still answers tooMuch, without reading or waiting.
    EXPECT_EQ (child.readOutput (0ms), ChildProcessRunner::Output::tooMuch);
}

TEST (ChildProcessRunner, GivesOutputAsItComesAndWaitsNoLongerThanAsked)
{
    ChildProcessRunner child;
    ChildProcessRunner::Options options;
    // exec turns the shell into sleep with the same pid, which holds the output open for 60
    // seconds, so the output does not end.
    options.arguments = shell ("echo first; exec sleep 60");
    ASSERT_TRUE (child.start (options));

    // The call returns some as soon as "first\n" arrives, long before 20 seconds.
    auto read = child.readOutput (20s);
    EXPECT_EQ (read, ChildProcessRunner::Output::some);
    EXPECT_EQ (child.getOutput(), "first\n");

    const auto started = std::chrono::steady_clock::now();
    // Nothing more comes, so the call should use the full 300 ms and return none. The 5-second
    // ceiling leaves room for a loaded machine.
    read = child.readOutput (300ms);
    const auto waited = std::chrono::steady_clock::now() - started;

    EXPECT_EQ (read, ChildProcessRunner::Output::none);
    EXPECT_GE (waited, 300ms);
    EXPECT_LT (waited, 5s);
    EXPECT_FALSE (child.waitForEnd (100ms).has_value());

    child.kill (SIGKILL);
    // Without a timeout, waitForEnd returns the Ending itself, waiting as long as it takes.
    const auto ending = child.waitForEnd();
    EXPECT_FALSE (ending.exited);
    EXPECT_EQ (ending.signal, SIGKILL);
}

TEST (ChildProcessRunner, LeavesNoChildBehindWhenItGoes)
{
    // Declared outside the block so that the pid is still known after the runner is destroyed.
    pid_t pid = -1;

    {
        ChildProcessRunner child;
        ChildProcessRunner::Options options;
        options.arguments = { "/usr/bin/sleep", "60" };
        ASSERT_TRUE (child.start (options));
        pid = child.getPid();
        ASSERT_GT (pid, 0);
    }

    // Neither running nor a zombie: reaped, so no longer this process's child.
    errno = 0;
    // waitpid fails with ECHILD only when the pid is no child of this process, running or zombie.
    // So destroying the runner must have ended and reaped the child.
    EXPECT_EQ (waitpid (pid, nullptr, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);
}

TEST (ChildProcessRunner, StopsAGroupOfItsOwnAsAWhole)
{
    ChildProcessRunner child;
    ChildProcessRunner::Options options;
    // The shell puts sleep in the background, prints its pid ($!) and waits. Killing the shell
    // alone would leave sleep running.
    options.arguments = shell ("sleep 60 & echo $!; wait");
    options.ownProcessGroup = true;
    ASSERT_TRUE (child.start (options));

    // Reads until a whole line has arrived. Each read must give some, since the shell waits for
    // sleep and does not end first.
    while (child.getOutput().find ('\n') == std::string::npos)
        ASSERT_EQ (child.readOutput (20s), ChildProcessRunner::Output::some);

    // stoi stops at the newline, so it reads only the pid.
    const auto grandchild = std::stoi (child.getOutput());
    EXPECT_EQ (getpgid (grandchild), child.getPid());

    child.kill (SIGKILL);
    EXPECT_EQ (child.waitForEnd().signal, SIGKILL);

    // The grandchild went with the group: gone, or a zombie of another parent.
    const auto gone = [grandchild]
    {
        std::ifstream stat ("/proc/" + std::to_string (grandchild) + "/stat");
        std::string text;
        std::getline (stat, text);
        // In /proc/pid/stat the state letter follows the command name's last ')' and a space. For
        // example, "123 (sleep) Z …" gives "Z". A file that cannot be read means the process is
        // gone.
        return ! stat || text.substr (text.rfind (')') + 2, 1) == "Z";
    };

    // Polls every 10 ms, up to 10 seconds, because the signal reaches the grandchild
    // asynchronously.
    for (const auto deadline = std::chrono::steady_clock::now() + 10s; ! gone() && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for (10ms);

    EXPECT_TRUE (gone());
}

TEST (ChildProcessRunner, AppendsStandardOutputAndErrorToAFileWhenAsked)
{
    // The pid in the name keeps parallel runs of the suite apart.
    const auto file = testing::TempDir() + "child-output-" + std::to_string (getpid()) + ".txt";
    // A line already there shows whether the runner appends to the file or truncates it.
    std::ofstream (file) << "before\n";

    ChildProcessRunner child;
    ChildProcessRunner::Options options;
    options.arguments = shell ("echo out; echo error >&2");
    options.outputFile = file;
    ASSERT_TRUE (child.start (options));
    // The test expects readOutput to report ended at once, because the output goes to the file and
    // not to the runner.
    EXPECT_EQ (child.readOutput (0ms), ChildProcessRunner::Output::ended);
    EXPECT_TRUE (child.waitForEnd().exited);

    std::stringstream written;
    written << std::ifstream (file).rdbuf();
    // Both streams follow the old line, stdout first, since the script writes it first.
    EXPECT_EQ (written.str(), "before\nout\nerror\n");
    unlink (file.c_str());
}

TEST (ChildProcessRunner, DoesNotStartAProgramItCannotFind)
{
    ChildProcessRunner child;
    ChildProcessRunner::Options options;
    // A name without a slash is looked up on the search path. Unlike "not a program", which starts
    // and then exits with cannotRunStatus, this fails in start with ENOENT and leaves the pid at
    // -1.
    options.arguments = { "vdl-no-such-program" };
    errno = 0;
    EXPECT_FALSE (child.start (options));
    EXPECT_EQ (errno, ENOENT);
    EXPECT_EQ (child.getPid(), -1);
}
