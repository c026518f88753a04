#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The licences dialog's content: one read-only section of a concertina
    panel for each library whose licence the program shows. */
class ComponentAboutLicenses final : public juce::Component
    , public juce::Button::Listener
{
public:
    ComponentAboutLicenses();
    ~ComponentAboutLicenses() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** Opens the licences dialog above whatever is open and returns at once. */
    static void showLicencesDialog();

    /** Closes the dialog around this component, and only that one. */
    void closeDialog();

    /** For the tests. */
    juce::ConcertinaPanel& getLicensesPanel() noexcept { return licensesPanel; }

private:
    juce::Label titleLabel;
    juce::ConcertinaPanel licensesPanel;
    juce::TextButton closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentAboutLicenses)
};
