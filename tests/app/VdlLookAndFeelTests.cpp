/*
 * Checks that the application's look and feel gives text editors a DesktopCaret, by asking it for
 * a caret with no focus owner.
 */
#include "app/VdlLookAndFeel.h"
#include "platform/DesktopCaret.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

TEST (VdlLookAndFeel, GivesTextEditorsTheDesktopCaret)
{
    juce::ScopedJuceInitialiser_GUI framework;
    VdlLookAndFeel lookAndFeel;
    std::unique_ptr<juce::CaretComponent> caret (lookAndFeel.createCaretComponent (nullptr));
    // The cast gives null unless the caret is a DesktopCaret or derives from one.
    EXPECT_NE (dynamic_cast<DesktopCaret*> (caret.get()), nullptr);
}
