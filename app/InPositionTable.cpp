#include "app/InPositionTable.h"

#include "persistence/ShownNumbers.h"

#include <algorithm>
#include <initializer_list>

#include <cmath>

namespace
{
/** The width a column needs for its title and for the widest of its texts. */
int getWidthFor (const juce::String& title, const juce::Font& titleFont, const juce::Font& textFont, std::initializer_list<const char*> texts)
{
    auto width = titleFont.getStringWidthFloat (title) + 8.0f;

    for (const auto* text : texts)
        width = std::max (width, textFont.getStringWidthFloat (text) + 4.0f);

    return juce::jmax (30, static_cast<int> (std::ceil (width)) + 1);
}
} // namespace

InPositionTable::InPositionTable (std::shared_ptr<IInPositionTableController> controllerToUse)
    : juce::TableListBox (juce::String(), nullptr)
    , controller (std::move (controllerToUse))
{
    jassert (controller != nullptr);

    auto& columns = getHeader();
    columns.setLookAndFeel (&headerLook);

    // Each column starts as wide as its title and its widest text: the
    // header shares out only what the table has beyond that, so at the
    // layout's width every title and every row reads whole. Loads of five
    // digits and factors of four are the widest that an array comes to.
    const auto titleFont = CompactTextLookAndFeel::getHeaderFont (getHeaderHeight());
    const auto netFont = getNetDesignFactorFont();

    columns.addColumn ("In Position:", labelColumn,
                       getWidthFor ("In Position:", titleFont, font, { "Total Weight", "Max Rear Link Stress", "Max Front Link Stress", "Flybar Motor", "Pullup Motor" }),
                       30, -1, juce::TableHeaderComponent::notSortable);
    columns.addColumn ("lbs", loadColumn, getWidthFor ("lbs", titleFont, font, { "88888" }), 30, -1, juce::TableHeaderComponent::notSortable);
    columns.addColumn ("Limit", limitColumn, getWidthFor ("Limit", titleFont, font, { "88888" }), 30, -1, juce::TableHeaderComponent::notSortable);
    columns.addColumn ("Design Factor", designFactorColumn, getWidthFor ("Design Factor", titleFont, font, { "8888.8", "inf" }), 30, -1, juce::TableHeaderComponent::notSortable);
    columns.addColumn ("Net Design Factor", netDesignFactorColumn, getWidthFor ("Net Design Factor", titleFont, netFont, { "8888.8", "inf" }), 30, -1, juce::TableHeaderComponent::notSortable);
    columns.setStretchToFitActive (true);

    setModel (this);
}

InPositionTable::~InPositionTable()
{
    setModel (nullptr);

    // The header outlives this part of the table.
    getHeader().setLookAndFeel (nullptr);
}

juce::Font InPositionTable::getNetDesignFactorFont()
{
    return { 30.0f };
}

int InPositionTable::getNumRows()
{
    return numberOfRows;
}

void InPositionTable::paintRowBackground (juce::Graphics& g, int, int, int, bool)
{
    g.fillAll (getLookAndFeel().findColour (juce::ListBox::backgroundColourId));
}

void InPositionTable::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    g.setFont (font);

    if (columnId == netDesignFactorColumn)
    {
        if (rowNumber != 1 && rowNumber != 2)
            return;

        const auto value = controller->getNetDesignFactor();
        const auto colours = getNetDesignFactorColours (value);

        g.setColour (colours.background);
        g.fillRect (0, 0, width, 2 * height);

        // Each of the two rows draws its half of one text centred on the line
        // between them, clipped to itself: one cell two rows high.
        g.setFont (getNetDesignFactorFont());
        g.setColour (colours.text);
        g.drawText (formatOneDecimal (value), 2, rowNumber == 1 ? 0 : -height, width - 4, 2 * height, juce::Justification::centred, true);
        return;
    }

    auto colour = getLookAndFeel().findColour (juce::ListBox::textColourId);

    if (isRowGreyed (rowNumber))
        colour = juce::Colour (0xff808080);

    g.setColour (colour);
    g.drawText (getCellText (rowNumber, columnId), 2, 0, width - 4, height, juce::Justification::centred, true);
}

juce::String InPositionTable::getCellText (int rowNumber, int columnId) const
{
    juce::String text;

    switch (rowNumber)
    {
        case 0:
            getTotalWeightCellText (columnId, text);
            break;
        case 1:
            getRearLinkCellText (columnId, text);
            break;
        case 2:
            getFrontLinkCellText (columnId, text);
            break;
        case 3:
            getFlybarMotorCellText (columnId, text);
            break;
        case 4:
            getPullupMotorCellText (columnId, text);
            break;
        default:
            break;
    }

    return text;
}

bool InPositionTable::isRowGreyed (int rowNumber) const
{
    switch (rowNumber)
    {
        case 1:
            return controller->getMaxRearLinkStress() == 0.0f;
        case 2:
            return controller->getMaxFrontLinkStress() == 0.0f;
        case 3:
            return controller->getFlybarMotorLoad() == 0.0f;
        case 4:
            return true;
        default:
            return false;
    }
}

namespace
{
/** A row with a label and a load only. */
void setLoadRowText (int columnId, juce::String& text, const char* label, float load)
{
    if (columnId == InPositionTable::labelColumn)
        text = label;
    else if (columnId == InPositionTable::loadColumn)
        text = InPositionTable::formatWholeNumber (load);
    else
        text = {};
}

/** A link row: label, largest force, limit and design factor. Column 5 is
    the net design factor's and keeps whatever it holds. */
void setLinkRowText (int columnId, juce::String& text, const char* label, float stress, float limit, float designFactor)
{
    if (columnId == InPositionTable::limitColumn)
        text = InPositionTable::formatWholeNumber (limit);
    else if (columnId == InPositionTable::designFactorColumn)
        text = InPositionTable::formatOneDecimal (designFactor);
    else if (columnId != InPositionTable::netDesignFactorColumn)
        setLoadRowText (columnId, text, label, stress);
}
} // namespace

void InPositionTable::getTotalWeightCellText (int columnId, juce::String& text) const
{
    setLoadRowText (columnId, text, "Total Weight", controller->getCumulativeWeight (0));
}

void InPositionTable::getRearLinkCellText (int columnId, juce::String& text) const
{
    setLinkRowText (columnId, text, "Max Rear Link Stress", controller->getMaxRearLinkStress(), controller->getRearLinkLimit(), controller->getRearLinkDesignFactor());
}

void InPositionTable::getFrontLinkCellText (int columnId, juce::String& text) const
{
    setLinkRowText (columnId, text, "Max Front Link Stress", controller->getMaxFrontLinkStress(), controller->getFrontLinkLimit(), controller->getFrontLinkDesignFactor());
}

void InPositionTable::getFlybarMotorCellText (int columnId, juce::String& text) const
{
    setLoadRowText (columnId, text, "Flybar Motor", controller->getFlybarMotorLoad());
}

void InPositionTable::getPullupMotorCellText (int columnId, juce::String& text) const
{
    setLoadRowText (columnId, text, "Pullup Motor", controller->getPullupMotorLoad());
}

InPositionTable::NetDesignFactorColours InPositionTable::getNetDesignFactorColours (float value)
{
    if (value == 0.0f)
        return { juce::Colour (0xff808080), juce::Colour (0xff000000) };

    // A factor that is not a number says nothing about safety, so it must
    // not look safe.
    if (value < 7.0f || std::isnan (value))
        return { juce::Colour (0xffff0000), juce::Colour (0xffffffff) };

    if (value < 10.0f)
        return { juce::Colour (0xffffff00), juce::Colour (0xff000000) };

    return { juce::Colour (0xffffffff), juce::Colour (0xff008000) };
}

juce::String InPositionTable::formatWholeNumber (float value)
{
    if (std::isinf (value))
        return "inf";

    return ShownNumbers::withDecimals (std::ceil (value), 0);
}

juce::String InPositionTable::formatOneDecimal (float value)
{
    if (std::isinf (value))
        return "inf";

    return ShownNumbers::withDecimals (value, 1);
}
