/*
 * Builds the licences dialog's content: a title, one read-only text section per entry of the
 * sections table in a concertina panel, and a Close button. resized pins the title to the top and
 * the button to the bottom, and gives the panel the space between them.
 */
#include "app/ComponentAboutLicenses.h"

#include "app/ComponentAbout.h"
#include "app/ConcertinaHeader.h"

#include <VdlResources.h>

namespace
{
// One section: its header title and the embedded text with its length in bytes.
struct Section
{
    const char* name;
    const char* text;
    int size;
};

const Section sections[] = {
    { "OpenGL Mathematics (GLM)", VdlResources::GLMLicense_txt, VdlResources::GLMLicense_txtSize },
    { "Open Asset Import Library (Assimp)", VdlResources::AssimpLicense_txt, VdlResources::AssimpLicense_txtSize },
};
} // namespace

ComponentAboutLicenses::ComponentAboutLicenses()
{
    const auto bodyFont = makeAboutBodyFont();

    showCentredLabel (*this, titleLabel, "Portions of this software are supported by:", bodyFont);

    for (const auto& section : sections)
    {
        // The panel takes ownership of the editor and of its custom header, since both are passed
        // true below.
        auto* editor = new juce::TextEditor();
        editor->setMultiLine (true, true);
        editor->setReadOnly (true);
        // The byte count bounds the read, so the embedded text needs no terminator.
        editor->setText (juce::String::fromUTF8 (section.text, section.size), false);

        licensesPanel.addPanel (-1, editor, true);
        licensesPanel.setCustomPanelHeader (editor, new ConcertinaHeader (section.name), true);
    }

    licensesPanel.setSize (360, 20);
    addAndMakeVisible (licensesPanel);

    showDialogButton (*this, closeButton, "Close", 60, *this);

    setSize (400, 275);
}

ComponentAboutLicenses::~ComponentAboutLicenses()
{
    closeButton.removeListener (this);
}

void ComponentAboutLicenses::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    titleLabel.setBounds (0, 10, width, 20);
    placeCentredInRow (closeButton, { 0, height - closeButton.getHeight() - 10, width, closeButton.getHeight() });

    const auto panelBottom = closeButton.getY() - 15;
    // In a 275-pixel dialog the button sits at 245, so the panel spans 60 to 230, a height of 170
    // pixels. jmin keeps that height from going negative when the dialog is short.
    const auto panelTop = juce::jmin (titleLabel.getBottom() + 30, panelBottom);
    licensesPanel.setSize (licensesPanel.getWidth(), panelBottom - panelTop);
    placeCentredInRow (licensesPanel, { 0, panelTop, width, panelBottom - panelTop });
}

void ComponentAboutLicenses::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        closeDialog();
}

void ComponentAboutLicenses::showLicencesDialog()
{
    launchAboutStyleDialog (new ComponentAboutLicenses());
}

void ComponentAboutLicenses::closeDialog()
{
    closeDialogAround (*this);
}
