#include "AttributeValues.h"

#include <charconv>
#include <limits>

namespace AttributeValues
{
juce::String formatDouble (double value)
{
    // std::to_chars is independent of the C locale, which a GUI toolkit may
    // have changed; general notation with precision 20 is "%.20g".
    char buffer[64];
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

int parseInt (juce::StringRef text)
{
    auto p = text.text;

    while (p.isWhitespace())
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    constexpr auto limit = static_cast<long long> (std::numeric_limits<int>::max()) + 1;
    long long magnitude = 0;

    while (p.isDigit())
    {
        magnitude = juce::jmin (limit, magnitude * 10 + (*p - '0'));
        ++p;
    }

    if (negative)
        return static_cast<int> (-magnitude);

    return static_cast<int> (juce::jmin (magnitude, limit - 1));
}

juce::Point<int> parsePoint (const juce::String& text)
{
    const auto comma = text.lastIndexOfChar (',');
    const auto yText = comma >= 0 ? text.substring (comma + 1) : text;
    return { parseInt (text), parseInt (yText) };
}

int getInt (const juce::XmlElement& element, const juce::Identifier& name, int defaultValue)
{
    if (! element.hasAttribute (name.toString()))
        return defaultValue;

    return parseInt (element.getStringAttribute (name));
}

double getDouble (const juce::XmlElement& element, const juce::Identifier& name, double defaultValue)
{
    return element.getDoubleAttribute (name, defaultValue);
}

juce::Point<int> getPoint (const juce::XmlElement& element, const juce::Identifier& name, juce::Point<int> defaultValue)
{
    if (! element.hasAttribute (name.toString()))
        return defaultValue;

    return parsePoint (element.getStringAttribute (name));
}
} // namespace AttributeValues
