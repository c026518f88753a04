/*
 * Runs the import helper as a child process under limits on its CPU time and, outside sanitizer
 * builds, its address space, then reads its reply from a pipe in waits of at most 50 ms. Reading
 * stops when the child's output ends, overflows, runs out of memory, is cancelled or passes the
 * wall-clock deadline. The child is then killed or given its remaining time, always reaped, and
 * its ending turned into one Outcome. describeSignal and describeExit supply the failure text for
 * endings that carry no reply.
 */
#include "tools/model-viewer/ModelImportProcess.h"

#include "platform/ChildProcessRunner.h"
#include "tools/model-viewer/ModelWire.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <new>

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

std::string describeSignal (int signal, bool timedOut, unsigned int wallClockMilliseconds)
{
    // A timeout takes precedence over the signal, since a child stopped at the deadline ends on
    // the SIGKILL that run sends.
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
            // Only reached when run had no reason of its own to kill the child, because
            // cancellation, an oversized reply and a lack of memory are reported before the signal
            // is looked at.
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
        case ChildProcessRunner::cannotRunStatus:
            return "the importer could not be started";
        default:
            return "the importer failed (exit status " + std::to_string (status) + ")";
    }
}
} // namespace

// The helper is looked for beside the running executable, so both must be installed in the same
// folder.
std::string getDefaultHelperPath()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("vdl_model_import").getFullPathName().toStdString();
}

// cancel may be null; when given, it is checked before each read, so cancelling ends the child
// within about one 50 ms wait.
Outcome run (const std::string& modelPath, const Limits& limits, const std::string& helperPath, const std::atomic<bool>* cancel)
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    Outcome outcome;

    ChildProcessRunner::Options options;
    options.arguments = { helperPath, modelPath };

    // Under a sanitizer the address-space limit is left unset here, and the helper's own allocator
    // options bound its memory instead.
    if (canLimitAddressSpace)
        options.limits.addressSpaceBytes = limits.addressSpaceBytes;

    options.limits.cpuSeconds = limits.cpuSeconds;
    // No core files of hostile input left lying around.
    options.limits.noCoreFile = true;
    options.maxOutputBytes = ModelWire::maxReplyBytes;

    const auto started = Clock::now();
    ChildProcessRunner child;

    if (! child.start (options))
    {
        outcome.failure = std::string ("the importer could not be started: ") + std::strerror (errno);
        return outcome;
    }

    // The deadline counts from before start, so the time taken to start the child is charged to
    // the wall-clock limit.
    const auto deadline = started + milliseconds (limits.wallClockMilliseconds);
    const auto timeLeft = [deadline]
    { return std::chrono::duration_cast<milliseconds> (deadline - Clock::now()); };
    bool timedOut = false, tooLarge = false, cancelled = false, outOfMemory = false;

    for (;;)
    {
        if (cancel != nullptr && cancel->load())
        {
            cancelled = true;
            break;
        }

        if (timeLeft().count() <= 0)
        {
            timedOut = true;
            break;
        }

        // A reply that cannot be held is the import's failure, told as the
        // others are, not an exception.
        try
        {
            // Each wait lasts at most 50 ms, or less when the deadline is nearer, so cancel and
            // the deadline are checked at least that often.
            const auto read = child.readOutput (std::min (timeLeft(), milliseconds (50)));

            if (read == ChildProcessRunner::Output::ended)
                break;

            if (read == ChildProcessRunner::Output::tooMuch)
            {
                tooLarge = true;
                break;
            }
        }
        catch (const std::bad_alloc&)
        {
            outOfMemory = true;
            break;
        }
    }

    // The child has closed its end or is to be stopped; it gets what is left
    // of its time to exit on its own.
    if (timedOut || tooLarge || cancelled || outOfMemory)
    {
        child.kill (SIGKILL);
    }
    else if (! child.waitForEnd (std::max (timeLeft(), milliseconds (0))))
    {
        timedOut = true;
        child.kill (SIGKILL);
    }

    // Reaps the child after either path above, giving the signal or exit status that the checks
    // below use.
    const auto ending = child.waitForEnd();

    // The order matters: cancellation and overflow come before the signal of the SIGKILL they
    // caused, and a timed-out child that exited without a signal still reads as a timeout. Only a
    // reply that decodes whole sets completed.
    if (cancelled)
        outcome.failure = "the import was cancelled";
    else if (tooLarge)
        outcome.failure = "the importer's reply is larger than any model";
    else if (outOfMemory)
        outcome.failure = "the importer's reply does not fit in memory";
    else if (ending.signal != 0)
        outcome.failure = describeSignal (ending.signal, timedOut, limits.wallClockMilliseconds);
    else if (timedOut)
        outcome.failure = describeSignal (0, true, limits.wallClockMilliseconds);
    else if (! ending.exited || ending.exitStatus != 0)
        outcome.failure = describeExit (ending.exited ? ending.exitStatus : ModelWire::helperFailed);
    else if (std::string error; ! ModelWire::decode (child.getOutput(), outcome.result, error))
        outcome.failure = "the importer's reply is malformed: " + error;
    else
        outcome.completed = true;

    // When completed is false, result holds nothing, because decode clears it first and assigns it
    // only on success.
    return outcome;
}
} // namespace ModelImportProcess
} // namespace OpenGL
