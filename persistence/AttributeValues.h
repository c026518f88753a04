#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

/** The text forms of the document's attribute values, written and read the
    same way by every persistent object.

    Reading follows the framework's number reading (leading blanks skipped, an
    optional sign and digits, reading stops at the first other character, text
    without a number reads as 0), but with parsers of our own that stay
    defined for any text: an int that does not fit saturates at the limits of
    int instead of wrapping, and a double too large for a double reads as
    infinity and one too small as zero, however long its digits or its
    exponent, so that an oversized number can never turn into an acceptable
    small one. (The framework's double reading adds up the exponent in an int
    that overflows on a long one: "1e4294967297" read as 10.)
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

/** The int at the start of the text, saturated to the range of int. */
int parseInt (juce::StringRef text);

/** The double at the start of the text: an optional sign, then digits with
    an optional point and exponent, or "nan", "inf" or "infinity" in any
    letter case; reading stops at the first character that cannot continue
    the number. Out of range: infinity with the sign when too large, zero
    when too small. */
double parseDouble (juce::StringRef text);

/** A point: x from the start of the text, y from the text after the last
    comma, or from the whole text when it holds no comma. */
juce::Point<int> parsePoint (const juce::String& text);

int getInt (const juce::XmlElement& element, const juce::Identifier& name, int defaultValue);
double getDouble (const juce::XmlElement& element, const juce::Identifier& name, double defaultValue);
juce::Point<int> getPoint (const juce::XmlElement& element, const juce::Identifier& name, juce::Point<int> defaultValue);
} // namespace AttributeValues
