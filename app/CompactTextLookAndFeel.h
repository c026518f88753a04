#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The default look, with two texts a little smaller: the column titles of a
    table header and the text of a drop-down. The layout gives both a fixed
    width that this platform's fonts, wider than those the layout was drawn
    for, overfill: the framework then squeezes the text or cuts it short.

    Give it to the header or the drop-down whose texts must fit, and take it
    away again before it goes.
*/
class CompactTextLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    CompactTextLookAndFeel();

    /** Bold, one point below the framework's half of the header height. */
    static juce::Font getHeaderFont (int headerHeight);

    static juce::Font getDropDownFont();

    void drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags) override;

    juce::Font getComboBoxFont (juce::ComboBox& box) override;

    /** Where the header draws a column's title, as the framework places it. */
    static juce::Rectangle<int> getHeaderTitleArea (int width, int height, int columnFlags);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompactTextLookAndFeel)
};
