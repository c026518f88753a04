#include "platform/ZenityDialog.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ZenityDialog
{
juce::File find()
{
    const auto isKde = juce::SystemStats::getEnvironmentVariable ("KDE_FULL_SESSION", {}).equalsIgnoreCase ("true");
    juce::File zenity, kdialog;

    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
    {
        if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
            continue;

        const juce::File dir (folder);

        if (zenity == juce::File() && dir.getChildFile ("zenity").existsAsFile() && access (dir.getChildFile ("zenity").getFullPathName().toRawUTF8(), X_OK) == 0)
            zenity = dir.getChildFile ("zenity");

        if (kdialog == juce::File() && dir.getChildFile ("kdialog").existsAsFile())
            kdialog = dir.getChildFile ("kdialog");
    }

    if (kdialog != juce::File() && isKde)
        return {};

    return zenity;
}

std::optional<Outcome> run (const juce::File& zenity, const juce::StringArray& arguments)
{
    std::vector<std::string> argumentStrings;

    for (const auto& a : arguments)
        argumentStrings.push_back (a.toStdString());

    argumentStrings.front() = zenity.getFullPathName().toStdString();

    // The dialog's own environment: so that zenity comes up above the window
    // it belongs to, without changing this process's environment.
    std::vector<std::string> environmentStrings;

    for (auto** e = environ; e != nullptr && *e != nullptr; ++e)
        if (! juce::String (*e).startsWith ("WINDOWID="))
            environmentStrings.push_back (*e);

    if (auto* top = juce::TopLevelWindow::getActiveTopLevelWindow())
        environmentStrings.push_back ("WINDOWID=" + std::to_string ((juce::uint64) (juce::pointer_sized_uint) top->getWindowHandle()));

    std::vector<char*> argv, envp;

    for (auto& a : argumentStrings)
        argv.push_back (a.data());

    for (auto& e : environmentStrings)
        envp.push_back (e.data());

    argv.push_back (nullptr);
    envp.push_back (nullptr);

    int fds[2];

    if (pipe2 (fds, O_CLOEXEC) != 0)
        return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, fds[1], 1);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);

    pid_t pid = -1;
    const auto spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    close (fds[1]);

    if (spawned != 0)
    {
        close (fds[0]);
        return std::nullopt;
    }

    fcntl (fds[0], F_SETFL, fcntl (fds[0], F_GETFL) | O_NONBLOCK);

    std::string output;
    int status = 0;

    const auto drain = [&]
    {
        char buffer[512];
        ssize_t n = 0;

        while ((n = read (fds[0], buffer, sizeof (buffer))) > 0)
            output.append (buffer, (size_t) n);
    };

    for (;;)
    {
        drain();

        const auto result = waitpid (pid, &status, WNOHANG);

        if (result == pid || (result < 0 && errno != EINTR))
            break;

        // The application is quitting: the dialog goes with it.
        if (! juce::MessageManager::getInstance()->runDispatchLoopUntil (20))
        {
            kill (pid, SIGTERM);
            waitpid (pid, &status, 0);
            close (fds[0]);
            return std::nullopt;
        }
    }

    drain();
    close (fds[0]);

    return Outcome { WIFEXITED (status) ? WEXITSTATUS (status) : -1,
                     WIFEXITED (status),
                     juce::String::fromUTF8 (output.data(), (int) output.size()) };
}
} // namespace ZenityDialog
