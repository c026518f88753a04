/*
 * Checks how ShownNumbers formats numbers as juce::String. withDecimals rounds to a fixed number
 * of places and drops the sign from a result of zero; with no places it uses the general form.
 * wholeNumber prints whole floats digit for digit and other values in the general form, and
 * infinities keep their sign in both.
 */
#include "persistence/ShownNumbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr auto inf = std::numeric_limits<float>::infinity();
} // namespace

TEST (ShownNumbers, ValuesWithDecimalsShowNoSignOnAZero)
{
    struct Case
    {
        double value;
        int places;
        const char* expected;
    };

    // -0.04 at one place rounds to -0.0 and is shown as 0.0; 18.5 with no places stays 18.5,
    // because zero places selects the general form rather than rounding.
    const Case cases[] = {
        { -3.6, 1, "-3.6" },
        { 18.66, 1, "18.7" },
        { -0.04, 1, "0.0" },
        { -0.0, 1, "0.0" },
        { -0.0, 0, "0" },
        { 18000.0, 0, "18000" },
        { -546.0, 0, "-546" },
        // With no places the framework's general form: six significant
        // digits, then exponent notation.
        { 1234567.0, 0, "1.23457e+06" },
        { 18.5, 0, "18.5" },
        { inf, 0, "inf" },
        { inf, 1, "inf" },
        { -inf, 1, "-inf" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ShownNumbers::withDecimals (c.value, c.places), juce::String (c.expected)) << c.value << " with " << c.places;
}

TEST (ShownNumbers, WholeNumbersShowEveryDigitAndOthersTheGeneralForm)
{
    struct Case
    {
        float value;
        const char* expected;
    };

    // Whole values such as 1234567 keep every digit here, where withDecimals' general form cut
    // them to six significant digits.
    const Case cases[] = {
        { 546.0f, "546" },
        { -458.0f, "-458" },
        { -0.0f, "0" },
        { 1234567.0f, "1234567" },
        { 999999919882240.0f, "999999919882240" },
        // Too large for the integer form.
        { 1.0e15f, "1e+15" },
        { 0.5f, "0.5" },
        { -12.25f, "-12.25" },
        { inf, "inf" },
        { -inf, "-inf" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ShownNumbers::wholeNumber (c.value), juce::String (c.expected)) << c.value;
}
