#include "tests/support/SpawnedProcess.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

SpawnedProcess::SpawnedProcess (SpawnedProcess&& other) noexcept
    : pid (other.pid)
    , exitStatus (other.exitStatus)
{
    other.pid = -1;
}

SpawnedProcess& SpawnedProcess::operator= (SpawnedProcess&& other) noexcept
{
    if (this != &other)
    {
        kill();
        pid = other.pid;
        exitStatus = other.exitStatus;
        other.pid = -1;
    }

    return *this;
}

SpawnedProcess::~SpawnedProcess()
{
    kill();
}

bool SpawnedProcess::start (const std::vector<std::string>& arguments,
                            const Environment& environment,
                            const std::string& outputFile,
                            const std::vector<int>& keepOpen)
{
    std::vector<std::string> environmentStrings;

    for (const auto& [name, value] : environment)
        environmentStrings.push_back (name + "=" + value);

    std::vector<char*> argv, envp;

    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));

    for (const auto& e : environmentStrings)
        envp.push_back (const_cast<char*> (e.c_str()));

    argv.push_back (nullptr);
    envp.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    // Duplicating a descriptor onto itself clears its close-on-exec flag.
    for (auto fd : keepOpen)
        posix_spawn_file_actions_adddup2 (&actions, fd, fd);

    // A group of its own, so that what the program starts goes with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup (&attributes, 0);

    const auto result = posix_spawnp (&pid, argv[0], &actions, &attributes, argv.data(), envp.data());

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);

    if (result != 0)
    {
        pid = -1;
        return false;
    }

    exitStatus.reset();
    return true;
}

bool SpawnedProcess::isRunning()
{
    if (pid <= 0 || exitStatus.has_value())
        return false;

    int status = 0;

    if (waitpid (pid, &status, WNOHANG) == pid)
    {
        reap (status);
        return false;
    }

    return true;
}

std::optional<int> SpawnedProcess::waitForExit (std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    while (isRunning())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return exitStatus;
}

void SpawnedProcess::kill()
{
    if (isRunning())
    {
        ::kill (-pid, SIGKILL);
        int status = 0;
        waitpid (pid, &status, 0);
        reap (status);
    }

    pid = -1;
}

SpawnedProcess::Environment SpawnedProcess::currentEnvironment()
{
    Environment result;

    for (auto** e = environ; e != nullptr && *e != nullptr; ++e)
    {
        const std::string entry (*e);
        const auto equals = entry.find ('=');

        if (equals != std::string::npos)
            result[entry.substr (0, equals)] = entry.substr (equals + 1);
    }

    return result;
}

void SpawnedProcess::reap (int status)
{
    if (WIFEXITED (status))
        exitStatus = WEXITSTATUS (status);
    else if (WIFSIGNALED (status))
        exitStatus = 128 + WTERMSIG (status);
    else
        exitStatus = -1;
}
