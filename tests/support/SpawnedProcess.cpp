/*
 * Holds at most one ChildProcessRunner. start builds the runner's options from a name-to-value map
 * and keeps the new runner only when it starts. The queries poll it or wait on it, and kill and
 * stop end it by dropping it.
 */
#include "tests/support/SpawnedProcess.h"

#include <csignal>

extern char** environ;

bool SpawnedProcess::start (const std::vector<std::string>& arguments,
                            const Environment& environment,
                            const std::string& outputFile,
                            const std::vector<int>& keepOpen)
{
    ChildProcessRunner::Options options;
    options.arguments = arguments;
    // Engaged even for an empty map; each pair becomes one NAME=value entry, in the map's key
    // order.
    options.environment.emplace();

    for (const auto& [name, value] : environment)
        options.environment->push_back (name + "=" + value);

    options.outputFile = outputFile;
    options.keepOpen = keepOpen;
    // A group of its own, so that what the program starts goes with it.
    options.ownProcessGroup = true;

    auto started = std::make_unique<ChildProcessRunner>();

    if (! started->start (options))
        return false;

    // Only a successful start replaces child; after a failed one, any earlier child stays as it
    // was.
    child = std::move (started);
    return true;
}

bool SpawnedProcess::isRunning()
{
    return child != nullptr && ! child->waitForEnd (std::chrono::milliseconds (0)).has_value();
}

std::optional<int> SpawnedProcess::waitForExit (std::chrono::milliseconds timeout)
{
    if (child == nullptr)
        return std::nullopt;

    const auto ending = child->waitForEnd (timeout);

    if (! ending.has_value())
        return std::nullopt;

    if (ending->exited)
        return ending->exitStatus;

    // An exit code passes through unchanged; SIGTERM (15) gives 143, and an end that is neither an
    // exit nor a signal gives -1.
    return ending->signal != 0 ? 128 + ending->signal : -1;
}

void SpawnedProcess::kill()
{
    // The runner kills the whole group of a child still running, and reaps it.
    child.reset();
}

void SpawnedProcess::stop (std::chrono::milliseconds grace)
{
    if (child == nullptr)
        return;

    child->kill (SIGTERM);
    child->waitForEnd (grace);
    child.reset();
}

SpawnedProcess::Environment SpawnedProcess::currentEnvironment()
{
    Environment result;

    for (auto** e = environ; e != nullptr && *e != nullptr; ++e)
    {
        const std::string entry (*e);
        // Split at the first '=', so "A=b=c" gives name A and value "b=c"; an entry without '=' is
        // skipped.
        const auto equals = entry.find ('=');

        if (equals != std::string::npos)
            result[entry.substr (0, equals)] = entry.substr (equals + 1);
    }

    return result;
}
