/*
 * A look and feel that draws table header titles and drop-down text in smaller fonts. Each header
 * column is drawn by the base class without a title, then the title is drawn over it in the
 * smaller font, in the area the framework uses.
 */
#include "app/CompactTextLookAndFeel.h"

CompactTextLookAndFeel::CompactTextLookAndFeel()
{
    // The same colours as everything else, whatever the default look is.
    if (auto* defaultLook = dynamic_cast<juce::LookAndFeel_V4*> (&juce::LookAndFeel::getDefaultLookAndFeel()))
        setColourScheme (defaultLook->getCurrentColourScheme());
}

juce::Font CompactTextLookAndFeel::getHeaderFont (int headerHeight)
{
    // For a 28-pixel header: 28 × 0.5 − 1 = 13-point bold.
    return { static_cast<float> (headerHeight) * 0.5f - 1.0f, juce::Font::bold };
}

juce::Font CompactTextLookAndFeel::getDropDownFont()
{
    return { 14.0f };
}

juce::Rectangle<int> CompactTextLookAndFeel::getHeaderTitleArea (int width, int height, int columnFlags)
{
    auto area = juce::Rectangle<int> (width, height).reduced (4, 0);

    // The sort mark comes first, at the right.
    if ((columnFlags & (juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards)) != 0)
        area.removeFromRight (height / 2);

    return area;
}

void CompactTextLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                                    int columnId, int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags)
{
    // The framework's highlight and sort mark, then the title in its place.
    juce::LookAndFeel_V4::drawTableHeaderColumn (g, header, {}, columnId, width, height, isMouseOver, isMouseDown, columnFlags);

    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));
    g.setFont (getHeaderFont (height));
    // One line at most; drawFittedText squeezes or shortens text that still does not fit.
    g.drawFittedText (columnName, getHeaderTitleArea (width, height, columnFlags), juce::Justification::centredLeft, 1);
}

juce::Font CompactTextLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return getDropDownFont();
}
