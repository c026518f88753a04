#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The About dialog's content: the logo, the application's name, the version
    text, "Licenses", the makers' copyright line and "Close". */
class ComponentAbout final : public juce::Component
    , public juce::Button::Listener
{
public:
    ComponentAbout();
    ~ComponentAbout() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** Opens the About dialog modally and returns at once; the dialog deletes
        itself, with its content, when it closes. */
    static void showAboutDialog();

    /** Ends the modal state of the dialog around this component, which closes
        and deletes it; outside a dialog it does nothing. */
    void closeDialog();

    static constexpr const char* versionText = "Version: 1.0.308.1";
    static constexpr const char* copyrightText = "Copyright 2026 the makers of the KT460V Rigging Calculator";

private:
    juce::ImageComponent logoImage;
    juce::Label nameLabel;
    juce::Label versionLabel;
    juce::TextButton licensesButton;
    juce::Label copyrightLabel;
    juce::TextButton closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentAbout)
};

/** The two dialogs open alike; only their content differs. */
void launchAboutStyleDialog (juce::Component* content);

/** The body and title fonts of both dialogs, made from the default look and
    feel. */
juce::Font makeAboutBodyFont();
juce::Font makeAboutTitleFont();

/** A label of the dialogs: one line of text centred across it, shown in its
    parent. */
void showCentredLabel (juce::Component& parent, juce::Label& label, const juce::String& text, const juce::Font& font);

/** A button of the dialogs, of the given width and 20 pixels high, shown in
    its parent and telling the listener when it is clicked. */
void showDialogButton (juce::Component& parent, juce::TextButton& button, const juce::String& text, int width, juce::Button::Listener& listener);

/** Ends the modal state of the dialog around the content, which closes and
    deletes it; outside a dialog it does nothing. */
void closeDialogAround (juce::Component& content);

/** Puts a child of fixed size at the top of a row, centred across it, made
    smaller only when the row is smaller than the child. */
void placeCentredInRow (juce::Component& child, juce::Rectangle<int> row);
