#include "persistence/ShownNumbers.h"

#include <cmath>

namespace ShownNumbers
{
juce::String withDecimals (double value, int decimalPlaces)
{
    const auto text = juce::String (value, decimalPlaces);

    // A negative value that rounds to zero, or a negative zero itself.
    if (text.startsWithChar ('-') && text.substring (1).containsOnly ("0."))
        return text.substring (1);

    return text;
}

juce::String wholeNumber (float value)
{
    // With no places the framework writes six significant digits, and a
    // larger whole number in exponent form; the integer keeps every digit.
    if (std::isfinite (value) && std::abs (value) < 1.0e15f && value == std::trunc (value))
        return juce::String ((juce::int64) value);

    return withDecimals (value, 0);
}
} // namespace ShownNumbers
