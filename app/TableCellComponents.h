#pragma once

#include "app/IEditableTable.h"

#include "model/ILineArrayController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** An editor in a table cell: it knows its cell, and a click on it selects
    the cell's row as a click on the row itself would.
*/
template <typename Editor>
class TableCell : public Editor
{
public:
    /** Moves the editor to a cell, without telling anyone. */
    virtual void setRowAndColumn (int newRow, int newColumnId)
    {
        row = newRow;
        columnId = newColumnId;
    }

    int getRow() const noexcept { return row; }
    int getColumnId() const noexcept { return columnId; }

    void mouseDown (const juce::MouseEvent& e) override
    {
        owner.selectRowsBasedOnModifierKeys (row, e.mods, false);
        Editor::mouseDown (e);
    }

protected:
    TableCell (juce::TableListBox& ownerToUse, IEditableTable* editableTableToUse)
        : owner (ownerToUse)
        , editableTable (editableTableToUse)
    {
    }

    /** The text the table has for the editor's cell. */
    juce::String getCellText() const { return editableTable->getCellText (columnId, row); }

    /** What the editor now holds goes to the table as text; the table
        decides what becomes of it.
    */
    void setCellValue (const juce::String& text) { editableTable->setCellValue (columnId, row, text); }

private:
    juce::TableListBox& owner;
    IEditableTable* editableTable;
    int row = 0;
    int columnId = 0;

    JUCE_DECLARE_NON_COPYABLE (TableCell)
};

/** A drop-down in a table cell. What the user chooses or types goes to the
    table as text; the table decides what becomes of it.
*/
class TableCellComboBoxComponent final : public TableCell<juce::ComboBox>
{
public:
    TableCellComboBoxComponent (juce::TableListBox& owner, IEditableTable* editableTable);

    /** Moves the editor to a cell and shows that cell's text, without
        telling anyone: the value came from the model. */
    void setRowAndColumn (int newRow, int newColumnId) override;

private:
    JUCE_LEAK_DETECTOR (TableCellComboBoxComponent)
};

/** A slider in a table cell; its value reaches the table as the text it
    shows, so the model gets exactly what the user saw. Made only as one of
    the two aiming-angle editors.
*/
class TableCellSliderComponent : public TableCell<juce::Slider>
{
protected:
    TableCellSliderComponent (juce::TableListBox& owner, IEditableTable* editableTable);

private:
    JUCE_LEAK_DETECTOR (TableCellSliderComponent)
};

/** The aiming angle in single-pick-point mode: the slider steps through the
    pick points, and its text is the aiming angle the pick point gives.
*/
class AimingAngleSinglePPTableCellComponent final : public TableCellSliderComponent
{
public:
    AimingAngleSinglePPTableCellComponent (juce::TableListBox& owner,
                                           IEditableTable* editableTable,
                                           std::shared_ptr<ILineArrayController> controller);

    /** Shows the pick point of the array's aiming angle, without telling anyone. */
    void updateValue();

    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

private:
    std::shared_ptr<ILineArrayController> controller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AimingAngleSinglePPTableCellComponent)
};

/** The aiming angle in front-back and ground-stack modes, in degrees, in
    steps of 0.1 within the model's limits.
*/
class AimingAngleFrontBackTableCellComponent final : public TableCellSliderComponent
{
public:
    AimingAngleFrontBackTableCellComponent (juce::TableListBox& owner,
                                            IEditableTable* editableTable,
                                            std::shared_ptr<ILineArrayController> controller);

    /** Takes the model's limits, rounded inwards to a tenth of a degree so
        that every value the slider offers is one the model accepts. */
    void updateRange();

    /** Shows the array's aiming angle, without telling anyone. */
    void updateValue();

    juce::String getTextFromValue (double value) override;

    float getMinimum() const noexcept { return minimum; }
    float getMaximum() const noexcept { return maximum; }

private:
    std::shared_ptr<ILineArrayController> controller;
    float minimum = 0.0f;
    float maximum = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AimingAngleFrontBackTableCellComponent)
};
