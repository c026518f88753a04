#include "DocumentReader.h"

#include "RegularFileReader.h"

#include <string>
#include <string_view>
#include <vector>

namespace DocumentReader
{
namespace
{
/** The characters XML 1.0 allows in a document. Refusing the rest keeps
    NUL (which would silently end the parser's text early) and the other
    control characters out. */
bool isXmlChar (juce::uint32 c) noexcept
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

void appendUtf8 (std::string& out, juce::uint32 c)
{
    if (c < 0x80)
    {
        out += static_cast<char> (c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char> (0xc0 | (c >> 6));
        out += static_cast<char> (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char> (0xe0 | (c >> 12));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char> (0x80 | (c & 0x3f));
    }
    else
    {
        out += static_cast<char> (0xf0 | (c >> 18));
        out += static_cast<char> (0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char> (0x80 | (c & 0x3f));
    }
}

/** UTF-16 code units (after the byte-order mark) as UTF-8. The framework
    would convert such a file to text as well; doing it here lets an odd
    number of bytes or an unpaired surrogate be refused instead of being
    turned into something the parser may misread. */
bool transcodeUtf16 (const juce::uint8* bytes, std::size_t numBytes, bool bigEndian, std::string& out)
{
    if (numBytes % 2 != 0)
        return false;

    const auto unitAt = [bytes, bigEndian] (std::size_t index) -> juce::uint32
    {
        const auto first = static_cast<juce::uint32> (bytes[index]);
        const auto second = static_cast<juce::uint32> (bytes[index + 1]);
        return bigEndian ? ((first << 8) | second) : ((second << 8) | first);
    };

    out.reserve (numBytes + numBytes / 2);

    for (std::size_t i = 0; i < numBytes; i += 2)
    {
        auto c = unitAt (i);

        if (c >= 0xdc00 && c <= 0xdfff)
            return false;

        if (c >= 0xd800 && c <= 0xdbff)
        {
            if (numBytes - i < 4)
                return false;

            const auto low = unitAt (i + 2);

            if (low < 0xdc00 || low > 0xdfff)
                return false;

            c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }

        appendUtf8 (out, c);
    }

    return true;
}

/** Well-formed UTF-8 in its shortest form, of characters XML allows. The
    framework's UTF-8 reader trusts a lead byte and steps over the bytes it
    announces, so a lone lead byte before a quote or at the end of the text
    makes it read past the buffer. */
bool isValidUtf8Text (std::string_view text) noexcept
{
    static constexpr juce::uint32 shortestForm[] = { 0, 0x80, 0x800, 0x10000 };
    std::size_t i = 0;

    while (i < text.size())
    {
        const auto lead = static_cast<juce::uint8> (text[i]);
        juce::uint32 c = 0;
        std::size_t numFollowing = 0;

        if (lead < 0x80)
        {
            c = lead;
        }
        else if (lead >= 0xc2 && lead <= 0xdf)
        {
            c = lead & 0x1fu;
            numFollowing = 1;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            c = lead & 0x0fu;
            numFollowing = 2;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            c = lead & 0x07u;
            numFollowing = 3;
        }
        else
        {
            return false;
        }

        if (text.size() - i <= numFollowing)
            return false;

        for (std::size_t k = 1; k <= numFollowing; ++k)
        {
            const auto following = static_cast<juce::uint8> (text[i + k]);

            if ((following & 0xc0) != 0x80)
                return false;

            c = (c << 6) | (following & 0x3fu);
        }

        if (c < shortestForm[numFollowing] || ! isXmlChar (c))
            return false;

        i += numFollowing + 1;
    }

    return true;
}

bool isHexDigit (char c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isDecimalDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

juce::uint32 hexDigitValue (char c) noexcept
{
    if (c >= '0' && c <= '9')
        return static_cast<juce::uint32> (c - '0');

    if (c >= 'a' && c <= 'f')
        return static_cast<juce::uint32> (c - 'a' + 10);

    return static_cast<juce::uint32> (c - 'A' + 10);
}

/** The text between '&' and ';'. The digit limits are those of the
    framework's parser: it takes at most eight hex or twelve decimal digits
    and misreads longer references. */
bool isAcceptableReference (std::string_view name) noexcept
{
    if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
        return true;

    if (name.size() < 2 || name[0] != '#')
        return false;

    const bool isHex = name[1] == 'x';
    const auto digits = name.substr (isHex ? 2 : 1);

    if (digits.empty() || digits.size() > (isHex ? 8u : 12u))
        return false;

    juce::uint64 value = 0;

    for (const auto c : digits)
    {
        if (isHex ? ! isHexDigit (c) : ! isDecimalDigit (c))
            return false;

        value = value * (isHex ? 16u : 10u) + (isHex ? hexDigitValue (c) : static_cast<juce::uint32> (c - '0'));
    }

    return value <= 0x10ffff && isXmlChar (static_cast<juce::uint32> (value));
}

bool isXmlSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/** One linear pass over the text that checks its structure the way the
    framework's parser will see it (comments, processing instructions, CDATA
    sections and quoted attribute values are stepped over as the parser
    steps over them), so that the nesting depth counted here is the depth
    of the parser's recursion.
*/
class StructureCheck
{
public:
    explicit StructureCheck (std::string_view textToCheck) noexcept
        : text (textToCheck)
    {
    }

    bool isAcceptable()
    {
        while (pos < text.size())
        {
            const auto c = text[pos];

            if (c == '<')
            {
                if (! readMarkup())
                    return false;
            }
            else if (c == '&')
            {
                if (openTags.empty() || ! skipReference())
                    return false;
            }
            else
            {
                if (openTags.empty() && ! isXmlSpace (c))
                    return false;

                ++pos;
            }
        }

        return rootSeen && openTags.empty();
    }

private:
    bool startsWith (std::string_view prefix) const noexcept
    {
        return text.compare (pos, prefix.size(), prefix) == 0;
    }

    bool readMarkup()
    {
        if (startsWith ("<!--"))
            return skipPast ("-->", 4);

        // Only outside the root (the XML declaration): inside an element, the
        // framework's parser loops for ever on an instruction followed by
        // text, and our documents never have one there.
        if (startsWith ("<?"))
            return openTags.empty() && skipPast ("?>", 2);

        if (startsWith ("<![CDATA["))
            return ! openTags.empty() && skipPast ("]]>", 9);

        // Document type, entity and the other declarations: our documents
        // never have one, and the parser would act on them.
        if (startsWith ("<!"))
            return false;

        if (startsWith ("</"))
            return readEndTag();

        return readStartTag();
    }

    bool skipPast (std::string_view terminator, std::size_t openerLength)
    {
        const auto end = text.find (terminator, pos + openerLength);

        if (end == std::string_view::npos)
            return false;

        pos = end + terminator.size();
        return true;
    }

    std::string_view readName()
    {
        const auto start = pos;

        while (pos < text.size())
        {
            const auto c = text[pos];

            if (isXmlSpace (c) || c == '>' || c == '/' || c == '<' || c == '=' || c == '"' || c == '\'' || c == '&')
                break;

            ++pos;
        }

        return text.substr (start, pos - start);
    }

    void skipSpaces() noexcept
    {
        while (pos < text.size() && isXmlSpace (text[pos]))
            ++pos;
    }

    bool isAt (char c) const noexcept
    {
        return pos < text.size() && text[pos] == c;
    }

    bool readStartTag()
    {
        if (rootClosed)
            return false;

        ++pos;
        const auto name = readName();

        if (name.empty() || ! countNode())
            return false;

        for (;;)
        {
            const auto spaceBefore = pos;
            skipSpaces();

            if (isAt ('>'))
            {
                ++pos;
                return openElement (name);
            }

            if (isAt ('/'))
            {
                ++pos;

                if (! isAt ('>'))
                    return false;

                ++pos;
                rootSeen = true;
                rootClosed = openTags.empty();
                return true;
            }

            if (pos == spaceBefore || ! countNode() || ! readAttribute())
                return false;
        }
    }

    bool countNode() noexcept
    {
        return ++numNodes <= maximumNumberOfNodes;
    }

    bool readAttribute()
    {
        if (readName().empty())
            return false;

        skipSpaces();

        if (! isAt ('='))
            return false;

        ++pos;
        skipSpaces();

        if (! isAt ('"') && ! isAt ('\''))
            return false;

        const auto quote = text[pos++];

        for (;;)
        {
            if (pos >= text.size())
                return false;

            const auto c = text[pos];

            if (c == quote)
            {
                ++pos;
                return true;
            }

            if (c == '<')
                return false;

            if (c == '&')
            {
                if (! skipReference())
                    return false;
            }
            else
            {
                ++pos;
            }
        }
    }

    bool openElement (std::string_view name)
    {
        if (static_cast<int> (openTags.size()) >= maximumNestingDepth)
            return false;

        openTags.push_back (name);
        rootSeen = true;
        return true;
    }

    bool readEndTag()
    {
        if (openTags.empty())
            return false;

        pos += 2;
        const auto name = readName();
        skipSpaces();

        if (! isAt ('>') || name != openTags.back())
            return false;

        ++pos;
        openTags.pop_back();
        rootClosed = openTags.empty();
        return true;
    }

    bool skipReference()
    {
        // The longest acceptable reference is '&', '#', twelve digits and ';'.
        constexpr std::size_t longestName = 13;
        const auto window = text.substr (pos + 1, longestName + 1);
        const auto semicolon = window.find (';');

        if (semicolon == std::string_view::npos || ! isAcceptableReference (window.substr (0, semicolon)))
            return false;

        pos += semicolon + 2;
        return true;
    }

    const std::string_view text;
    std::size_t pos = 0;
    int numNodes = 0;
    std::vector<std::string_view> openTags;
    bool rootSeen = false;
    bool rootClosed = false;
};

std::unique_ptr<juce::XmlElement> parseCheckedText (std::string_view text)
{
    if (! isValidUtf8Text (text) || ! StructureCheck (text).isAcceptable())
        return {};

    // Parsed from a string, never from the file: without a file the parser
    // has nothing to resolve an external entity against.
    juce::XmlDocument document (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
    return document.getDocumentElement();
}
} // namespace

std::unique_ptr<juce::XmlElement> readBytes (const void* data, std::size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > static_cast<std::size_t> (maximumDocumentBytes))
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);

    const bool isUtf16BigEndian = numBytes >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff;
    const bool isUtf16LittleEndian = numBytes >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe;

    if (isUtf16BigEndian || isUtf16LittleEndian)
    {
        std::string utf8;

        if (! transcodeUtf16 (bytes + 2, numBytes - 2, isUtf16BigEndian, utf8))
            return {};

        return parseCheckedText (utf8);
    }

    std::string_view text (static_cast<const char*> (data), numBytes);

    if (text.size() >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        text.remove_prefix (3);

    return parseCheckedText (text);
}

std::unique_ptr<juce::XmlElement> readFile (const juce::File& file)
{
    // A FIFO, a device or a folder given for a document is refused like any
    // other file that is not one of ours, and never waited for.
    std::string bytes;

    if (RegularFileReader::read (file.getFullPathName().toStdString(), static_cast<std::size_t> (maximumDocumentBytes), bytes) != RegularFileReader::Outcome::read)
        return {};

    return readBytes (bytes.data(), bytes.size());
}
} // namespace DocumentReader
