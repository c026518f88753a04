#pragma once

#include <juce_core/juce_core.h>

#include <limits>
#include <vector>

/** Texts and the doubles they read as, for the reading of numbers and for
    the attribute values read with it. */
struct DoubleTextCase
{
    juce::String text;
    double expected;
};

inline std::vector<DoubleTextCase> doubleTextCases()
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    const auto repeated = [] (const char* text, int times)
    { return juce::String::repeatedString (text, times); };

    return {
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
}
