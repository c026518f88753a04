/*
 * Draws a section header as a grey bar with its name and a downward arrow, and broadcasts a change
 * message when it is clicked without a drag.
 */
#include "app/ConcertinaHeader.h"

ConcertinaHeader::ConcertinaHeader (juce::String n)
    : juce::Component (n)
    , name (n)
{
    nameLabel.setText (name, juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centredLeft);

    // A click on the name is a click on the header, which the panel watches.
    nameLabel.setInterceptsMouseClicks (false, false);
    nameLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (nameLabel);
}

ConcertinaHeader::~ConcertinaHeader() = default;

void ConcertinaHeader::mouseUp (const juce::MouseEvent& event)
{
    if (! event.mouseWasDraggedSinceMouseDown())
        sendChangeMessage();
}

void ConcertinaHeader::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff555555));

    g.setColour (juce::Colours::white);
    g.fillPath (arrowPath);

    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), 1);
    g.strokePath (arrowPath, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ConcertinaHeader::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // The arrow gets a square at the right end, as wide as the height unless the header is
    // narrower; the label takes the rest.
    const auto side = juce::jmin (width, height);

    nameLabel.setBounds (juce::roundToInt (0.0f), 0, juce::roundToInt (width - side), juce::roundToInt (height));

    // For a 30-pixel-high header the square is inset by 6 on each side, leaving an 18-pixel
    // triangle.
    const auto arrowArea = juce::Rectangle<float> (width - side, 0.0f, side, height).reduced (height / 5.0f);

    arrowPath.clear();
    arrowPath.addTriangle (arrowArea.getTopLeft(), arrowArea.getTopRight(), { arrowArea.getCentreX(), arrowArea.getBottom() });
}
