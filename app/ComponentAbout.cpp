/*
 * Builds the About dialog's content and the helpers that it shares with the licences dialog. The
 * constructor adds the logo, labels and buttons with this component as the buttons' listener.
 * resized stacks them top to bottom, and buttonClicked either opens the licences dialog or closes
 * this one. Dialogs are launched asynchronously and own their content.
 */
#include "app/ComponentAbout.h"

#include "app/ComponentAboutLicenses.h"

#include <VdlResources.h>

ComponentAbout::ComponentAbout()
{
    const auto bodyFont = makeAboutBodyFont();
    const auto titleFont = makeAboutTitleFont();

    const auto logo = juce::ImageFileFormat::loadFrom (VdlResources::Logo_png, (size_t) VdlResources::Logo_pngSize);
    // The logo keeps its own pixel size, which resized reads back when centring it.
    logoImage.setBounds (0, 0, logo.getWidth(), logo.getHeight());
    logoImage.setImage (logo);
    addAndMakeVisible (logoImage);

    auto* app = juce::JUCEApplicationBase::getInstance();
    // Without an application instance the name label stays empty.
    showCentredLabel (*this, nameLabel, app != nullptr ? app->getApplicationName() : juce::String(), titleFont);
    showCentredLabel (*this, versionLabel, versionText, bodyFont);
    showDialogButton (*this, licensesButton, "Licenses", 80, *this);
    showCentredLabel (*this, copyrightLabel, copyrightText, bodyFont);
    showDialogButton (*this, closeButton, "Close", 60, *this);

    // Setting the size runs resized, so the layout exists before the dialog shows.
    setSize (400, 275);
}

ComponentAbout::~ComponentAbout()
{
    licensesButton.removeListener (this);
    closeButton.removeListener (this);
}

void ComponentAbout::resized()
{
    const auto width = getWidth();

    // Each row starts below the one above it: with a 100-pixel logo, the name sits at 120, the
    // version at 157 and the Licenses button at 184.
    placeCentredInRow (logoImage, { 0, 10, width, logoImage.getHeight() });
    nameLabel.setBounds (0, logoImage.getBottom() + 10, width, 30);
    versionLabel.setBounds (0, nameLabel.getBottom() + 7, width, 20);
    placeCentredInRow (licensesButton, { 0, versionLabel.getBottom() + 7, width, licensesButton.getHeight() });
    copyrightLabel.setBounds (0, licensesButton.getBottom() + 20, width, 20);
    placeCentredInRow (closeButton, { 0, copyrightLabel.getBottom() + 7, width, closeButton.getHeight() });
}

void ComponentAbout::buttonClicked (juce::Button* button)
{
    if (button == &licensesButton)
        ComponentAboutLicenses::showLicencesDialog();
    else if (button == &closeButton)
        closeDialog();
}

void ComponentAbout::showAboutDialog()
{
    launchAboutStyleDialog (new ComponentAbout());
}

void ComponentAbout::closeDialog()
{
    closeDialogAround (*this);
}

void showCentredLabel (juce::Component& parent, juce::Label& label, const juce::String& text, const juce::Font& font)
{
    label.setJustificationType (juce::Justification::centred);
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    parent.addAndMakeVisible (label);
}

void showDialogButton (juce::Component& parent, juce::TextButton& button, const juce::String& text, int width, juce::Button::Listener& listener)
{
    button.setButtonText (text);
    button.addListener (&listener);
    button.setSize (width, 20);
    parent.addAndMakeVisible (button);
}

void closeDialogAround (juce::Component& content)
{
    // The search climbs the parent chain, so it finds the window at whatever depth the content
    // sits.
    if (auto* dialog = content.findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (1);
}

void launchAboutStyleDialog (juce::Component* content)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "About";
    options.dialogBackgroundColour = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    // The dialog window takes ownership of the content and deletes it with itself.
    options.content.setOwned (content);
    options.componentToCentreAround = nullptr;
    // Escape does not close the dialog; the Close button does.
    options.escapeKeyTriggersCloseButton = false;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    options.launchAsync();
}

juce::Font makeAboutBodyFont()
{
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    // The default look's typeface for a plain font, at 15 pixels.
    return juce::Font (lookAndFeel.getTypefaceForFont (juce::Font())).withHeight (15.0f);
}

juce::Font makeAboutTitleFont()
{
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    const juce::Font bold (juce::Font::getDefaultSansSerifFontName(), "Bold", 21.0f);
    return juce::Font (lookAndFeel.getTypefaceForFont (bold)).withHeight (21.0f);
}

void placeCentredInRow (juce::Component& child, juce::Rectangle<int> row)
{
    // Passing true lets the child shrink to fit but never grow.
    child.setBoundsToFit (row, juce::Justification::horizontallyCentred, true);
}
