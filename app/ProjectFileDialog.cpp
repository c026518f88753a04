#include "app/ProjectFileDialog.h"

#if JUCE_LINUX
#include "platform/ZenityDialog.h"
#endif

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
    if (const auto zenity = ZenityDialog::find(); zenity != juce::File())
    {
        // zenity is a window of another process, so the menus stay usable
        // while it is open; a second dialog then is refused, not stacked.
        static bool isOpen = false;

        if (isOpen)
            return std::nullopt;

        const juce::ScopedValueSetter<bool> open (isOpen, true);
        const auto ended = ZenityDialog::run (zenity, getZenityArguments (mode, title, startFolder));

        if (! ended)
            return std::nullopt;

        return getZenityChoice (ended->exitCode, ended->endedNormally, ended->output);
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
