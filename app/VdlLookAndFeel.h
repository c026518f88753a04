#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The application's look and feel: the framework's own, with the desktop's caret. */
class VdlLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
};
