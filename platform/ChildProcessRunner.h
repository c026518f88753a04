#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

/** One program run as a child process, given nothing of this process but
    what is asked for.

    The child reads from /dev/null and writes into a pipe that this object
    reads, or into a file when asked; its standard error is this process's.
    Every other descriptor is closed, the signal mask is emptied and every
    signal goes back to its default action, and the limits are set, before
    the program runs. All of it is made ready before the fork, so that the
    child of a threaded process makes only calls that are safe there.

    The framework's juce::ChildProcess cannot do this: it takes a signal for
    exit status 0, reads only by blocking, sets no limits, passes this
    process's whole environment and every descriptor not marked close-on-exec,
    and leaves a zombie behind.

    A child that is still running when the object goes is killed and reaped.
    Free of the framework, so that the tools and the tests link it too.
*/
class ChildProcessRunner final
{
public:
    /** How the child ends when its program cannot be run, as in a shell. */
    static constexpr int cannotRunStatus = 127;

    struct Limits
    {
        std::optional<std::uint64_t> addressSpaceBytes;

        /** The soft limit; it sends SIGXCPU, and a second later the hard
            limit sends SIGKILL to a child that caught or ignored it. */
        std::optional<unsigned int> cpuSeconds;

        bool noCoreFile = false;
    };

    struct Options
    {
        /** The program and its arguments. A program named without a slash
            is looked for on this process's search path. */
        std::vector<std::string> arguments;

        /** "NAME=value" each; without it, this process's own environment. */
        std::optional<std::vector<std::string>> environment;

        Limits limits;

        /** Most bytes of output kept. */
        std::size_t maxOutputBytes = std::numeric_limits<std::size_t>::max();

        /** When given, the child's standard output and error are appended to
            this file, and there is nothing to read here. */
        std::string outputFile;

        /** Descriptors the child keeps, under their own numbers. */
        std::vector<int> keepOpen;

        /** A process group of its own, which kill() signals as a whole. */
        bool ownProcessGroup = false;
    };

    struct Ending
    {
        bool exited = false;
        int exitStatus = -1;

        /** The signal that ended it; 0 when it exited. */
        int signal = 0;
    };

    enum class Output
    {
        none,    /**< nothing came within the wait */
        some,    /**< more came and was kept */
        tooMuch, /**< more came than is kept: nothing past the bound is kept, or read any more */
        ended    /**< nothing more will come */
    };

    ChildProcessRunner() = default;
    ~ChildProcessRunner();

    ChildProcessRunner (const ChildProcessRunner&) = delete;
    ChildProcessRunner& operator= (const ChildProcessRunner&) = delete;

    /** Starts the child, once per object; false, with errno telling why,
        when it cannot. A program that is found but cannot be run ends the
        child with cannotRunStatus. */
    bool start (const Options& options);

    pid_t getPid() const noexcept { return pid; }

    /** Waits at most the given time for output, and keeps what came. */
    Output readOutput (std::chrono::milliseconds wait);

    const std::string& getOutput() const noexcept { return output; }

    /** How the child ended, waiting for it at most the given time; nothing
        while it still runs. */
    std::optional<Ending> waitForEnd (std::chrono::milliseconds timeout);

    /** How the child ended, waiting for it as long as it takes. */
    Ending waitForEnd();

    /** Sends the signal to the child, or to its group, until it is reaped:
        never to a process that has taken its number since. */
    void kill (int signal);

private:
    bool reap (bool block);

    pid_t pid = -1;
    bool ownGroup = false;
    int outputPipe = -1;
    std::size_t maxOutputBytes = 0;
    bool overflowed = false;
    std::string output;
    std::optional<Ending> ending;
};
