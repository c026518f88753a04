/*
 * Cell editors that carry user edits to an IEditableTable as text and show what it holds: a
 * drop-down, and a slider whose two aiming-angle forms read the controller for their range and
 * value. The table creates them and, when reusing one, calls setRowAndColumn and the update
 * methods. Those set values without notification, so only the user's edits reach setCellValue.
 */
#include "app/TableCellComponents.h"

#include "model/Geometry.h"
#include "persistence/NumberText.h"
#include "persistence/ShownNumbers.h"

#include <cmath>

TableCellComboBoxComponent::TableCellComboBoxComponent (juce::TableListBox& ownerToUse, IEditableTable* editableTableToUse)
    : TableCell (ownerToUse, editableTableToUse)
{
    // Fires for a chosen item and for typed text alike; the table parses the text.
    onChange = [this]
    { setCellValue (getText()); };
}

void TableCellComboBoxComponent::setRowAndColumn (int newRow, int newColumnId)
{
    TableCell::setRowAndColumn (newRow, newColumnId);
    // Without dontSendNotification, showing the model's value would fire onChange and write that
    // value straight back.
    setText (getCellText(), juce::dontSendNotification);
}

//==============================================================================
TableCellSliderComponent::TableCellSliderComponent (juce::TableListBox& ownerToUse, IEditableTable* editableTableToUse)
    : TableCell (ownerToUse, editableTableToUse)
{
    onValueChange = [this]
    { setCellValue (getTextFromValue (getValue())); };
}

//==============================================================================
namespace
{
void styleAimingAngleEditor (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    // The text box sits left of the buttons, is editable, and is 90 by 22 pixels.
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 90, 22);
}
} // namespace

AimingAngleSinglePPTableCellComponent::AimingAngleSinglePPTableCellComponent (juce::TableListBox& ownerToUse,
                                                                              IEditableTable* editableTableToUse,
                                                                              std::shared_ptr<ILineArrayController> controllerToUse)
    : TableCellSliderComponent (ownerToUse, editableTableToUse)
    , controller (std::move (controllerToUse))
{
    styleAimingAngleEditor (*this);
    // One step per pick point: with four pick points the slider runs from 0 to 3.
    setRange (0.0, static_cast<double> (controller->getNumberOfPickPoints() - 1), 1.0);
    updateValue();
}

void AimingAngleSinglePPTableCellComponent::updateValue()
{
    setValue (controller->getPickPointForAimingAngle (controller->getModuleAngle (1)), juce::dontSendNotification);
}

double AimingAngleSinglePPTableCellComponent::getValueFromText (const juce::String& text)
{
    // Typed degrees become the pick point the controller maps them to, so the slider lands on a
    // pick point.
    return controller->getPickPointForAimingAngle (static_cast<float> (NumberText::parseDouble (text)));
}

juce::String AimingAngleSinglePPTableCellComponent::getTextFromValue (double value)
{
    return ShownNumbers::withDecimals (controller->getAimingAngleForPickPoint (static_cast<int> (value)), 1);
}

//==============================================================================
AimingAngleFrontBackTableCellComponent::AimingAngleFrontBackTableCellComponent (juce::TableListBox& ownerToUse,
                                                                                IEditableTable* editableTableToUse,
                                                                                std::shared_ptr<ILineArrayController> controllerToUse)
    : TableCellSliderComponent (ownerToUse, editableTableToUse)
    , controller (std::move (controllerToUse))
{
    styleAimingAngleEditor (*this);
    updateRange();
    updateValue();
}

void AimingAngleFrontBackTableCellComponent::updateRange()
{
    // The same tenths as the model brings its aiming angle to.
    minimum = Geometry::tenthAtOrAbove (controller->getMinAimingAngle());
    maximum = Geometry::tenthAtOrBelow (controller->getMaxAimingAngle());

    // The framework refuses (and asserts on) a range whose end is not above
    // its start; an array whose limits round to one value keeps a slider
    // that can only show that value.
    const auto end = maximum > minimum ? static_cast<double> (maximum)
                                       : static_cast<double> (minimum) + static_cast<double> (0.1f);
    setRange (static_cast<double> (minimum), end, static_cast<double> (0.1f));
}

void AimingAngleFrontBackTableCellComponent::updateValue()
{
    // Module 1's angle is the array's aiming angle, as in the table's first row.
    setValue (controller->getModuleAngle (1), juce::dontSendNotification);
}

juce::String AimingAngleFrontBackTableCellComponent::getTextFromValue (double value)
{
    // The framework's form, with the decimals its step gives, but never "-0.0".
    const auto decimalPlaces = getNumDecimalPlacesToDisplay();
    // The step of 0.1 gives one decimal place, so -0.04 shows as 0.0; a whole-number step shows an
    // integer.
    const auto text = decimalPlaces > 0 ? ShownNumbers::withDecimals (value, decimalPlaces)
                                        : juce::String (juce::roundToInt (value));
    return text + getTextValueSuffix();
}
