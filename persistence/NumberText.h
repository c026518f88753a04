#pragma once

#include <juce_core/juce_core.h>

/** Numbers read from text: the document's attribute values and what the user
    types into the rigging panel's tables are read by the same rules.

    Reading follows the framework's number reading (leading blanks skipped, an
    optional sign and digits, reading stops at the first other character, text
    without a number reads as 0), but with parsers of our own that stay
    defined for any text: an int that does not fit saturates at the limits of
    int instead of wrapping, and a double too large for a double reads as
    infinity and one too small as zero, however long its digits or its
    exponent, so that an oversized number can never turn into an acceptable
    small one. (The framework's double reading adds up the exponent in an int
    that overflows on a long one: "1e4294967297" read as 10.)
*/
namespace NumberText
{
/** The int at the start of the text, saturated to the range of int. */
int parseInt (juce::StringRef text);

/** The double at the start of the text: an optional sign, then digits with
    an optional point and exponent, or "nan", "inf" or "infinity" in any
    letter case; reading stops at the first character that cannot continue
    the number. Out of range: infinity with the sign when too large, zero
    when too small. */
double parseDouble (juce::StringRef text);
} // namespace NumberText
