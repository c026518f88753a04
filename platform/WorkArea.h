#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The part of a screen that windows may take: the screen less the desktop's
    panels and docks.

    JUCE 7.0.5 on Linux gives the whole screen as a display's user area, so
    the area is read from the window manager's _NET_WORKAREA of the current
    desktop, where it has set one; otherwise it is the display's user area.
*/
namespace WorkArea
{
/** The work area on the display, in the framework's logical pixels. */
juce::Rectangle<int> ofDisplay (const juce::Displays::Display& display);
} // namespace WorkArea
