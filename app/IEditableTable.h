#pragma once

#include <juce_core/juce_core.h>

/** What a cell editor needs of the table it stands in: the text its cell
    shows, and somewhere to hand a new value.
*/
class IEditableTable
{
public:
    virtual ~IEditableTable() = default;

    virtual juce::String getCellText (int columnId, int rowNumber) const = 0;
    virtual void setCellValue (int columnId, int rowNumber, const juce::String& text) = 0;
};
