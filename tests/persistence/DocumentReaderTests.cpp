/*
 * Tests DocumentReader on its own and through PersistenceManager. Table-driven cases give byte
 * strings that must be refused or accepted, and each accepted tree is compared with the tree
 * juce::parseXML builds from the same text. Separate tests drive the size, node, attribute and
 * nesting bounds to exactly the limit and one past it. A fixture holding one MainWindow object
 * checks that bad files, oversized or deeply nested files, DTD tricks and non-regular files leave
 * it untouched, and that good files in UTF-8 or UTF-16 restore it. A seeded random-damage loop
 * finishes the file.
 */
#include "tests/persistence/TestObjects.h"
#include "tests/support/NonRegularFiles.h"

#include "persistence/DocumentReader.h"
#include "persistence/PersistenceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

using namespace std::string_literals;

namespace
{
// One named byte string for a parameterised test; bytes is a std::string so embedded NULs are
// kept.
struct TextCase
{
    const char* name;
    std::string bytes;
};

// Keeps the case's bytes (and their addresses) out of the test's name.
void PrintTo (const TextCase& textCase, std::ostream* out)
{
    *out << textCase.name;
}

// Gives googletest each case's name as the test-name suffix, so names must be unique within a
// suite and use only letters, digits and underscores.
std::string caseName (const testing::TestParamInfo<TextCase>& info)
{
    return info.param.name;
}

// Hands the raw bytes and their length to the reader, so NULs and byte-order marks reach it
// unchanged.
std::unique_ptr<juce::XmlElement> read (const std::string& bytes)
{
    return DocumentReader::readBytes (bytes.data(), bytes.size());
}

/** The tree the framework's own parser builds from text that the reader
    has accepted (so none of the parser's weaknesses can be reached): UTF-8,
    or UTF-16 after its byte-order mark. */
std::unique_ptr<juce::XmlElement> frameworkTree (const std::string& bytes)
{
    // Joins two bytes into one UTF-16 code unit. For example, the bytes 0x3C 0x00 give 0x003C read
    // little-endian and 0x3C00 read big-endian.
    const auto unitAt = [&bytes] (size_t index, bool bigEndian)
    {
        const auto first = static_cast<juce::uint8> (bytes[index]);
        const auto second = static_cast<juce::uint8> (bytes[index + 1]);
        return static_cast<juce::CharPointer_UTF16::CharType> (bigEndian ? (first << 8) | second : (second << 8) | first);
    };

    juce::String text;

    // rfind with position 0 is a prefix test: these are the little- and big-endian byte-order
    // marks.
    if (bytes.rfind ("\xff\xfe", 0) == 0 || bytes.rfind ("\xfe\xff", 0) == 0)
    {
        std::vector<juce::CharPointer_UTF16::CharType> units;

        // Starts after the two-byte mark; a trailing odd byte has no partner and is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back (unitAt (i, bytes[0] == '\xfe'));

        // The pointer wrapper reads up to a zero unit, so the vector must end with one.
        units.push_back (0);
        text = juce::String (juce::CharPointer_UTF16 (units.data()));
    }
    else
    {
        text = juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()));

        // A UTF-8 byte-order mark decodes to U+FEFF; removing it lets the parser start at the
        // markup.
        if (text.startsWithChar (0xfeff))
            text = text.substring (1);
    }

    return juce::parseXML (text);
}

// Wraps innermost in depth pairs of a tags; for example, nested (2, "x") gives "<a><a>x</a></a>".
std::string nested (int depth, const std::string& innermost = {})
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    text += innermost;

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text;
}

/** The text as UTF-16 code units with a leading byte-order mark. */
std::string toUtf16 (const juce::String& text, bool bigEndian)
{
    // Writes the byte-order mark first, in the order the chosen endianness uses.
    std::string bytes = bigEndian ? "\xfe\xff"s : "\xff\xfe"s;
    const auto utf16 = text.toUTF16();

    // Walks the text one character at a time until the terminating zero.
    for (auto p = utf16; ! p.isEmpty(); ++p)
    {
        // Re-encode each character, so characters beyond the basic plane
        // become their surrogate pairs.
        juce::CharPointer_UTF16::CharType units[2] {};
        juce::CharPointer_UTF16 writer (units);
        writer.write (*p);
        // The writer advances one unit for a basic-plane character and two for a surrogate pair,
        // so this is 1 or 2.
        const auto numUnits = static_cast<size_t> (writer.getAddress() - units);

        for (size_t i = 0; i < numUnits; ++i)
        {
            // Splits each unit into its two bytes; U+00E9 gives high 0x00 and low 0xE9, written
            // low first for little-endian.
            const auto high = static_cast<char> ((units[i] >> 8) & 0xff);
            const auto low = static_cast<char> (units[i] & 0xff);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
    }

    return bytes;
}

// A complete document that restores MainWindow to value 9 and label "restored". The bad-file cases
// cut it short, and the good-file cases re-encode it.
const std::string validDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<VDL version=\"1\" appVersion=\"1.0.308.1\">\r\n"
                                  "  <MainWindow version=\"1\" value=\"9\" label=\"restored\"/>\r\n"
                                  "</VDL>\r\n";
} // namespace

//==============================================================================
class RefusedText : public testing::TestWithParam<TextCase>
{
};

// Each refused case must yield no element at all, never a partial tree.
TEST_P (RefusedText, GivesNoElement)
{
    EXPECT_EQ (read (GetParam().bytes), nullptr);
}

// Cases built with the s suffix or a length argument keep their embedded NUL bytes, which a plain
// C string would cut off. SixtyFiveLevels is one level past maximumNestingDepth. The reference
// cases mark the digit-count bound: nine hex digits and thirteen decimal digits are refused.
INSTANTIATE_TEST_SUITE_P (DocumentReader, RefusedText,
                          testing::Values (
                              TextCase { "Empty", "" },
                              TextCase { "OnlyWhitespace", " \r\n\t" },
                              TextCase { "NotXml", "this is not XML at all" },
                              TextCase { "OnlyADeclaration", "<?xml version=\"1.0\"?>" },
                              TextCase { "TruncatedStartTag", "<VDL version=\"1\"><MainWindow version=\"1" },
                              TextCase { "TruncatedAfterStartTag", "<VDL version=\"1\">" },
                              TextCase { "TruncatedEndTag", "<VDL version=\"1\"></VD" },
                              TextCase { "TruncatedComment", "<VDL><!-- no end" },
                              TextCase { "TruncatedCdata", "<VDL><![CDATA[ no end" },
                              TextCase { "TruncatedProcessingInstruction", "<?xml version=\"1.0\"" },
                              TextCase { "ProcessingInstructionInsideTheRoot", "<a><?p?></a>" },
                              TextCase { "ProcessingInstructionInANestedElement", "<a><b>x<?p?>y</b></a>" },
                              TextCase { "TruncatedHexReferenceAtTheEnd", "<a>&#x" },
                              TextCase { "TruncatedHexReferenceInAttribute", "<a b=\"&#x" },
                              TextCase { "TruncatedDecimalReferenceAtTheEnd", "<a>&#" },
                              TextCase { "TruncatedNamedReferenceAtTheEnd", "<a>&am" },
                              TextCase { "HexReferenceWithoutDigits", "<a>&#x;</a>" },
                              TextCase { "HexReferenceWithABadDigit", "<a>&#x4g;</a>" },
                              TextCase { "HexReferenceTooLong", "<a>&#x000000041;</a>" },
                              TextCase { "HexReferenceTooLongInAttribute", "<a b=\"&#x000000041;\"/>" },
                              TextCase { "DecimalReferenceTooLong", "<a>&#0000000000065;</a>" },
                              TextCase { "DecimalReferenceWithALetter", "<a>&#6a;</a>" },
                              TextCase { "ReferenceToNul", "<a>&#0;</a>" },
                              TextCase { "ReferenceToAControlCharacter", "<a b=\"&#x1;\"/>" },
                              TextCase { "ReferenceToASurrogate", "<a>&#xD800;</a>" },
                              TextCase { "ReferenceBeyondUnicode", "<a>&#x110000;</a>" },
                              TextCase { "ReferenceFarBeyondUnicode", "<a>&#xFFFFFFFF;</a>" },
                              TextCase { "UnknownEntity", "<a>&foo;</a>" },
                              TextCase { "EntityInOtherLetterCase", "<a>&AMP;</a>" },
                              TextCase { "AmpersandAlone", "<a b=\"x & y\"/>" },
                              TextCase { "LoneLeadByteBeforeClosingQuote", "<a b=\"\xc3\"/>" },
                              TextCase { "LoneLeadByteAtTheEnd", "<a>\xc3" },
                              TextCase { "LoneLeadByteAfterTheRoot", "<a/>\xe2" },
                              TextCase { "TruncatedFourByteSequence", "<a>\xf0\x9f\x94</a>" },
                              TextCase { "LoneContinuationByte", "<a>\x80</a>" },
                              TextCase { "OverlongEncoding", "<a>\xc0\xbc</a>" },
                              TextCase { "EncodedSurrogate", "<a>\xed\xa0\x80</a>" },
                              TextCase { "BeyondUnicode", "<a>\xf4\x90\x80\x80</a>" },
                              TextCase { "Latin1Byte", "<a b=\"caf\xe9\"/>" },
                              TextCase { "NulInside", "<a>x\0y</a>"s },
                              TextCase { "ControlCharacter", "<a>\x01</a>" },
                              TextCase { "Doctype", "<!DOCTYPE a><a/>" },
                              TextCase { "DoctypeWithInternalEntity", "<!DOCTYPE a [<!ENTITY e \"text\">]><a>&e;</a>" },
                              TextCase { "EntityExpansionBomb", "<!DOCTYPE a [<!ENTITY a0 \"xxxxxxxxxx\"><!ENTITY a1 \"&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;\"><!ENTITY a2 \"&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;\">]><a>&a2;</a>" },
                              TextCase { "DoctypeAfterComment", "<?xml version=\"1.0\"?><!-- c --><!DOCTYPE a SYSTEM \"x.dtd\"><a/>" },
                              TextCase { "EntityDeclarationInside", "<a><!ENTITY e \"x\"></a>" },
                              TextCase { "MismatchedEndTag", "<a><b></a></b>" },
                              TextCase { "EndTagWithoutStart", "</a>" },
                              TextCase { "TwoRoots", "<a/><b/>" },
                              TextCase { "TextOutsideTheRoot", "<a/>text" },
                              TextCase { "TextBeforeTheRoot", "text<a/>" },
                              TextCase { "CdataOutsideTheRoot", "<![CDATA[x]]><a/>" },
                              TextCase { "LessThanInAttributeValue", "<a b=\"<\"/>" },
                              TextCase { "UnquotedAttribute", "<a b=c></a>" },
                              TextCase { "AttributeWithoutValue", "<a b></a>" },
                              TextCase { "AttributesWithoutSpace", "<a b=\"1\"c=\"2\"/>" },
                              TextCase { "MarkupInsideATag", "<a <!-- x --> b=\"1\"/>" },
                              TextCase { "NoTagName", "< a/>" },
                              TextCase { "ElementNameOutsideTheFrameworksNameCharacters", "<a><caf\xc3\xa9/></a>" },
                              TextCase { "AttributeNameOutsideTheFrameworksNameCharacters", "<a caf\xc3\xa9=\"1\"/>" },
                              TextCase { "SpaceInEmptyTagEnd", "<a / >" },
                              TextCase { "SixtyFiveLevels", nested (DocumentReader::maximumNestingDepth + 1) },
                              // Not well-formed, though the framework's parser would read them.
                              TextCase { "WhiteSpaceBeforeTheXmlDeclaration", "\n<?xml version=\"1.0\"?><a/>" },
                              TextCase { "XmlDeclarationWithoutVersion", "<?xml encoding=\"UTF-8\"?><a/>" },
                              TextCase { "NameStartingWithADigit", "<a><1b/></a>" },
                              TextCase { "AttributeTwice", "<a b=\"1\" b=\"2\"/>" },
                              TextCase { "CdataEndInText", "<a>]]></a>" },
                              TextCase { "DoubleHyphenInComment", "<a><!-- a -- b --></a>" },
                              TextCase { "TwoByteOrderMarks", "\xef\xbb\xbf\xef\xbb\xbf<a/>" },
                              TextCase { "Utf16WithoutByteOrderMark", std::string ("<\0a\0/\0>\0", 8) },
                              TextCase { "Utf16TwoByteOrderMarks", "\xff\xfe\xff\xfe<\0a\0/\0>\0"s },
                              TextCase { "Utf16OddLength", "\xff\xfe<\0a\0/\0>\0!"s },
                              TextCase { "Utf16UnpairedHighSurrogate", "\xff\xfe<\0a\0>\0\x00\xd8<\0/\0a\0>\0"s },
                              TextCase { "Utf16HighSurrogateBeforeALetter", "\xff\xfe<\0a\0>\0\x00\xd8X\0<\0/\0a\0>\0"s },
                              TextCase { "Utf16HighSurrogateInAnAttribute", "\xfe\xff\0<\0a\0 \0b\0=\0'\xd8\x00\0X\0'\0/\0>"s },
                              TextCase { "Utf16UnpairedLowSurrogate", "\xff\xfe<\0a\0>\0\x00\xdc<\0/\0a\0>\0"s },
                              TextCase { "Utf16HighSurrogateAtTheEnd", "\xff\xfe<\0a\0/\0>\0\x00\xd8"s },
                              TextCase { "Utf16WithNul", "\xff\xfe<\0a\0>\0\0\0<\0/\0a\0>\0"s }),
                          caseName);

//==============================================================================
class AcceptedText : public testing::TestWithParam<TextCase>
{
};

// Every accepted case has a root named a, so the tag name checks that the right element came back
// as the root.
TEST_P (AcceptedText, GivesTheRoot)
{
    const auto root = read (GetParam().bytes);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "a");
}

// Compares the reader's tree with the parser's tree, built only from text the reader accepted.
TEST_P (AcceptedText, GivesTheTreeTheFrameworksParserBuilds)
{
    // The rest of the program reads documents through the framework's tree:
    // attributes in their order with tabs and line breaks as written, the
    // text elements, CDATA sections as written, white space left out.
    const auto& bytes = GetParam().bytes;
    const auto root = read (bytes);
    const auto expected = frameworkTree (bytes);
    // ASSERT rather than EXPECT, since dereferencing a null tree below would crash the run.
    ASSERT_NE (root, nullptr);
    ASSERT_NE (expected, nullptr);
    // The false argument makes the comparison ignore attribute order. On failure, both trees are
    // printed.
    EXPECT_TRUE (root->isEquivalentTo (expected.get(), false)) << root->toString() << "\nis not\n"
                                                               << expected->toString();
}

// These cases sit just inside the bounds the refused cases cross. SixtyFourLevels is exactly
// maximumNestingDepth. LongestReferences uses eight hex digits and twelve decimal digits, one
// fewer than the refused HexReferenceTooLong and DecimalReferenceTooLong cases. The UTF-16 cases
// are built by toUtf16, so they carry a byte-order mark and a surrogate pair.
INSTANTIATE_TEST_SUITE_P (DocumentReader, AcceptedText,
                          testing::Values (
                              TextCase { "EmptyRoot", "<a/>" },
                              TextCase { "RootWithEndTag", "<a></a>" },
                              TextCase { "DeclarationCommentsAndInstructions", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?pi <b> ?><!-- a > b -->\n<a><!-- <b> -->text<!-- --></a>\n<!-- after --><?after?>\n" },
                              TextCase { "Cdata", "<a><![CDATA[<b> & </a>]]></a>" },
                              TextCase { "QuotedMarkupCharacters", "<a b='x\"/>' c=\"y'>\"/>" },
                              TextCase { "SpacesAroundEquals", "<a b = \"1\"\r\n\tc=\"2\" ></a >" },
                              TextCase { "PredefinedEntities", "<a b=\"&amp;&lt;&gt;&quot;&apos;\">&amp;&lt;&gt;</a>" },
                              TextCase { "CharacterReferences", "<a b=\"&#233;&#xE9;&#x1F50A;&#10;&#0000233;\">&#x0000000A;</a>" },
                              TextCase { "Utf8Characters", "<a b=\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x8a\"/>" },
                              TextCase { "Utf8ByteOrderMark", "\xef\xbb\xbf<a/>" },
                              TextCase { "SixtyFourLevels", nested (DocumentReader::maximumNestingDepth) },
                              TextCase { "SixtyFourLevelsAroundAnEmptyElement", nested (DocumentReader::maximumNestingDepth, "<a/>") },
                              TextCase { "LongestReferences", "<a b=\"&#x0001F50A;&#000000000233;\">&#x0000003C;&#000000000062;</a>" },
                              TextCase { "NamesWithPunctuation", "<a><b:c.d-e_f1 g:h.i-j_k2=\"1\"/></a>" },
                              TextCase { "TabsAndLineBreaksWrittenInValues", "<a b=\"x\ty\nz\r\nw\rv \" c='\r\n' d=\"&#9;&#10;&#13;&#32;\t\"/>" },
                              TextCase { "LineBreaksInCdata", "<a><![CDATA[p\r\nq\rr\ns\r]]>\r\n</a>" },
                              TextCase { "EmptyAndBlankCdata", "<a><![CDATA[]]> <![CDATA[ \n\t]]>\n</a>" },
                              TextCase { "TextAroundCdataAndElements", "<a>\r\n  one &amp; two\r\n  <b>x</b>\ttail\r<c/>abc<![CDATA[x]]>def\n</a>" },
                              TextCase { "CommentsInsideText", "<a>x<!-- c -->y <!-- d --> <b/> <!-- e --> <!-- f --></a>" },
                              TextCase { "TextOfOnlyWhiteSpace", "<a> \t\r\n<b> </b>&#32;&#10;&#9;&#13;<c/>\n</a>" },
                              TextCase { "ReferencesInText", "<a>&lt;b&gt;&#60;c/&#62;&#x1F50A; &amp;amp;</a>" },
                              TextCase { "Utf16LittleEndian", toUtf16 (juce::String::fromUTF8 ("<a b=\"caf\xc3\xa9 \xf0\x9f\x94\x8a\"/>"), false) },
                              TextCase { "Utf16BigEndian", toUtf16 (juce::String::fromUTF8 ("<a b=\"caf\xc3\xa9 \xf0\x9f\x94\x8a\"/>"), true) }),
                          caseName);

TEST (DocumentReader, ReadsAttributesAndCharactersAsTheFrameworkDoes)
{
    // Combines a UTF-8 byte-order mark, predefined and numeric references, and raw UTF-8 in one
    // document.
    const auto root = read ("\xef\xbb\xbf<a b=\"&amp;&#233;&#x1F50A;\" c=\"caf\xc3\xa9\"><b/><b x=\"2\"/></a>");
    ASSERT_NE (root, nullptr);
    // The references decode to the same characters the equivalent UTF-8 bytes give.
    EXPECT_EQ (root->getStringAttribute ("b"), juce::String::fromUTF8 ("&\xc3\xa9\xf0\x9f\x94\x8a"));
    EXPECT_EQ (root->getStringAttribute ("c"), juce::String::fromUTF8 ("caf\xc3\xa9"));
    EXPECT_EQ (root->getNumChildElements(), 2);
    // Child elements keep document order, so index 1 is the second b.
    EXPECT_EQ (root->getChildElement (1)->getIntAttribute ("x"), 2);
}

// The same text encoded in both byte orders must decode to identical attribute values.
TEST (DocumentReader, Utf16TextReadsAsItsUtf8Form)
{
    const auto text = juce::String::fromUTF8 ("<a b=\"caf\xc3\xa9 \xf0\x9f\x94\x8a\"/>");
    const auto fromLittleEndian = read (toUtf16 (text, false));
    const auto fromBigEndian = read (toUtf16 (text, true));
    ASSERT_NE (fromLittleEndian, nullptr);
    ASSERT_NE (fromBigEndian, nullptr);
    EXPECT_EQ (fromLittleEndian->getStringAttribute ("b"), juce::String::fromUTF8 ("caf\xc3\xa9 \xf0\x9f\x94\x8a"));
    EXPECT_EQ (fromBigEndian->getStringAttribute ("b"), fromLittleEndian->getStringAttribute ("b"));
}

TEST (DocumentReader, TextOfTheSizeBoundIsReadAndOneByteMoreIsRefused)
{
    const std::string start = "<a b=\"";
    const std::string end = "\"/>";
    // The start and end take 6 and 3 bytes, so the value is filled to make the whole text exactly
    // maximumDocumentBytes long.
    const auto fill = static_cast<size_t> (DocumentReader::maximumDocumentBytes) - start.size() - end.size();

    auto text = start + std::string (fill, 'x') + end;
    ASSERT_EQ (text.size(), static_cast<size_t> (DocumentReader::maximumDocumentBytes));
    EXPECT_NE (read (text), nullptr);

    // Adds one x inside the value, so the text is still well-formed and only its length, one byte
    // over, can cause the refusal.
    text.insert (start.size(), "x");
    EXPECT_EQ (read (text), nullptr);
}

// Elements and attributes draw on one shared node budget.
TEST (DocumentReader, ElementsAndAttributesAreBoundedTogether)
{
    const auto limit = DocumentReader::maximumNumberOfNodes;

    // The root, one attribute and the rest empty children: exactly at the bound.
    std::string atTheBound = "<a b=\"1\">";

    // The root and its one attribute count as 2 nodes. Children from 2 to limit - 1 add limit - 2
    // more, for exactly limit nodes.
    for (int i = 2; i < limit; ++i)
        atTheBound += "<c/>";

    EXPECT_NE (read (atTheBound + "</a>"), nullptr);
    // One more empty child makes limit + 1 nodes.
    EXPECT_EQ (read (atTheBound + "<c/></a>"), nullptr);

    std::string manyAttributes = "<a";

    // The root plus limit attributes is limit + 1 nodes, over the shared bound.
    for (int i = 0; i < limit; ++i)
        manyAttributes += " b" + std::to_string (i) + "=''";

    EXPECT_EQ (read (manyAttributes + "/>"), nullptr);

    // Elements of as many attributes as one may have, until the bound.
    std::string attributes;

    // Each child gets maximumAttributesPerElement - 1 attributes, so with its element it costs
    // maximumAttributesPerElement nodes.
    for (int i = 1; i < DocumentReader::maximumAttributesPerElement; ++i)
        attributes += " b" + std::to_string (i) + "=''";

    const auto nodesPerChild = DocumentReader::maximumAttributesPerElement;
    std::string children;

    // k = (limit - 1) / nodesPerChild children keep 1 + k * nodesPerChild within the bound. One
    // more child exceeds it, because (k + 1) * nodesPerChild > limit - 1. For a bound of 10 with 4
    // nodes per child, 2 children use 9 nodes and a third would need 13.
    for (int i = 0; i < (limit - 1) / nodesPerChild; ++i)
        children += "<c" + attributes + "/>";

    EXPECT_NE (read ("<a>" + children + "</a>"), nullptr);
    EXPECT_EQ (read ("<a>" + children + "<c" + attributes + "/></a>"), nullptr);
}

TEST (DocumentReader, AttributesOfOneElementAreBounded)
{
    std::string text = "<a";

    // Values of i * 7 differ from the index, so a name paired with the wrong value shows up.
    for (int i = 0; i < DocumentReader::maximumAttributesPerElement; ++i)
        text += " b" + std::to_string (i) + "=\"" + std::to_string (i * 7) + "\"";

    const auto atTheBound = read (text + "/>");
    ASSERT_NE (atTheBound, nullptr);
    ASSERT_EQ (atTheBound->getNumAttributes(), DocumentReader::maximumAttributesPerElement);

    for (int i = 0; i < DocumentReader::maximumAttributesPerElement; ++i)
    {
        // Attributes come back in document order, with name and value still paired.
        EXPECT_EQ (atTheBound->getAttributeName (i), "b" + juce::String (i));
        EXPECT_EQ (atTheBound->getAttributeValue (i), juce::String (i * 7));
    }

    // One attribute past the per-element bound refuses the whole document.
    EXPECT_EQ (read (text + " c=\"1\"/>"), nullptr);
}

//==============================================================================
/** Bad files given to the persistence manager: each must load without a
    crash or a hang and change nothing, not even part of the tree. */
class BadDocumentFile : public testing::TestWithParam<TextCase>
{
protected:
    // The window starts at value 5 with label "unchanged"; any restore would show as a raised
    // restoreCount, a new value or a new label.
    void SetUp() override
    {
        window->addText ("label", "unchanged");
        manager.addChild (window);
    }

    // Loading must leave every observable part of the window as SetUp left it, so a partly applied
    // tree is caught as well as a full one.
    void loadAndExpectNothingChanged (const juce::File& file)
    {
        manager.load (&file);
        EXPECT_EQ (window->restoreCount, 0);
        EXPECT_EQ (window->value, 5);
        EXPECT_EQ (window->getText ("label"), "unchanged");
    }

    // Members are built in declaration order, so the folder exists before the manager is given its
    // path.
    TemporaryFolder folder;
    PersistenceManager manager { "Bad Input Test", folder.folder };
    std::shared_ptr<TestObject> window = std::make_shared<TestObject> ("MainWindow", 1, 5);
};

TEST_P (BadDocumentFile, LoadsNothing)
{
    const auto file = folder.getFile ("bad.vdl");
    ASSERT_TRUE (writeBytes (file, GetParam().bytes));
    loadAndExpectNothingChanged (file);
}

// TruncatedDocument keeps a little over half of validDocument. TruncatedBeforeTheRootEnds stops
// just before the root's end tag, so every earlier element is complete. ForeignRoot is well-formed
// but has a root other than VDL. The NUL-bearing cases keep their NUL bytes through the length
// constructor or the s suffix.
INSTANTIATE_TEST_SUITE_P (BadInput, BadDocumentFile,
                          testing::Values (
                              TextCase { "EmptyFile", "" },
                              TextCase { "NotXml", "MainWindow value=9\n" },
                              TextCase { "BinaryGarbage", "\x7f\x45LF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0\xa0\x10\0\0"s },
                              TextCase { "TruncatedDocument", validDocument.substr (0, validDocument.size() / 2 + 20) },
                              TextCase { "TruncatedBeforeTheRootEnds", validDocument.substr (0, validDocument.rfind ("</VDL>")) },
                              TextCase { "ForeignRoot", "<Other version=\"1\"><MainWindow version=\"1\" value=\"9\"/></Other>" },
                              TextCase { "TruncatedHexReferenceAtTheEnd", "<VDL version=\"1\"><MainWindow version=\"1\" value=\"9\"/>&#x" },
                              TextCase { "LoneLeadByteBeforeClosingQuote", "<VDL version=\"1\"><MainWindow version=\"1\" value=\"9\" label=\"\xc3\"/></VDL>" },
                              TextCase { "LoneLeadByteAtTheEnd", "<VDL version=\"1\"><MainWindow version=\"1\" value=\"9\"/>\xe2" },
                              TextCase { "ProcessingInstructionFollowedByText", "<VDL version=\"1\"><MainWindow version=\"1\" value=\"9\"/><?p?>text</VDL>" },
                              TextCase { "UnknownEntity", "<VDL version=\"1\"><MainWindow version=\"1\" value=\"9\" label=\"&secret;\"/></VDL>" },
                              TextCase { "InternalEntity", "<!DOCTYPE VDL [<!ENTITY e \"injected\">]><VDL version=\"1\"><MainWindow version=\"1\" value=\"9\" label=\"&e;\"/></VDL>" },
                              TextCase { "MismatchedTags", "<VDL version=\"1\"><MainWindow version=\"1\" value=\"9\"></VDL></MainWindow>" },
                              TextCase { "Utf16WithoutByteOrderMark", std::string ("<\0V\0D\0L\0/\0>\0", 12) }),
                          caseName);

// Nests 100000 levels inside MainWindow, far deeper than maximumNestingDepth; the load must refuse
// the document rather than recurse through it.
TEST_F (BadDocumentFile, HundredThousandNestedLevels)
{
    std::string text = "<VDL version=\"1\"><MainWindow version=\"1\" value=\"9\" label=\"nested\">";

    for (int i = 0; i < 100000; ++i)
        text += "<a>";

    for (int i = 0; i < 100000; ++i)
        text += "</a>";

    text += "</MainWindow></VDL>";

    const auto file = folder.getFile ("nested.vdl");
    ASSERT_TRUE (writeBytes (file, text));
    loadAndExpectNothingChanged (file);
}

TEST_F (BadDocumentFile, FiftyMegabyteAttributeValue)
{
    const auto file = folder.getFile ("large.vdl");

    {
        // The inner block closes the stream, so every byte is written out before the size check
        // and the load.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out << "<VDL version=\"1\"><MainWindow version=\"1\" value=\"9\" label=\"";
        // Writes fifty million bytes of one attribute value.
        ASSERT_TRUE (out.writeRepeatedByte ('x', 50 * 1000 * 1000));
        out << "\"/></VDL>";
    }

    ASSERT_GT (file.getSize(), 50 * 1000 * 1000);
    loadAndExpectNothingChanged (file);
}

// The DTD beside the document declares the entity the label uses. The label must keep its old text
// and never gain the declared text.
TEST_F (BadDocumentFile, DoctypeWhoseSystemIdentifierNamesAnExistingFile)
{
    // A DTD beside the document that defines the entity from a second file;
    // the framework's parser, given the document's file, would read both.
    ASSERT_TRUE (writeBytes (folder.getFile ("secret.dtd"), "<!ENTITY secret \"SECRET-FROM-ANOTHER-FILE\">"));

    const auto file = folder.getFile ("external.vdl");
    ASSERT_TRUE (writeBytes (file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<!DOCTYPE VDL SYSTEM \"secret.dtd\">\n"
                                   "<VDL version=\"1\"><MainWindow version=\"1\" value=\"9\" label=\"&secret;\"/></VDL>\n"));

    loadAndExpectNothingChanged (file);
    EXPECT_FALSE (window->getText ("label").contains ("SECRET"));
}

// Shows the contrast: juce::parseXML given the file expands the entity from the second file, while
// DocumentReader::readFile returns nullptr for the same file.
TEST_F (BadDocumentFile, FrameworkParserGivenTheFileWouldReadTheFileItsDtdNames)
{
    // Why documents are not read with the framework's parser given the file:
    // on this framework version it follows the document's SYSTEM identifier
    // and reads another file.
    ASSERT_TRUE (writeBytes (folder.getFile ("secret.dtd"), "<!ENTITY secret \"SECRET-FROM-ANOTHER-FILE\">"));

    const auto file = folder.getFile ("external.vdl");
    ASSERT_TRUE (writeBytes (file, "<!DOCTYPE VDL SYSTEM \"secret.dtd\">\n"
                                   "<VDL label=\"&secret;\"/>\n"));

    const auto parsed = juce::parseXML (file);
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getStringAttribute ("label"), "SECRET-FROM-ANOTHER-FILE");

    EXPECT_EQ (DocumentReader::readFile (file), nullptr);
}

// The reader must return at once for each of these paths. Reading /dev/zero never ends and
// /dev/null gives no bytes, yet neither must cause a wait or a restore.
TEST_F (BadDocumentFile, FifosSocketsDevicesAndFoldersLoadNothingAndAreNotWaitedFor)
{
    // A FIFO with nobody writing, one that a program keeps feeding with a
    // document that would restore, a socket, a device and a folder.
    const auto fifo = folder.getFile ("fifo.vdl");
    const auto fed = folder.getFile ("fed.vdl");
    ASSERT_TRUE (NonRegularFiles::makeFifo (fifo.getFullPathName().toStdString()));
    ASSERT_TRUE (NonRegularFiles::makeFifo (fed.getFullPathName().toStdString()));
    // The writer keeps validDocument flowing into the second FIFO, so a reader that opened it
    // would see a document that restores.
    NonRegularFiles::FifoWriter writer (fed.getFullPathName().toStdString(), validDocument);
    ASSERT_TRUE (writer.isOpen());

    const auto socketFile = folder.getFile ("socket.vdl");
    const NonRegularFiles::ListeningSocket socket (socketFile.getFullPathName().toStdString());
    ASSERT_TRUE (socket.isListening());

    const auto subfolder = folder.getFile ("folder.vdl");
    ASSERT_TRUE (subfolder.createDirectory().wasOk());

    // The braced list has one element type, juce::File, so the range-for can iterate it.
    for (const auto& file : { fifo, fed, socketFile, subfolder, juce::File ("/dev/null"), juce::File ("/dev/zero") })
    {
        const auto path = file.getFullPathName().toStdString();
        // The first lambda is the work that must return without waiting. The second closes the
        // writer and releases the FIFO at the current path.
        EXPECT_TRUE (NonRegularFiles::returnsWithoutWaiting ([&]
                                                             { loadAndExpectNothingChanged (file);
                                                            EXPECT_EQ (DocumentReader::readFile (file), nullptr) << file.getFullPathName(); },
                                                             [&]
                                                             { writer.close();
                                                            NonRegularFiles::releaseFifo (path); }))
            << path << " was waited for";
    }
}

TEST_F (BadDocumentFile, AFifoInPlaceOfLastRunLeavesTheDefaults)
{
    // A load with no argument reads the manager's LastRun path, which is replaced here by a FIFO
    // with no writer.
    const auto lastRun = manager.getLastRunPath().toStdString();
    ASSERT_TRUE (NonRegularFiles::makeFifo (lastRun));

    EXPECT_TRUE (NonRegularFiles::returnsWithoutWaiting ([&]
                                                         { manager.load(); },
                                                         lastRun))
        << "the start waited for LastRun.xml";
    // The defaults from SetUp stay in place after the refused start.
    EXPECT_EQ (window->restoreCount, 0);
    EXPECT_EQ (window->value, 5);

    // The shut-down's save puts a document in the FIFO's place.
    EXPECT_TRUE (manager.save().wasOk());
    EXPECT_TRUE (juce::File (manager.getLastRunPath()).existsAsFile());
    manager.load();
    EXPECT_EQ (window->restoreCount, 1);
}

//==============================================================================
class GoodDocumentFile : public BadDocumentFile
{
protected:
    // Writes the bytes to a file and loads it. A successful restore shows as exactly one restore
    // call and value 9, taken from validDocument.
    void loadAndExpectRestored (const std::string& bytes)
    {
        const auto file = folder.getFile ("good.vdl");
        ASSERT_TRUE (writeBytes (file, bytes));
        manager.load (&file);
        EXPECT_EQ (window->restoreCount, 1);
        EXPECT_EQ (window->value, 9);
    }
};

TEST_F (GoodDocumentFile, Utf8Document)
{
    loadAndExpectRestored (validDocument);
    EXPECT_EQ (window->getText ("label"), "restored");
}

TEST_F (GoodDocumentFile, Utf8DocumentWithByteOrderMark)
{
    loadAndExpectRestored ("\xef\xbb\xbf" + validDocument);
}

TEST_F (GoodDocumentFile, Utf16LittleEndianWithByteOrderMark)
{
    // Changes the declared encoding to UTF-16 to match the bytes. The label gains an accented
    // letter and a character that needs a surrogate pair.
    auto text = juce::String::fromUTF8 (validDocument.c_str()).replace ("UTF-8", "UTF-16");
    text = text.replace ("restored", juce::String::fromUTF8 ("restaur\xc3\xa9 \xf0\x9f\x94\x8a"));
    loadAndExpectRestored (toUtf16 (text, false));
    EXPECT_EQ (window->getText ("label"), juce::String::fromUTF8 ("restaur\xc3\xa9 \xf0\x9f\x94\x8a"));
}

TEST_F (GoodDocumentFile, Utf16BigEndianWithByteOrderMark)
{
    loadAndExpectRestored (toUtf16 (juce::String::fromUTF8 (validDocument.c_str()), true));
}

TEST_F (GoodDocumentFile, LongAttributeValueWithinTheSizeBound)
{
    auto text = validDocument;
    // Replaces the 8 letters of "restored" with four million y characters, still inside the size
    // bound.
    text.replace (text.find ("restored"), 8, std::string (4 * 1000 * 1000, 'y'));
    loadAndExpectRestored (text);
    EXPECT_EQ (window->getText ("label").length(), 4 * 1000 * 1000);
}

TEST_F (GoodDocumentFile, DocumentTheManagerWrote)
{
    // Sets value 9 to save and resets it to 0 afterwards, so only a real load can bring 9 back.
    // The awkward text needs escaping on write.
    window->value = 9;
    window->addText ("awkward", juce::String::fromUTF8 ("<&>\"' \xc3\xa9\t\r\n"));
    const auto file = folder.getFile ("written.vdl");
    manager.save (&file);
    window->value = 0;

    // The manager's own output must pass the reader's checks.
    EXPECT_NE (DocumentReader::readFile (file), nullptr);
    manager.load (&file);
    EXPECT_EQ (window->value, 9);
}

// Every construct in this document is a target for the damage: references, a comment, CDATA,
// quotes and multi-byte UTF-8.
TEST (DocumentReader, DamagedDocumentsGiveADefinedOutcome)
{
    // Random damage to a document with every construct the reader steps
    // over: whatever comes out, reading must end without a crash, a hang or
    // (in the sanitizer build) a read outside the buffer, and what is
    // accepted must read as the framework's parser reads it.
    const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                 "<VDL version=\"1\" appVersion=\"1.0.308.1\">\r\n"
                                 "  <MainWindow version=\"1\" value=\"9\" label=\"a&amp;b&#233;&#x1F50A;\">\r\n"
                                 "    <!-- c --><![CDATA[x]]>text &lt; \xc3\xa9\r\n"
                                 "    <View b='1'/>\r\n"
                                 "  </MainWindow>\r\n"
                                 "</VDL>\r\n";
    // Inserted fragments are pieces of markup and partial UTF-8 sequences that turn a valid
    // document into a near miss.
    const std::string insertions[] = { "<", ">", "&", "&#x", "&#", ";", "\"", "'", "/", "<!--", "-->", "<![CDATA[",
                                       "]]>", "<?", "?>", "<?p?>", "\xc3", "\xe2\x82", "\xf0", "\x80", "=", " ", "<!D", "</" };

    // A fixed seed makes every run apply the same 20000 damaged texts, so a failure reproduces.
    std::mt19937 random (460);
    int accepted = 0;

    for (int i = 0; i < 20000; ++i)
    {
        auto text = document;

        // Each round applies one to three edits to a fresh copy of the document.
        for (auto edits = 1 + random() % 3; edits > 0; --edits)
        {
            // The position may equal the text size, which is the end of the text.
            const auto pos = random() % (text.size() + 1);

            switch (random() % 4)
            {
                case 0:
                    // Inserting at the end position is allowed and appends the fragment.
                    text.insert (pos, insertions[random() % std::size (insertions)]);
                    break;
                case 1:
                    // std::min keeps the start within the text. std::string::erase clamps a count
                    // of 1 to 5 to what remains, so erasing at the end removes nothing.
                    text.erase (std::min (pos, text.size()), 1 + random() % 5);
                    break;
                case 2:
                    // pos is never past the size, so resize only cuts the text short.
                    text.resize (pos);
                    break;
                default:
                    // Replacing a byte needs an existing byte, so the end position is skipped.
                    if (pos < text.size())
                        text[pos] = static_cast<char> (random() % 256);
                    break;
            }
        }

        // Refusal is an allowed outcome; only accepted texts are compared.
        if (const auto root = read (text))
        {
            ++accepted;
            const auto expected = frameworkTree (text);
            // Anything the reader accepts must also parse in the framework, and build an
            // equivalent tree.
            ASSERT_NE (expected, nullptr) << text;
            ASSERT_TRUE (root->isEquivalentTo (expected.get(), false)) << text;
        }
    }

    // Most damage is refused, but not all: a changed letter in a value is still a document.
    EXPECT_GT (accepted, 0);
    // Both bounds together show the damage reaches both outcomes, refused and accepted.
    EXPECT_LT (accepted, 20000);
}
