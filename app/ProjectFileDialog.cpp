#include "ProjectFileDialog.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ProjectFileDialog
{
namespace
{
const juce::String projectExtension (".vdl");

// What the dialogs show a user: the project's own pattern.
const juce::String filePattern ("*.vdl");

// GTK's patterns, which zenity's filter is made of, tell letter case apart;
// a project saved as "Upper.VDL" must be listed too.
const juce::String anyCasePattern ("*.[vV][dD][lL]");

#if JUCE_LINUX
/** zenity as the framework would pick it: wherever it is on the search path,
    unless this is a KDE session with kdialog, which the framework handles
    well enough itself. */
juce::File findZenity()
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

/** Runs zenity, keeping the message loop going meanwhile as the framework's
    own native dialog does, and takes its choice only from a normal exit. */
std::optional<juce::File> runZenity (const juce::File& zenity, const juce::StringArray& arguments)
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

    return getZenityChoice (WIFEXITED (status) ? WEXITSTATUS (status) : -1,
                            WIFEXITED (status),
                            juce::String::fromUTF8 (output.data(), (int) output.size()));
}
#endif
} // namespace

juce::StringArray getZenityArguments (Mode mode, const juce::String& title, const juce::File& startFolder)
{
    juce::StringArray arguments { "zenity", "--file-selection", "--title=" + title };

    if (mode == Mode::save)
    {
        arguments.add ("--save");
        arguments.add ("--confirm-overwrite");
    }

    // The filter is named by the project's pattern and matches it in any
    // letter case.
    arguments.add ("--file-filter=" + filePattern + " | " + anyCasePattern);

    // A trailing separator tells zenity that this is the folder to open in,
    // with no file name proposed.
    arguments.add ("--filename=" + startFolder.getFullPathName() + juce::File::getSeparatorString());
    return arguments;
}

std::optional<juce::File> getZenityChoice (int exitCode, bool endedNormally, const juce::String& output)
{
    if (! endedNormally || exitCode != 0)
        return std::nullopt;

    const auto path = output.trimCharactersAtEnd ("\r\n");

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || path.containsChar ('\n'))
        return std::nullopt;

    return juce::File (path);
}

juce::String getFrameworkPatterns()
{
    // The framework's own browser matches "*.vdl" in any letter case; kdialog
    // is handed the same list and gets the pattern that says so as well.
    return filePattern + ";" + anyCasePattern;
}

juce::File withProjectExtension (const juce::File& file)
{
    // "Main Stage." is "Main Stage" with a trailing dot, not another name.
    const auto name = file.getFileName().trimCharactersAtEnd (".");

    if (name.endsWithIgnoreCase (projectExtension))
        return file.getSiblingFile (name);

    // Whatever else the name holds stays part of it: "Main.Stage" and
    // "Show.vdl.bak" are names, and only a name ending in ".vdl" is listed
    // by loading.
    return file.getSiblingFile (name + projectExtension);
}

bool isUsableProjectName (const juce::File& file)
{
    const auto name = file.getFileName();

    if (! name.endsWithIgnoreCase (projectExtension) || name.startsWithChar ('.'))
        return false;

    return name.dropLastCharacters (projectExtension.length()).trim().isNotEmpty();
}

namespace
{
/** Asks before a file that the dialog did not ask about is replaced, with
    the framework's own words for the question. */
bool mayReplace (const juce::File& file)
{
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                               "File already exists",
                                               "There's already a file called: " + file.getFullPathName() + "\n\nAre you sure you want to overwrite it?",
                                               "Overwrite",
                                               "Cancel",
                                               nullptr,
                                               nullptr);
}

/** Tells why a name cannot be saved under, and that nothing was saved. */
void refuseName (const juce::String& typed)
{
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon,
                                       unusableNameTitle,
                                       describeUnusableName (typed),
                                       "OK",
                                       nullptr);
}

std::optional<juce::File> chooseInDialog (Mode mode, const juce::String& title, const juce::File& startFolder)
{
#if JUCE_LINUX
    if (const auto zenity = findZenity(); zenity != juce::File())
    {
        // zenity is a window of another process, so the menus stay usable
        // while it is open; a second dialog then is refused, not stacked.
        static bool isOpen = false;

        if (isOpen)
            return std::nullopt;

        const juce::ScopedValueSetter<bool> open (isOpen, true);
        return runZenity (zenity, getZenityArguments (mode, title, startFolder));
    }
#endif

    const auto flags = mode == Mode::save
                           ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::warnAboutOverwriting
                           : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    juce::FileChooser chooser (title, startFolder, getFrameworkPatterns(), true);

    if (! chooser.showDialog (flags, nullptr))
        return std::nullopt;

    const auto result = chooser.getResult();

    if (result == juce::File())
        return std::nullopt;

    return result;
}
} // namespace

std::optional<juce::File> choose (Mode mode, const juce::String& title, const juce::File& startFolder)
{
    const auto chosen = chooseInDialog (mode, title, startFolder);

    if (mode != Mode::save || ! chosen.has_value())
        return chosen;

    // No name at all leaves the folder itself; a hidden file or one with
    // nothing before ".vdl" would be saved where no dialog lists it.
    if (chosen->isDirectory())
    {
        refuseName (*chosen == startFolder ? juce::String() : chosen->getFileName());
        return std::nullopt;
    }

    const auto file = withProjectExtension (*chosen);

    if (! isUsableProjectName (file))
    {
        refuseName (chosen->getFileName());
        return std::nullopt;
    }

    if (file != *chosen && file.exists() && ! mayReplace (file))
        return std::nullopt;

    return file;
}

juce::String describeUnusableName (const juce::String& typed)
{
    const auto named = typed.isEmpty() ? juce::String ("No name was given.") : typed.quoted() + " is no name for a project.";
    return named + "\n\nA project is saved under a name that does not start with a dot, followed by \".vdl\", so that \"Load Project...\" lists it.\n\nNothing was saved.";
}
} // namespace ProjectFileDialog
