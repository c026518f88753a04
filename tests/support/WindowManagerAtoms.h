#pragma once

namespace OpenGLTesting
{

/** JUCE 7.0.5 looks up the window-manager protocol atoms without creating
    them and then sets a property with whatever it got; on a bare X server,
    where no window manager has made them, that is atom 0 and the X library
    ends the process. Making them first stands in for the window manager.
    Call it before JUCE opens the display.
*/
void makeWindowManagerAtoms();

} // namespace OpenGLTesting
