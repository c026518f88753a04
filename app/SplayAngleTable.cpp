/*
 * Shows one row per module and is its own row model, so every list callback lands here, and row n
 * always stands for module n + 1 when the controller is asked. Cells without an editor are painted
 * from getPaintedText. The splay cells below the first row and the first row's aiming cell get
 * editors from refreshComponentForCell, which reuses one of the right kind and replaces any other.
 * Editors hand their text to setCellValue, which passes it to the controller and refreshes a
 * refused editor from the model.
 */
#include "app/SplayAngleTable.h"

#include "app/TableCellComponents.h"

#include "model/RiggingModes.h"
#include "persistence/NumberText.h"
#include "persistence/ShownNumbers.h"

SplayAngleTable::SplayAngleTable (std::shared_ptr<ILineArrayController> controllerToUse)
    : juce::TableListBox (juce::String(), nullptr)
    , controller (std::move (controllerToUse))
{
    jassert (controller != nullptr);

    auto& columns = getHeader();
    // Each column starts at and cannot go below 30 pixels and has no maximum; stretch-to-fit then
    // shares the width among the three.
    columns.addColumn ("Module Number", moduleNumberColumn, 30, 30, -1, juce::TableHeaderComponent::notSortable);
    columns.addColumn ("Splay Angle", splayAngleColumn, 30, 30, -1, juce::TableHeaderComponent::notSortable);
    columns.addColumn ("Aiming Angle", aimingAngleColumn, 30, 30, -1, juce::TableHeaderComponent::notSortable);
    columns.setSortColumnId (moduleNumberColumn, true);
    columns.setStretchToFitActive (true);

    setModel (this);
}

SplayAngleTable::~SplayAngleTable()
{
    // The rows, and the editors in them, call back into this object while
    // they go; they must go while it is still whole.
    setModel (nullptr);
}

void SplayAngleTable::setNumRows (int count)
{
    numRows = count;
    // Makes the list box ask getNumRows again and rebuild its cell components through
    // refreshComponentForCell.
    updateContent();

    // The framework fits the columns to the width only when the table is
    // resized; a vertical scroll bar that comes with the rows would leave
    // them a few pixels too wide, behind a horizontal scroll bar of their own.
    getHeader().resizeAllColumnsToFit (getVisibleContentWidth());
    setMinimumContentWidth (getHeader().getTotalWidth());
}

int SplayAngleTable::getNumRows()
{
    return numRows;
}

void SplayAngleTable::paintRowBackground (juce::Graphics& g, int, int, int, bool)
{
    g.fillAll (getLookAndFeel().findColour (juce::ListBox::backgroundColourId));
}

void SplayAngleTable::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    g.setColour (getLookAndFeel().findColour (juce::ListBox::textColourId));
    g.setFont (font);
    g.drawText (getPaintedText (rowNumber, columnId), 2, 0, width - 4, height, juce::Justification::centred, true);
}

juce::String SplayAngleTable::getPaintedText (int rowNumber, int columnId) const
{
    switch (columnId)
    {
        case moduleNumberColumn:
            return juce::String (rowNumber + 1);
        case splayAngleColumn:
            // Module 1 has no splay angle; the other rows return nothing because their drop-down
            // covers the cell.
            return rowNumber == 0 ? juce::String ("N/A") : juce::String();
        case aimingAngleColumn:
            // Row 0's angle is normally covered by the aiming-angle slider, so this text is what
            // the later rows show.
            return ShownNumbers::withDecimals (controller->getModuleAngle (rowNumber + 1), 1);
        default:
            return {};
    }
}

juce::Component* SplayAngleTable::refreshComponentForCell (int rowNumber, int columnId, bool, juce::Component* existing)
{
    if (columnId == splayAngleColumn && rowNumber >= 1)
    {
        auto* editor = dynamic_cast<TableCellComboBoxComponent*> (existing);

        if (editor == nullptr)
        {
            delete existing;
            editor = new TableCellComboBoxComponent (*this, this);
            editor->setEditableText (true);

            // The allowed angles are read only when the editor is made; item IDs start at 1
            // because a combo box treats ID 0 as no item.
            const auto angles = controller->getAllowedSplayAngles (rowNumber + 1);

            for (int i = 0; i < angles.size(); ++i)
                editor->addItem (juce::String (angles[i]), i + 1);
        }

        editor->setRowAndColumn (rowNumber, splayAngleColumn);
        return editor;
    }

    if (columnId == aimingAngleColumn && rowNumber == 0)
    {
        TableCellSliderComponent* editor = nullptr;

        // The rigging mode decides the editor's class, so after a mode change the cell's old
        // slider fails the cast below and is replaced.
        if (controller->getRiggingMode() == RiggingMode::singlePickPoint)
        {
            if (auto* singlePickPoint = dynamic_cast<AimingAngleSinglePPTableCellComponent*> (existing))
            {
                singlePickPoint->updateValue();
                editor = singlePickPoint;
            }
            else
            {
                delete existing;
                editor = new AimingAngleSinglePPTableCellComponent (*this, this, controller);
            }
        }
        else
        {
            if (auto* frontBack = dynamic_cast<AimingAngleFrontBackTableCellComponent*> (existing))
            {
                // The limits can move with the model, so the range is taken again before the value
                // is set into it.
                frontBack->updateRange();
                frontBack->updateValue();
                editor = frontBack;
            }
            else
            {
                delete existing;
                editor = new AimingAngleFrontBackTableCellComponent (*this, this, controller);
            }
        }

        editor->setRowAndColumn (0, aimingAngleColumn);
        editor->updateText();
        return editor;
    }

    // Every other cell is drawn by paintCell, and any editor the cell held from before is deleted.
    delete existing;
    return nullptr;
}

juce::String SplayAngleTable::getCellText (int columnId, int rowNumber) const
{
    if (columnId == splayAngleColumn)
        return juce::String (controller->getSplayAngle (rowNumber + 1));

    if (columnId == aimingAngleColumn)
        return ShownNumbers::withDecimals (controller->getModuleAngle (rowNumber + 1), 1);

    return {};
}

void SplayAngleTable::setCellValue (int columnId, int rowNumber, const juce::String& text)
{
    bool accepted = true;

    // Text that is not a number reads as 0 here; the controller decides whether that angle is
    // allowed.
    if (columnId == splayAngleColumn)
        accepted = controller->setSplayAngle (rowNumber + 1, text.getIntValue());
    else if (columnId == aimingAngleColumn && rowNumber == 0)
        accepted = controller->setAimingAngle (static_cast<float> (NumberText::parseDouble (text)));

    if (accepted)
        return;

    // Only an editor of the kind this cell wants now is handed back for
    // refreshing: refreshing any other would replace it, and the row would
    // be left holding the one deleted.
    auto* cell = getCellComponent (columnId, rowNumber);
    // The expected class mirrors the choice refreshComponentForCell makes: a drop-down for splay,
    // and for the aiming angle the slider of the current rigging mode.
    const auto isCellEditor = columnId == splayAngleColumn
                                  ? dynamic_cast<TableCellComboBoxComponent*> (cell) != nullptr
                                  : (controller->getRiggingMode() == RiggingMode::singlePickPoint
                                         ? dynamic_cast<AimingAngleSinglePPTableCellComponent*> (cell) != nullptr
                                         : dynamic_cast<AimingAngleFrontBackTableCellComponent*> (cell) != nullptr);

    if (isCellEditor)
        refreshComponentForCell (rowNumber, columnId, isRowSelected (rowNumber), cell);
}
