/*
 * Checks the attribute helpers against the framework's own reading of numbers and points. Each
 * double-text case, stored as an element attribute, must read back as its expected value, and a
 * missing attribute must give the default. Each formatted double must parse back to the same bits
 * and agree with the framework's getDoubleValue. Point text must yield two ints.
 */
#include "tests/persistence/DoubleTextCases.h"

#include "persistence/AttributeValues.h"
#include "persistence/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Compares doubles by their bytes, so 0.0 and -0.0 differ and a change in the last bit is seen,
// which == on doubles would miss.
std::uint64_t bits (double d)
{
    std::uint64_t b;
    std::memcpy (&b, &d, sizeof (b));
    return b;
}
} // namespace

TEST (AttributeValues, DoublesAreReadFromTheLeadingNumberWhateverFollows)
{
    for (const auto& c : doubleTextCases())
    {
        SCOPED_TRACE (c.text.substring (0, 60).toStdString());
        juce::XmlElement element ("E");
        element.setAttribute ("value", c.text);
        EXPECT_EQ (AttributeValues::getDouble (element, "value", 7.0), c.expected);
    }

    juce::XmlElement element ("E");
    EXPECT_EQ (AttributeValues::getDouble (element, "missing", 7.0), 7.0);
}

TEST (AttributeValues, DoublesReadAsTheFrameworkReadsWhatWeWrite)
{
    // Every value written comes back as the same bits, and as the framework's
    // own reading gives it wherever that reading is defined.
    std::vector<double> values = { 0.0, 1.0, -1.0, 4.5, 0.0001, 1.0e-5, 1.0e20, 123456789.0, 0.1, 1.0 / 3.0 };

    // Steps of 3 from -2000 to 1999 give 1334 float products. Widened to double, they have long
    // decimal forms that test the shortest round-tripping text.
    for (int i = -2000; i <= 2000; i += 3)
        values.push_back (static_cast<double> (static_cast<float> (i) * 0.0371f));

    for (auto value : values)
    {
        const auto text = AttributeValues::formatDouble (value);
        SCOPED_TRACE (text.toStdString());
        EXPECT_EQ (bits (NumberText::parseDouble (text)), bits (value));
        EXPECT_EQ (NumberText::parseDouble (text), text.getDoubleValue());
    }
}

TEST (AttributeValues, PointsReadTwoInts)
{
    EXPECT_EQ (AttributeValues::parsePoint ("12, -40"), juce::Point<int> (12, -40));
    // One number gives both coordinates; with three numbers the expectation takes the first and
    // the last.
    EXPECT_EQ (AttributeValues::parsePoint ("12"), juce::Point<int> (12, 12));
    EXPECT_EQ (AttributeValues::parsePoint ("1, 2, 3"), juce::Point<int> (1, 3));
}
