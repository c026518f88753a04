#include "app/ComponentAbout.h"

#include "app/ComponentAboutLicenses.h"

#include <VdlResources.h>

ComponentAbout::ComponentAbout()
{
    const auto bodyFont = makeAboutBodyFont();
    const auto titleFont = makeAboutTitleFont();

    const auto logo = juce::ImageFileFormat::loadFrom (VdlResources::Logo_png, (size_t) VdlResources::Logo_pngSize);
    logoImage.setBounds (0, 0, logo.getWidth(), logo.getHeight());
    logoImage.setImage (logo);
    addAndMakeVisible (logoImage);

    nameLabel.setJustificationType (juce::Justification::centred);

    if (auto* app = juce::JUCEApplicationBase::getInstance())
        nameLabel.setText (app->getApplicationName(), juce::dontSendNotification);

    nameLabel.setFont (titleFont);
    addAndMakeVisible (nameLabel);

    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setText (versionText, juce::dontSendNotification);
    versionLabel.setFont (bodyFont);
    addAndMakeVisible (versionLabel);

    licensesButton.setButtonText ("Licenses");
    licensesButton.addListener (this);
    licensesButton.setSize (80, 20);
    addAndMakeVisible (licensesButton);

    copyrightLabel.setJustificationType (juce::Justification::centred);
    copyrightLabel.setText (copyrightText, juce::dontSendNotification);
    copyrightLabel.setFont (bodyFont);
    addAndMakeVisible (copyrightLabel);

    closeButton.setButtonText ("Close");
    closeButton.addListener (this);
    closeButton.setSize (60, 20);
    addAndMakeVisible (closeButton);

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
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (1);
}

void launchAboutStyleDialog (juce::Component* content)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "About";
    options.dialogBackgroundColour = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.content.setOwned (content);
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = false;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    options.launchAsync();
}

juce::Font makeAboutBodyFont()
{
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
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
    child.setBoundsToFit (row, juce::Justification::horizontallyCentred, true);
}
