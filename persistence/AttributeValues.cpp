/*
 * Writes and reads numeric XML attributes in one text form: doubles through std::to_chars, points
 * through juce::Point's own text, and parsed numbers through NumberText. Each getter returns the
 * default only when the attribute is absent; text that is present is always parsed.
 */
#include "persistence/AttributeValues.h"

#include "persistence/NumberText.h"

#include <charconv>

namespace AttributeValues
{
juce::String formatDouble (double value)
{
    // std::to_chars is independent of the C locale, which a GUI toolkit may
    // have changed; general notation with precision 20 is "%.20g".
    char buffer[64];
    // std::to_chars writes no terminating zero, so the length comes from result.ptr; 64 bytes hold
    // 20 significant digits, sign, point and exponent.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 20);
    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}

juce::String formatPoint (juce::Point<int> point)
{
    return point.toString();
}

void setDouble (juce::XmlElement& element, const juce::Identifier& name, double value)
{
    element.setAttribute (name, formatDouble (value));
}

void setPoint (juce::XmlElement& element, const juce::Identifier& name, juce::Point<int> point)
{
    element.setAttribute (name, formatPoint (point));
}

juce::Point<int> parsePoint (const juce::String& text)
{
    // For "12, 34" the last comma is at index 3 and yText is " 34", while x is parsed from the
    // whole text "12, 34".
    const auto comma = text.lastIndexOfChar (',');
    const auto yText = comma >= 0 ? text.substring (comma + 1) : text;
    return { NumberText::parseInt (text), NumberText::parseInt (yText) };
}

int getInt (const juce::XmlElement& element, const juce::Identifier& name, int defaultValue)
{
    if (! element.hasAttribute (name.toString()))
        return defaultValue;

    return NumberText::parseInt (element.getStringAttribute (name));
}

double getDouble (const juce::XmlElement& element, const juce::Identifier& name, double defaultValue)
{
    if (! element.hasAttribute (name.toString()))
        return defaultValue;

    return NumberText::parseDouble (element.getStringAttribute (name));
}

juce::Point<int> getPoint (const juce::XmlElement& element, const juce::Identifier& name, juce::Point<int> defaultValue)
{
    if (! element.hasAttribute (name.toString()))
        return defaultValue;

    return parsePoint (element.getStringAttribute (name));
}
} // namespace AttributeValues
