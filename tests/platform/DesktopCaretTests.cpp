#include "platform/DesktopCaret.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** Counts the caret's blinks: every change of its visibility. */
struct VisibilityCounter final : juce::ComponentListener
{
    void componentVisibilityChanged (juce::Component&) override { ++changes; }
    int changes = 0;
};

class DesktopCaretTest : public ::testing::Test
{
protected:
    static constexpr int intervalMs = 20;
    static constexpr int timeoutMs = 300;

    void SetUp() override { caret.addComponentListener (&counter); }
    void TearDown() override { caret.removeComponentListener (&counter); }

    static void runFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    juce::ScopedJuceInitialiser_GUI framework;
    VisibilityCounter counter;

    // Without an owner the caret counts as focused.
    DesktopCaret caret { nullptr, intervalMs, timeoutMs };
};

TEST_F (DesktopCaretTest, BlinksAfterAMoveThenStaysShownOnceStill)
{
    caret.setCaretPosition ({ 10, 2, 8, 17 });
    EXPECT_TRUE (caret.isVisible());
    EXPECT_EQ (caret.getBounds(), juce::Rectangle<int> (10, 2, 2, 17));

    counter.changes = 0;
    runFor (timeoutMs / 2);
    EXPECT_GE (counter.changes, 2) << "it blinks while it was moved lately";

    // Well past the timeout: it has stopped, shown, and stays so.
    runFor (timeoutMs + 200);
    EXPECT_TRUE (caret.isVisible());
    counter.changes = 0;
    runFor (10 * intervalMs);
    EXPECT_EQ (counter.changes, 0) << "a caret standing still must not blink";
    EXPECT_TRUE (caret.isVisible());

    // A keystroke or move wakes it again.
    caret.setCaretPosition ({ 30, 2, 8, 17 });
    runFor (timeoutMs / 2);
    EXPECT_GE (counter.changes, 2);
}

TEST_F (DesktopCaretTest, AnEditorWithoutFocusShowsNoCaretAndKeepsNoTimer)
{
    juce::TextEditor editor;
    DesktopCaret ownedCaret (&editor, intervalMs, timeoutMs);
    VisibilityCounter ownedCounter;
    ownedCaret.addComponentListener (&ownedCounter);

    ownedCaret.setCaretPosition ({ 10, 2, 8, 17 });
    runFor (5 * intervalMs);

    EXPECT_FALSE (ownedCaret.isVisible());
    EXPECT_EQ (ownedCounter.changes, 0);
    ownedCaret.removeComponentListener (&ownedCounter);
}
} // namespace
