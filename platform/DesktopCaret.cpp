#include "platform/DesktopCaret.h"

DesktopCaret::DesktopCaret (juce::Component* keyFocusOwner, int blinkIntervalMs, int blinkTimeoutMs)
    : juce::CaretComponent (keyFocusOwner)
    , owner (keyFocusOwner)
    , intervalMs (blinkIntervalMs)
    , timeoutMs (blinkTimeoutMs)
{
}

void DesktopCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // Every move, keystroke and change of focus comes here: the caret shows
    // at once and blinks again from the start.
    lastMoveMs = juce::Time::getMillisecondCounter();
    setVisible (shouldBeShown());
    setBounds (characterArea.withWidth (2));

    if (isVisible())
        blinker.startTimer (intervalMs);
    else
        blinker.stopTimer();
}

bool DesktopCaret::shouldBeShown() const
{
    return owner == nullptr || (owner->hasKeyboardFocus (false) && ! owner->isCurrentlyBlockedByAnotherModalComponent());
}

void DesktopCaret::blink()
{
    const auto shown = shouldBeShown();

    if (! shown || juce::Time::getMillisecondCounter() - lastMoveMs >= (juce::uint32) timeoutMs)
    {
        // Still, it stays as it should be seen; the next move wakes it.
        blinker.stopTimer();
        setVisible (shown);
        return;
    }

    setVisible (! isVisible());
}
