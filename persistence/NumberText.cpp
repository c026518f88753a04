#include "persistence/NumberText.h"

#include <charconv>
#include <limits>
#include <string>

namespace NumberText
{
namespace
{
/** Steps over the blanks and the one sign that may lead a number; true when
    the sign is a minus.
*/
bool skipBlanksAndSign (juce::String::CharPointerType& p) noexcept
{
    while (p.isWhitespace())
        ++p;

    const auto negative = *p == '-';

    if (negative || *p == '+')
        ++p;

    return negative;
}
} // namespace

int parseInt (juce::StringRef text)
{
    auto p = text.text;
    const auto negative = skipBlanksAndSign (p);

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

namespace
{
bool isAsciiDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

/** For a number that from_chars found out of range: whether it was too large
    (rather than too small). The decimal exponent of its first significant
    digit is estimated from the digits and the exponent, which is added up
    saturated however many digits it has; out-of-range numbers lie hundreds
    of powers of ten away from 1, so its sign decides.
*/
bool isTooLarge (const std::string& number) noexcept
{
    constexpr long long saturation = 1LL << 40;
    long long magnitude = 0;
    std::size_t i = 0;
    bool significantFound = false;

    for (; i < number.size() && isAsciiDigit (number[i]); ++i)
        if (significantFound || number[i] != '0')
        {
            significantFound = true;
            magnitude = juce::jmin (saturation, magnitude + 1);
        }

    if (i < number.size() && number[i] == '.')
        for (++i; i < number.size() && isAsciiDigit (number[i]); ++i)
        {
            if (significantFound)
                continue;

            if (number[i] != '0')
                significantFound = true;
            else
                --magnitude;
        }

    long long exponent = 0;

    if (i < number.size() && (number[i] == 'e' || number[i] == 'E'))
    {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';

        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;

        for (; i < number.size() && isAsciiDigit (number[i]); ++i)
            exponent = juce::jmin (saturation, exponent * 10 + (number[i] - '0'));

        if (negative)
            exponent = -exponent;
    }

    return magnitude + exponent > 0;
}
} // namespace

double parseDouble (juce::StringRef text)
{
    auto p = text.text;
    const auto negative = skipBlanksAndSign (p);

    // The number proper starts with a digit, a point or the first letter of
    // "nan" or "inf"; anything else (a second sign among them) holds no
    // number.
    const auto first = juce::CharacterFunctions::toLowerCase (*p);

    if (! (isAsciiDigit (first) || first == '.' || first == 'n' || first == 'i'))
        return 0.0;

    // Only the characters a number can be made of are handed on, so that a
    // long attribute costs no more than its leading number.
    std::string number;

    for (auto c = p; ! c.isEmpty(); ++c)
    {
        const auto ch = *c;

        if (! (isAsciiDigit (ch) || ch == '.' || ch == '+' || ch == '-' || juce::CharacterFunctions::isLetter (ch)) || ch > 127)
            break;

        number.push_back (static_cast<char> (ch));
    }

    double value = 0.0;
    const auto* begin = number.data();
    const auto* end = begin + number.size();
    const auto result = std::from_chars (begin, end, value, std::chars_format::general);

    if (result.ec == std::errc::result_out_of_range)
        value = isTooLarge (number) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (result.ec != std::errc())
        return 0.0;

    return negative ? -value : value;
}
} // namespace NumberText
