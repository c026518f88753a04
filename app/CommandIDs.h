#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The identifiers of the application's own menu commands. The quit command
    is the framework's juce::StandardApplicationCommandIDs::quit. */
namespace CommandIDs
{
constexpr juce::CommandID helpAbout = 0x2000;
constexpr juce::CommandID fileSaveProject = 0x2041;
constexpr juce::CommandID fileLoadProject = 0x2042;
} // namespace CommandIDs
