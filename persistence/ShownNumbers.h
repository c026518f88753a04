#pragma once

#include <juce_core/juce_core.h>

/** Numbers as the program shows them: a fixed number of decimal places, and
    a value that rounds to zero always without a sign, "0.0" and never
    "-0.0". A minus in front of a zero reads as a direction or a deficit that
    is not there.
*/
namespace ShownNumbers
{
/** The value with that many decimal places ("-3.6", "0.0", "18000"). */
juce::String withDecimals (double value, int decimalPlaces);

/** A whole value as an integer, all its digits and no decimal point ("546",
    "1234567"), as the array view's loads read; any other value (a fraction,
    one too large for an integer, "inf") in the form of withDecimals with no
    places. */
juce::String wholeNumber (float value);
} // namespace ShownNumbers
