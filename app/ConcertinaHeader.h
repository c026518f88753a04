#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The header of one licence section: its name on dark grey with an arrow at
    the right end. The concertina panel opens and closes the section itself
    on the header's mouse actions; the header only reports a click. */
class ConcertinaHeader final : public juce::Component
    , public juce::ChangeBroadcaster
{
public:
    explicit ConcertinaHeader (juce::String name);
    ~ConcertinaHeader() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** For the tests. */
    const juce::Path& getArrowPath() const noexcept { return arrowPath; }
    const juce::Label& getNameLabel() const noexcept { return nameLabel; }

private:
    juce::String name;
    juce::Label nameLabel;
    juce::Path arrowPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConcertinaHeader)
};
