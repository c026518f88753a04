#include <AttributeValues.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
constexpr auto inf = std::numeric_limits<double>::infinity();

std::uint64_t bits (double d)
{
    std::uint64_t b;
    std::memcpy (&b, &d, sizeof (b));
    return b;
}

juce::String repeated (const char* text, int times)
{
    return juce::String::repeatedString (text, times);
}
} // namespace

TEST (AttributeValues, doubles_are_read_from_the_leading_number_whatever_follows)
{
    const struct
    {
        juce::String text;
        double expected;
    } cases[] = {
        { "4.5", 4.5 },
        { " \t\r\n4.5 inches", 4.5 },
        { "-3.9000000953674316406", static_cast<double> (-3.9f) },
        { "+3", 3.0 },
        { "2E3", 2000.0 },
        { ".5", 0.5 },
        { "5.", 5.0 },
        { "1e", 1.0 },
        { "1e+", 1.0 },
        { "1,5", 1.0 },
        { "0x10", 0.0 },
        { "1e308", 1.0e308 },
        { "4.9e-324", std::numeric_limits<double>::denorm_min() },
        { "1e0000000000000000000000000000002", 100.0 },
        { "0." + repeated ("0", 400) + "1e400", 0.1 },
        { "1" + repeated ("0", 400) + "e-400", 1.0 },
        { "inf", inf },
        { "-Infinity", -inf },

        // No number at all reads as zero, not as the default.
        { "", 0.0 },
        { "steep", 0.0 },
        { "-", 0.0 },
        { ".", 0.0 },
        { ".e5", 0.0 },
        { "--3", 0.0 },
        { "+-3", 0.0 },
        { "-+3", 0.0 },
        { "e5", 0.0 },
        { "in", 0.0 },

        // Out of range: infinity when too large, zero when too small,
        // however long the exponent or the digits.
        { "1e309", inf },
        { "-1e309", -inf },
        { "1e4294967297", inf },
        { "-1e4294967297", -inf },
        { "1e99999999999999999999999999", inf },
        { "1e-400", 0.0 },
        { "1e-4294967297", 0.0 },
        { "1" + repeated ("0", 400), inf },
        { "0." + repeated ("0", 400) + "1", 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substring (0, 60).toStdString());
        EXPECT_EQ (AttributeValues::parseDouble (c.text), c.expected);

        juce::XmlElement element ("E");
        element.setAttribute ("value", c.text);
        EXPECT_EQ (AttributeValues::getDouble (element, "value", 7.0), c.expected);
    }

    for (auto text : { "nan", "-NaN", "nan(1)" })
        EXPECT_TRUE (std::isnan (AttributeValues::parseDouble (text))) << text;

    juce::XmlElement element ("E");
    EXPECT_EQ (AttributeValues::getDouble (element, "missing", 7.0), 7.0);
}

TEST (AttributeValues, doubles_read_as_the_framework_reads_what_we_write)
{
    // Every value written comes back as the same bits, and as the framework's
    // own reading gives it wherever that reading is defined.
    std::vector<double> values = { 0.0, 1.0, -1.0, 4.5, 0.0001, 1.0e-5, 1.0e20, 123456789.0, 0.1, 1.0 / 3.0 };

    for (int i = -2000; i <= 2000; i += 3)
        values.push_back (static_cast<double> (static_cast<float> (i) * 0.0371f));

    for (auto value : values)
    {
        const auto text = AttributeValues::formatDouble (value);
        SCOPED_TRACE (text.toStdString());
        EXPECT_EQ (bits (AttributeValues::parseDouble (text)), bits (value));
        EXPECT_EQ (AttributeValues::parseDouble (text), text.getDoubleValue());
    }
}

TEST (AttributeValues, numbers_of_millions_of_digits_are_read_exactly)
{
    // A document of the largest size the reader takes can hold an attribute
    // of millions of digits.
    const auto digits = "1" + repeated ("0", 4'000'000);
    EXPECT_EQ (AttributeValues::parseDouble (digits), inf);
    EXPECT_EQ (AttributeValues::parseDouble ("0." + digits), 0.1);
    EXPECT_EQ (AttributeValues::parseDouble (digits + "e-4000000"), 1.0);
}

TEST (AttributeValues, ints_saturate_and_points_read_two_ints)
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

    for (const auto& c : cases)
        EXPECT_EQ (AttributeValues::parseInt (c.text), c.expected) << c.text;

    EXPECT_EQ (AttributeValues::parsePoint ("12, -40"), juce::Point<int> (12, -40));
    EXPECT_EQ (AttributeValues::parsePoint ("12"), juce::Point<int> (12, 12));
    EXPECT_EQ (AttributeValues::parsePoint ("1, 2, 3"), juce::Point<int> (1, 3));
}
