#include "VdlLookAndFeel.h"

#include <DesktopCaret.h>

juce::CaretComponent* VdlLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new DesktopCaret (keyFocusOwner);
}
