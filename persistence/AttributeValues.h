#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

/** The text forms of the document's attribute values, written and read the
    same way by every persistent object. Numbers are read as NumberText
    reads them.
*/
namespace AttributeValues
{
/** General notation with up to 20 significant digits, trailing zeros
    dropped: -3.9f is "-3.9000000953674316406", 0 is "0", 4.5 is "4.5". */
juce::String formatDouble (double value);

/** "x, y". */
juce::String formatPoint (juce::Point<int> point);

void setDouble (juce::XmlElement& element, const juce::Identifier& name, double value);
void setPoint (juce::XmlElement& element, const juce::Identifier& name, juce::Point<int> point);

/** A point: x from the start of the text, y from the text after the last
    comma, or from the whole text when it holds no comma. */
juce::Point<int> parsePoint (const juce::String& text);

int getInt (const juce::XmlElement& element, const juce::Identifier& name, int defaultValue);
double getDouble (const juce::XmlElement& element, const juce::Identifier& name, double defaultValue);
juce::Point<int> getPoint (const juce::XmlElement& element, const juce::Identifier& name, juce::Point<int> defaultValue);
} // namespace AttributeValues
