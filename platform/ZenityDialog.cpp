/*
 * Finds zenity on the search path as the framework would, then runs it as a child process with its
 * own copy of the environment, whose WINDOWID names the active top-level window. While it runs,
 * output is read without waiting and the message loop is pumped in 20 ms steps, and the outcome
 * keeps an exit status apart from an ending by signal.
 */
#include "platform/ZenityDialog.h"

#include "platform/ChildProcessRunner.h"

#include <chrono>
#include <csignal>
#include <string>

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

        // zenity must also be executable by this process; kdialog need only exist, since it only
        // decides whether zenity is given up.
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
    ChildProcessRunner::Options options;

    for (const auto& a : arguments)
        options.arguments.push_back (a.toStdString());

    // front() needs at least one argument; whatever it held is replaced by zenity's full path.
    options.arguments.front() = zenity.getFullPathName().toStdString();

    // The dialog's own environment: so that zenity comes up above the window
    // it belongs to, without changing this process's environment.
    auto& environment = options.environment.emplace();

    // Every inherited WINDOWID entry is left out, so the one added below is the only one.
    for (auto** e = environ; e != nullptr && *e != nullptr; ++e)
        if (! juce::String (*e).startsWith ("WINDOWID="))
            environment.push_back (*e);

    if (auto* top = juce::TopLevelWindow::getActiveTopLevelWindow())
        environment.push_back ("WINDOWID=" + std::to_string ((juce::uint64) (juce::pointer_sized_uint) top->getWindowHandle()));

    ChildProcessRunner dialog;

    if (! dialog.start (options))
        return std::nullopt;

    // Reads whatever output is ready without waiting, until none is left, so the pipe is kept
    // emptied while the dialog is open.
    const auto drain = [&dialog]
    {
        while (dialog.readOutput (std::chrono::milliseconds (0)) == ChildProcessRunner::Output::some)
        {
        }
    };

    for (;;)
    {
        drain();

        if (const auto ending = dialog.waitForEnd (std::chrono::milliseconds (0)))
        {
            // A last drain picks up output written just before zenity ended.
            drain();
            const auto& output = dialog.getOutput();
            // An ending by signal reports -1, with endedNormally false.
            return Outcome { ending->exited ? ending->exitStatus : -1,
                             ending->exited,
                             juce::String::fromUTF8 (output.data(), (int) output.size()) };
        }

        // The application is quitting: the dialog goes with it.
        if (! juce::MessageManager::getInstance()->runDispatchLoopUntil (20))
        {
            dialog.kill (SIGTERM);
            dialog.waitForEnd();
            return std::nullopt;
        }
    }
}
} // namespace ZenityDialog
