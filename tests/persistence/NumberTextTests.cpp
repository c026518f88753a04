/*
 * Checks NumberText's reading of numbers from text. Each shared case text must read as exactly its
 * expected double, NaN spellings must read as NaN, and texts of millions of digits must still read
 * exactly. Ints must stop at the limits of int rather than wrap.
 */
#include "tests/persistence/DoubleTextCases.h"

#include "persistence/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr auto inf = std::numeric_limits<double>::infinity();

juce::String repeated (const char* text, int times)
{
    return juce::String::repeatedString (text, times);
}
} // namespace

TEST (NumberText, DoublesAreReadFromTheLeadingNumberWhateverFollows)
{
    for (const auto& c : doubleTextCases())
    {
        // Some case texts are hundreds of characters long, so the trace holds only their first 60
        // characters.
        SCOPED_TRACE (c.text.substring (0, 60).toStdString());
        EXPECT_EQ (NumberText::parseDouble (c.text), c.expected);
    }

    // NaN never compares equal to itself, so these spellings are checked with isnan instead of
    // sitting in the table.
    for (auto text : { "nan", "-NaN", "nan(1)" })
        EXPECT_TRUE (std::isnan (NumberText::parseDouble (text))) << text;
}

TEST (NumberText, NumbersOfMillionsOfDigitsAreReadExactly)
{
    // A document of the largest size the reader takes can hold an attribute
    // of millions of digits.
    const auto digits = "1" + repeated ("0", 4'000'000);
    // A 1 followed by 4,000,000 zeros overflows to infinity. After "0." the same digits read as
    // 0.1, since the 1 is the first digit after the point. With e-4000000 the exponent cancels the
    // zeros exactly, giving 1.0.
    EXPECT_EQ (NumberText::parseDouble (digits), inf);
    EXPECT_EQ (NumberText::parseDouble ("0." + digits), 0.1);
    EXPECT_EQ (NumberText::parseDouble (digits + "e-4000000"), 1.0);
}

TEST (NumberText, IntsSaturateAtTheLimitsOfInt)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "12", 12 },
        { "  -7px", -7 },
        { "+5", 5 },
        { "2147483647", 2147483647 },
        { "2147483648", 2147483647 },
        { "99999999999999999999", 2147483647 },
        { "-2147483648", std::numeric_limits<int>::min() },
        { "-99999999999999999999", std::numeric_limits<int>::min() },
        { "many", 0 },
        { "", 0 },
    };

    // 2147483648 and beyond read as the int maximum, and values below the minimum read as the
    // minimum. Text with no leading digits reads as 0.
    for (const auto& c : cases)
        EXPECT_EQ (NumberText::parseInt (c.text), c.expected) << c.text;
}
