#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The desktop's file dialog through zenity, run as a process of its own
    with the arguments as given, rather than as JUCE 7.0.5 runs it: the
    framework hands zenity relative names and takes whatever zenity printed
    as the choice, however zenity ended.
*/
namespace ZenityDialog
{
/** How zenity ended, and what it printed. */
struct Outcome
{
    int exitCode = -1;
    bool endedNormally = false;
    juce::String output;
};

/** zenity as the framework would pick it: wherever it is on the search path,
    unless this is a KDE session with kdialog, which the framework handles
    well enough itself; juce::File() when there is none to use. */
juce::File find();

/** Runs the given zenity with the arguments (the first names the program
    and is replaced by zenity's path), above the active window, keeping the
    message loop going meanwhile as the framework's own native dialog does.
    Nothing when zenity could not be started, or when the application quit
    while it was open, which ends zenity too. */
std::optional<Outcome> run (const juce::File& zenity, const juce::StringArray& arguments);
} // namespace ZenityDialog
