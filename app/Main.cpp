/*
 * Starts the program: the JUCE macro defines the entry point that creates and runs
 * VandrelApplication.
 */
#include "app/VandrelApplication.h"

START_JUCE_APPLICATION (VandrelApplication)
