#pragma once

#include <juce_core/juce_core.h>

/** The running executable's file version, four numbers joined by points
    (1.0.308.1). Linux executables carry no version resource for
    juce::File::getVersion to read, so the build sets the number once and
    every executable of the project answers it from here.
*/
juce::String getExecutableFileVersion();
