#include "persistence/DocumentReader.h"

#include "persistence/RegularFileReader.h"

#include <expat.h>

#include <cstring>
#include <string>
#include <vector>

namespace DocumentReader
{
namespace
{
/** The document's bytes in the code units of its encoding. Where expat's
    report of an event does not tell what the framework's parser makes of
    the text (a tab or line break in a value, a line break in a CDATA
    section, the digits of a character reference), the builder looks at
    the text the event came from. Expat has checked it by then, so every
    character found here is whole and well-formed.
*/
class SourceText
{
public:
    enum class Encoding
    {
        utf8,
        utf16LittleEndian,
        utf16BigEndian
    };

    SourceText (const juce::uint8* bytesToRead, std::size_t numBytesToRead, Encoding encodingOfBytes) noexcept
        : bytes (bytesToRead)
        , numBytes (numBytesToRead)
        , encoding (encodingOfBytes)
    {
    }

    std::size_t getUnitSize() const noexcept
    {
        return encoding == Encoding::utf8 ? 1 : 2;
    }

    /** The code unit at a byte offset, or 0 (which no document holds) at
        and past the end. */
    juce::uint32 unitAt (std::size_t offset) const noexcept
    {
        if (offset >= numBytes || numBytes - offset < getUnitSize())
            return 0;

        const auto first = static_cast<juce::uint32> (bytes[offset]);

        if (encoding == Encoding::utf8)
            return first;

        const auto second = static_cast<juce::uint32> (bytes[offset + 1]);
        return encoding == Encoding::utf16BigEndian ? ((first << 8) | second) : ((second << 8) | first);
    }

    /** The offset of the character after the one at the given offset. */
    std::size_t nextCharacter (std::size_t offset) const noexcept
    {
        const auto unit = unitAt (offset);
        auto next = offset + getUnitSize();

        if (encoding == Encoding::utf8)
        {
            while (next < numBytes && (bytes[next] & 0xc0) == 0x80)
                ++next;
        }
        else if (unit >= 0xd800 && unit <= 0xdbff)
        {
            next += 2;
        }

        return next;
    }

    /** The offset of the first code unit equal to the given one in
        [start, end), or end. */
    std::size_t find (juce::uint32 unitToFind, std::size_t start, std::size_t end) const noexcept
    {
        for (auto offset = start; offset < end; offset += getUnitSize())
            if (unitAt (offset) == unitToFind)
                return offset;

        return end;
    }

private:
    const juce::uint8* const bytes;
    const std::size_t numBytes;
    const Encoding encoding;
};

/** A stretch of the source text, as byte offsets. */
struct Extent
{
    std::size_t start = 0;
    std::size_t end = 0;
};

juce::CharPointer_UTF8 endOf (const XML_Char* text) noexcept
{
    return juce::CharPointer_UTF8 (text + std::strlen (text));
}

int utf8Length (char lead) noexcept
{
    const auto byte = static_cast<juce::uint8> (lead);
    return byte < 0x80 ? 1 : (byte < 0xe0 ? 2 : (byte < 0xf0 ? 3 : 4));
}

/** The framework's parser ends a name at the first character that is not a
    letter, a digit or one of "_-:." (beyond ASCII, letters and digits as the
    C library classes them) and then fails on the rest, so it reads no
    document with another character in a name; neither does this reader. */
bool isNameTheFrameworkReads (const XML_Char* name)
{
    for (auto p = juce::CharPointer_UTF8 (name); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c < 0x80)
        {
            const bool isLetterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');

            if (! isLetterOrDigit && c != '_' && c != '-' && c != ':' && c != '.')
                return false;
        }
        else if (c < 0xa0 || ! juce::CharacterFunctions::isLetterOrDigit (c))
        {
            return false;
        }
    }

    return true;
}

/** Expat takes any code unit after a high surrogate as its low one, so the
    pairs are checked before it reads the text. */
bool hasOnlyPairedSurrogates (const SourceText& text, std::size_t numBytes) noexcept
{
    if (numBytes % 2 != 0)
        return false;

    for (std::size_t offset = 0; offset < numBytes; offset += 2)
    {
        const auto unit = text.unitAt (offset);

        if (unit >= 0xdc00 && unit <= 0xdfff)
            return false;

        if (unit >= 0xd800 && unit <= 0xdbff)
        {
            offset += 2;
            const auto low = text.unitAt (offset);

            if (low < 0xdc00 || low > 0xdfff)
                return false;
        }
    }

    return true;
}

/** Builds the element tree from expat's reports as the framework's
    XmlDocument builds it from the same text, checking the bounds as it
    goes; refused text stops the parser and gives no tree.
*/
class TreeBuilder
{
public:
    TreeBuilder (const SourceText& textToRead, const char* encodingName)
        : text (textToRead)
        , parser (XML_ParserCreate (encodingName))
    {
        if (parser == nullptr)
            return;

        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetCharacterDataHandler (parser, characterData);
        XML_SetCdataSectionHandler (parser, startCdataSection, endCdataSection);
        XML_SetProcessingInstructionHandler (parser, processingInstruction);
        XML_SetStartDoctypeDeclHandler (parser, startDoctype);
    }

    ~TreeBuilder()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }

    std::unique_ptr<juce::XmlElement> build (const void* data, std::size_t numBytes)
    {
        if (parser == nullptr)
            return {};

        const auto status = XML_Parse (parser, static_cast<const char*> (data), static_cast<int> (numBytes), XML_TRUE);

        if (status != XML_STATUS_OK || refused)
            return {};

        return std::move (root);
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;

        // Added at the end tag: the framework's element appends a child only
        // after walking all the others.
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    static TreeBuilder& of (void* userData) noexcept
    {
        return *static_cast<TreeBuilder*> (userData);
    }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        of (userData).openElement (name, attributes);
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        of (userData).closeElement();
    }

    static void XMLCALL characterData (void* userData, const XML_Char* characters, int numCharacters)
    {
        of (userData).addCharacters (characters, numCharacters);
    }

    static void XMLCALL startCdataSection (void* userData)
    {
        auto& builder = of (userData);
        builder.endText();
        builder.inCdataSection = true;
    }

    static void XMLCALL endCdataSection (void* userData)
    {
        of (userData).endCdataText();
    }

    static void XMLCALL processingInstruction (void* userData, const XML_Char*, const XML_Char*)
    {
        // Only outside the root (the XML declaration is not one): our
        // documents never have one inside, and the framework's parser loops
        // for ever on one followed by text.
        auto& builder = of (userData);

        if (! builder.open.empty())
            builder.refuse();
    }

    static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        // Our documents never have one. Refused before its internal subset is
        // read, so no entity is ever declared: only the five predefined ones
        // and character references can stand in the text.
        of (userData).refuse();
    }

    void refuse() noexcept
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    /** The text of the event being reported. */
    Extent currentEvent() const noexcept
    {
        const auto index = XML_GetCurrentByteIndex (parser);
        const auto count = XML_GetCurrentByteCount (parser);

        if (index < 0 || count < 0)
            return {};

        const auto start = static_cast<std::size_t> (index);
        return { start, start + static_cast<std::size_t> (count) };
    }

    /** The framework's parser reads at most eight hex or twelve decimal
        digits of a character reference and misreads a longer one. No writer
        needs that many, so such a reference is refused rather than read as
        the framework would not read it. */
    bool isReferenceTheFrameworkReads (Extent reference) const noexcept
    {
        const auto unit = text.getUnitSize();

        if (text.unitAt (reference.start + unit) != '#')
            return true;

        const auto numUnits = (reference.end - reference.start) / unit;
        const bool isHex = text.unitAt (reference.start + 2 * unit) == 'x';
        const auto numDigits = numUnits - (isHex ? 4u : 3u);

        return numDigits <= (isHex ? 8u : 12u);
    }

    void openElement (const XML_Char* name, const XML_Char** attributes)
    {
        if (refused)
            return;

        endText();

        int numAttributes = 0;

        while (attributes[2 * numAttributes] != nullptr)
            ++numAttributes;

        const auto tag = currentEvent();
        const auto unit = text.getUnitSize();
        const bool isEmptyElementTag = tag.end - tag.start >= 2 * unit && text.unitAt (tag.end - 2 * unit) == '/';

        numNodes += 1 + numAttributes;

        // The depth counts the elements with content around this one, as
        // the framework's parser counts its recursion.
        const bool isTooDeep = ! isEmptyElementTag && static_cast<int> (open.size()) >= maximumNestingDepth;

        if (isTooDeep || numNodes > maximumNumberOfNodes || numAttributes > maximumAttributesPerElement || ! isNameTheFrameworkReads (name))
        {
            refuse();
            return;
        }

        auto element = std::make_unique<juce::XmlElement> (juce::CharPointer_UTF8 (name), endOf (name));
        auto valueStart = tag.start;

        for (int i = 0; i < numAttributes; ++i)
        {
            // Names hold no quotes, so each quote that opens in the tag opens
            // the next value, in the order expat reports them.
            const auto* attributeName = attributes[2 * i];
            auto openingQuote = text.find ('"', valueStart, tag.end);
            openingQuote = std::min (openingQuote, text.find ('\'', valueStart, openingQuote));
            const auto closingQuote = text.find (text.unitAt (openingQuote), openingQuote + unit, tag.end);

            if (closingQuote == tag.end || ! isNameTheFrameworkReads (attributeName) || ! readValue ({ openingQuote + unit, closingQuote }, attributes[2 * i + 1]))
            {
                refuse();
                return;
            }

            element->setAttribute (juce::Identifier (juce::CharPointer_UTF8 (attributeName), endOf (attributeName)),
                                   juce::String::fromUTF8 (value.data(), static_cast<int> (value.size())));
            valueStart = closingQuote + unit;
        }

        open.push_back ({ std::move (element), {} });
    }

    /** The value as the framework's parser reads it. Expat turns each tab
        and line break written in a value into a blank, as XML asks; the
        framework keeps them as written. Everything else is the same in both:
        a reference stands for one character, any other character for
        itself. Text that does not line up with expat's value is refused. */
    bool readValue (Extent written, const XML_Char* normalised)
    {
        const auto unit = text.getUnitSize();
        auto* next = normalised;
        value.clear();

        for (auto offset = written.start; offset < written.end;)
        {
            if (*next == 0)
                return false;

            const auto c = text.unitAt (offset);

            if (c == '\t' || c == '\n' || c == '\r')
            {
                value += static_cast<char> (c);
                offset += unit;

                if (c == '\r' && offset < written.end && text.unitAt (offset) == '\n')
                {
                    value += '\n';
                    offset += unit;
                }

                ++next;
                continue;
            }

            if (c == '&')
            {
                const auto end = text.find (';', offset, written.end);

                if (end == written.end || ! isReferenceTheFrameworkReads ({ offset, end + unit }))
                    return false;

                offset = end + unit;
            }
            else
            {
                offset = text.nextCharacter (offset);
            }

            const auto length = utf8Length (*next);
            value.append (next, static_cast<std::size_t> (length));
            next += length;
        }

        return *next == 0;
    }

    void closeElement()
    {
        if (refused || open.empty())
            return;

        endText();
        auto closed = std::move (open.back());
        open.pop_back();

        for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
            closed.element->prependChildElement (child->release());

        if (open.empty())
            root = std::move (closed.element);
        else
            open.back().children.push_back (std::move (closed.element));
    }

    void addCharacters (const XML_Char* characters, int numCharacters)
    {
        if (refused)
            return;

        const auto event = currentEvent();
        const auto first = text.unitAt (event.start);

        if (! inCdataSection && first == '&' && ! isReferenceTheFrameworkReads (event))
        {
            refuse();
            return;
        }

        // Expat gives a line feed for each line break; the framework keeps a
        // CDATA section's text as written.
        if (inCdataSection && first == '\r')
        {
            pendingText += '\r';

            if (event.end - event.start > text.getUnitSize())
                pendingText += '\n';

            return;
        }

        pendingText.append (characters, static_cast<std::size_t> (numCharacters));
    }

    juce::String takePendingText()
    {
        auto result = juce::String::fromUTF8 (pendingText.data(), static_cast<int> (pendingText.size()));
        pendingText.clear();
        return result;
    }

    /** Text between elements, comments set aside, is one text element; text
        that is only white space is left out, as the framework leaves it out. */
    void endText()
    {
        if (pendingText.empty() || open.empty())
            return;

        // Mostly the line breaks and indents between elements.
        if (pendingText.find_first_not_of (" \t\n\r") == std::string::npos)
        {
            pendingText.clear();
            return;
        }

        const auto content = takePendingText();

        if (content.containsNonWhitespaceChars())
            open.back().children.emplace_back (juce::XmlElement::createTextElement (content));
    }

    /** A CDATA section is a text element of its own, even when empty. */
    void endCdataText()
    {
        inCdataSection = false;

        if (refused || open.empty())
            return;

        open.back().children.emplace_back (juce::XmlElement::createTextElement (takePendingText()));
    }

    const SourceText& text;
    XML_Parser parser;
    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string pendingText;
    std::string value;
    int numNodes = 0;
    bool inCdataSection = false;
    bool refused = false;

    JUCE_DECLARE_NON_COPYABLE (TreeBuilder)
};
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
        const SourceText text (bytes, numBytes, isUtf16BigEndian ? SourceText::Encoding::utf16BigEndian : SourceText::Encoding::utf16LittleEndian);

        if (! hasOnlyPairedSurrogates (text, numBytes))
            return {};

        // The byte-order mark stays in the text: expat steps over exactly one.
        return TreeBuilder (text, isUtf16BigEndian ? "UTF-16BE" : "UTF-16LE").build (data, numBytes);
    }

    // No XML text holds a zero byte in UTF-8, and expat would take one in the
    // first two bytes for UTF-16 without a byte-order mark, whatever encoding
    // it is told. The encoding it is told wins over the declaration's.
    if (std::memchr (data, 0, numBytes) != nullptr)
        return {};

    const SourceText text (bytes, numBytes, SourceText::Encoding::utf8);
    return TreeBuilder (text, "UTF-8").build (data, numBytes);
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
