#pragma once

#include "platform/ChildProcessRunner.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

/** A child process started with its own environment, its output sent to a
    file. One that is still running when the object goes is killed, so a
    failing test never leaves an application or an X server behind.
*/
class SpawnedProcess
{
public:
    using Environment = std::map<std::string, std::string>;

    /** Starts the program; the descriptors in keepOpen are passed on to it
        under their own numbers. */
    bool start (const std::vector<std::string>& arguments,
                const Environment& environment,
                const std::string& outputFile,
                const std::vector<int>& keepOpen = {});

    pid_t getPid() const noexcept { return child != nullptr ? child->getPid() : -1; }
    bool isRunning();

    /** The exit status (128 + the signal's number for a process ended by a
        signal), or nothing when it is still running after the timeout. */
    std::optional<int> waitForExit (std::chrono::milliseconds timeout);

    void kill();

    /** Asks the process to end (SIGTERM), as a server that tidies up its
        files must be, and kills it when it has not after the grace time. */
    void stop (std::chrono::milliseconds grace);

    /** This process's own environment, the base of a child's. */
    static Environment currentEnvironment();

private:
    std::unique_ptr<ChildProcessRunner> child;
};
