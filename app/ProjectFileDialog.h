#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The modal file dialog of the project commands: the desktop's own dialog
    where there is one, the framework's file browser otherwise. It opens in
    the given folder, shows "*.vdl" files in any letter case and, when
    saving, asks before an existing file is replaced.

    On Linux the framework hands zenity the start folder's own name as a
    relative file name, so zenity opens somewhere else (its recent files)
    and, when saving, offers the folder's name as the file name; it also
    takes whatever zenity printed as the choice, however zenity ended. zenity
    is therefore run here with the folder's absolute path, and only a normal
    exit with a path counts as a choice: a dialog that crashed or was killed
    counts as cancelled.
*/
namespace ProjectFileDialog
{
enum class Mode
{
    save,
    load
};

/** Returns once the dialog has closed: the chosen file, or nothing when the
    user cancelled or the dialog did not end normally.

    When saving, a name that does not end in ".vdl" (in any letter case)
    gets ".vdl" added, so that the project is among the files that loading
    shows; should a file of that final name exist, the user is asked before
    it is replaced (the dialog itself asked only about the name as typed).
    A name that would make a hidden file, or leave nothing before ".vdl", is
    refused with a message that says why, and nothing is saved. */
std::optional<juce::File> choose (Mode mode, const juce::String& title, const juce::File& startFolder);

/** The file with ".vdl" added unless its name ends so in any letter case;
    trailing dots are dropped first. */
juce::File withProjectExtension (const juce::File& file);

/** True when the name ends in ".vdl" in any letter case, does not start
    with a dot and has more than blanks before the extension. */
bool isUsableProjectName (const juce::File& file);

/** The title and text of the message that refuses a name as typed (empty
    when none was given). */
inline const char* const unusableNameTitle = "Project not saved";
juce::String describeUnusableName (const juce::String& typed);

/** The patterns handed to the framework's own dialogs. */
juce::String getFrameworkPatterns();

/** zenity's arguments for the dialog; exposed for the tests. */
juce::StringArray getZenityArguments (Mode mode, const juce::String& title, const juce::File& startFolder);

/** The file that zenity's output names, if it ended normally with one. */
std::optional<juce::File> getZenityChoice (int exitCode, bool endedNormally, const juce::String& output);
} // namespace ProjectFileDialog
