#pragma once

#include "app/IEditableTable.h"

#include "model/ILineArrayController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** One row per module: its number, its splay angle in a drop-down (the first
    module has none) and its angle; the first row's angle is the editor of
    the array's aiming angle, which in single-pick-point mode steps through
    the pick points.

    Values go to the model through the controller; a refused one is put back
    into its editor. The table never listens to the model: its owner sets the
    number of rows and refreshes it on every change.
*/
class SplayAngleTable final : public juce::TableListBox
    , public juce::TableListBoxModel
    , public IEditableTable
{
public:
    enum ColumnIds
    {
        moduleNumberColumn = 1,
        splayAngleColumn = 2,
        aimingAngleColumn = 3
    };

    explicit SplayAngleTable (std::shared_ptr<ILineArrayController> controller);
    ~SplayAngleTable() override;

    void setNumRows (int count);

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected, juce::Component* existing) override;

    juce::String getCellText (int columnId, int rowNumber) const override;
    void setCellValue (int columnId, int rowNumber, const juce::String& text) override;

    /** The text paintCell draws in a cell that has no editor. */
    juce::String getPaintedText (int rowNumber, int columnId) const;

private:
    juce::Font font { 14.0f, juce::Font::plain };
    std::shared_ptr<ILineArrayController> controller;
    int numRows = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplayAngleTable)
};
