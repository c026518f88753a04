/*
 * Returns the executable's version from the build-set VDL_FILE_VERSION; compiling fails without
 * it.
 */
#include "persistence/ExecutableVersion.h"

#ifndef VDL_FILE_VERSION
#error "VDL_FILE_VERSION must be set by the build"
#endif

juce::String getExecutableFileVersion()
{
    return VDL_FILE_VERSION;
}
