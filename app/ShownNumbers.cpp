#include "ShownNumbers.h"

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
} // namespace ShownNumbers
