/*
 * Runs a DesktopCaret on JUCE's real message loop and counts its blinks through a listener that
 * sees each change of visibility. The fixture's caret has no owner, so it counts as focused. After
 * setCaretPosition it is shown two pixels wide and blinks every intervalMs until timeoutMs after
 * the last move; then it stays shown until the next move wakes it. A caret owned by an unfocused
 * TextEditor stays hidden and never blinks.
 */
#include "platform/DesktopCaret.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** Counts the caret's blinks: every change of its visibility. */
struct VisibilityCounter final : juce::ComponentListener
{
    // Each show and each hide counts once, so one full blink is two changes.
    void componentVisibilityChanged (juce::Component&) override { ++changes; }
    int changes = 0;
};

class DesktopCaretTest : public ::testing::Test
{
protected:
    // Long enough beside the interval that a loaded machine, whose message
    // thread may stand still for a while, still sees blinks before it.
    static constexpr int intervalMs = 20;
    static constexpr int timeoutMs = 2000;
    // runUntil gives up after 30 seconds, so a stalled machine fails the test rather than hanging
    // it.
    static constexpr int deadlineMs = 30000;

    // The listener is removed in TearDown, while both the caret and the counter still exist.
    void SetUp() override { caret.addComponentListener (&counter); }
    void TearDown() override { caret.removeComponentListener (&counter); }

    static void runFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    template <typename Condition>
    static bool runUntil (Condition&& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;

        // Pumps the loop in 5 ms slices and checks the condition between them.
        while (! condition() && juce::Time::getMillisecondCounter() < end)
            runFor (5);

        return condition();
    }

    // Declared first, so JUCE is set up before the caret is built and shut down after the caret is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI framework;
    VisibilityCounter counter;

    // Without an owner the caret counts as focused.
    DesktopCaret caret { nullptr, intervalMs, timeoutMs };
};

TEST_F (DesktopCaretTest, BlinksAfterAMoveThenStaysShownOnceStill)
{
    const auto moved = juce::Time::getMillisecondCounter();
    caret.setCaretPosition ({ 10, 2, 8, 17 });
    EXPECT_TRUE (caret.isVisible());
    EXPECT_EQ (caret.getBounds(), juce::Rectangle<int> (10, 2, 2, 17));

    counter.changes = 0;
    // Stops at the second change or when blinking ends, whichever comes first, so a caret that
    // timed out early fails the next check at once.
    EXPECT_TRUE (runUntil ([this]
                           { return counter.changes >= 2 || ! caret.isBlinking(); }));
    EXPECT_GE (counter.changes, 2) << "it blinks while it was moved lately";

    // Past the timeout: it has stopped, shown, and stays so.
    ASSERT_TRUE (runUntil ([this]
                           { return ! caret.isBlinking(); }));
    EXPECT_GE (juce::Time::getMillisecondCounter() - moved, (juce::uint32) timeoutMs) << "it stopped before the timeout";
    EXPECT_TRUE (caret.isVisible());
    counter.changes = 0;
    // Ten intervals, 200 ms, which is long enough for several blinks if it still blinked.
    runFor (10 * intervalMs);
    EXPECT_EQ (counter.changes, 0) << "a caret standing still must not blink";
    EXPECT_TRUE (caret.isVisible());

    // A keystroke or move wakes it again.
    caret.setCaretPosition ({ 30, 2, 8, 17 });
    EXPECT_TRUE (caret.isBlinking());
    EXPECT_TRUE (runUntil ([this]
                           { return counter.changes >= 2 || ! caret.isBlinking(); }));
    EXPECT_GE (counter.changes, 2);
}

TEST_F (DesktopCaretTest, AnEditorWithoutFocusShowsNoCaretAndKeepsNoTimer)
{
    juce::TextEditor editor;
    DesktopCaret ownedCaret (&editor, intervalMs, timeoutMs);
    VisibilityCounter ownedCounter;
    ownedCaret.addComponentListener (&ownedCounter);

    ownedCaret.setCaretPosition ({ 10, 2, 8, 17 });
    // Five intervals, 100 ms, during which a running timer would have blinked at least twice.
    runFor (5 * intervalMs);

    EXPECT_FALSE (ownedCaret.isVisible());
    EXPECT_FALSE (ownedCaret.isBlinking());
    EXPECT_EQ (ownedCounter.changes, 0);
    ownedCaret.removeComponentListener (&ownedCounter);
}
} // namespace
