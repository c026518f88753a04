#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The modal file dialog of the project commands: the desktop's own dialog
    where there is one, the framework's file browser otherwise. It opens in
    the given folder, shows "*.vdl" files and, when saving, asks before an
    existing file is replaced.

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

    When saving, a name without an extension gets ".vdl", so that the
    project is among the files that loading shows; should a file of that
    final name exist, the user is asked before it is replaced (the dialog
    itself asked only about the name as typed). */
std::optional<juce::File> choose (Mode mode, const juce::String& title, const juce::File& startFolder);

/** The file with ".vdl" added when its name has no extension. */
juce::File withProjectExtension (const juce::File& file);

/** zenity's arguments for the dialog; exposed for the tests. */
juce::StringArray getZenityArguments (Mode mode, const juce::String& title, const juce::File& startFolder);

/** The file that zenity's output names, if it ended normally with one. */
std::optional<juce::File> getZenityChoice (int exitCode, bool endedNormally, const juce::String& output);
} // namespace ProjectFileDialog
