/*
 * Replaces the framework's caret with a DesktopCaret made for the focused component.
 */
#include "app/VdlLookAndFeel.h"

#include "platform/DesktopCaret.h"

juce::CaretComponent* VdlLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new DesktopCaret (keyFocusOwner);
}
