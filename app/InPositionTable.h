#pragma once

#include "app/CompactTextLookAndFeel.h"

#include "model/ILineArrayController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The loads of the array as rigged: total weight, the largest rear and
    front link forces with their limits and design factors, the two motor
    loads, and the net design factor in one coloured cell two rows high.

    Every value is read from the controller when its cell is painted; the
    table keeps none and edits nothing.
*/
class InPositionTable final : public juce::TableListBox
    , public juce::TableListBoxModel
{
public:
    enum ColumnIds
    {
        labelColumn = 1,
        loadColumn = 2,
        limitColumn = 3,
        designFactorColumn = 4,
        netDesignFactorColumn = 5
    };

    static constexpr int numberOfRows = 5;

    /** How the net design factor cell looks. */
    struct NetDesignFactorColours
    {
        juce::Colour background;
        juce::Colour text;
    };

    explicit InPositionTable (std::shared_ptr<IInPositionTableController> controller);
    ~InPositionTable() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;

    // One per row; each sets the text of columns 1 to 4 of its row.
    void getTotalWeightCellText (int columnId, juce::String& text) const;
    void getRearLinkCellText (int columnId, juce::String& text) const;
    void getFrontLinkCellText (int columnId, juce::String& text) const;
    void getFlybarMotorCellText (int columnId, juce::String& text) const;
    void getPullupMotorCellText (int columnId, juce::String& text) const;

    /** The text of a cell of columns 1 to 4; empty outside the table. */
    juce::String getCellText (int rowNumber, int columnId) const;

    /** True where a row's texts are drawn in grey: a link or motor that
        carries nothing, and the pull-up motor always. */
    bool isRowGreyed (int rowNumber) const;

    static NetDesignFactorColours getNetDesignFactorColours (float netDesignFactor);

    /** A load rounded up to whole pounds; "inf" when infinite. */
    static juce::String formatWholeNumber (float value);

    /** One decimal; "inf" when infinite. */
    static juce::String formatOneDecimal (float value);

    /** The fonts of the row texts and of the net design factor. */
    const juce::Font& getCellFont() const noexcept { return font; }
    static juce::Font getNetDesignFactorFont();

private:
    juce::Font font { 14.0f, juce::Font::plain };
    std::shared_ptr<IInPositionTableController> controller;
    CompactTextLookAndFeel headerLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InPositionTable)
};
