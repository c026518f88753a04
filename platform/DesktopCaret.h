#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text caret that blinks as the Linux desktops' own do: on and off every
    600 ms, and no longer once it has stood still for 10 s, when it stays
    shown. The framework's caret blinks every 380 ms for as long as its editor
    has the keyboard focus; in a window drawn through OpenGL every blink costs
    a whole frame, so an editor left focused kept the program busy for
    nothing.
*/
class DesktopCaret final : public juce::CaretComponent
{
public:
    /** The times are the desktops' defaults unless a test gives others. */
    explicit DesktopCaret (juce::Component* keyFocusOwner,
                           int blinkIntervalMs = defaultBlinkIntervalMs,
                           int blinkTimeoutMs = defaultBlinkTimeoutMs);

    void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

    /** True from a move until the caret has stood still for the timeout. */
    bool isBlinking() const { return blinker.isTimerRunning(); }

    static constexpr int defaultBlinkIntervalMs = 600;
    static constexpr int defaultBlinkTimeoutMs = 10000;

private:
    // The framework's caret is a timer already, and keeps its own private.
    struct Blinker final : juce::Timer
    {
        explicit Blinker (DesktopCaret& c)
            : caret (c)
        {
        }
        void timerCallback() override { caret.blink(); }
        DesktopCaret& caret;
    };

    bool shouldBeShown() const;
    void blink();

    juce::Component* const owner;
    const int intervalMs;
    const int timeoutMs;
    juce::uint32 lastMoveMs = 0;
    Blinker blinker { *this };
};
