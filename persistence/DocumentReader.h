#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** Reads a document ("LastRun.xml" or a project file) into an element tree.

    A document is outside input: it may be truncated, damaged, written by
    another program or made to do harm. juce::XmlDocument is not safe against
    such text: it reads past the end of its buffer on a truncated character
    reference or on invalid UTF-8, it recurses once per nesting level and so
    runs out of stack on deeply nested elements, it loops for ever on a
    processing instruction followed by text inside an element, and, when
    given a file, it opens the file that a DTD's SYSTEM identifier names. So
    the bytes are read here and checked before the parser sees them, and the
    parser only ever gets the checked text, never the file.

    Accepted is what this program writes: UTF-8 text (a leading byte-order
    mark is skipped) or UTF-16 text with a byte-order mark, holding only
    characters that XML allows, with comments, CDATA sections, processing
    instructions outside the root element (the XML declaration), one root
    element whose start and end tags match, and only the five predefined
    entity references and well-formed character references. Refused, with
    no element returned, is everything else, in particular any document
    type or entity declaration (our documents never have one, and refusing
    them also rules out entity-expansion bombs), any file above
    maximumDocumentBytes, any nesting deeper than maximumNestingDepth and
    more than maximumNumberOfNodes elements and attributes.
*/
namespace DocumentReader
{
/** Our documents are a few kilobytes: even the largest array writes under
    20 KB. The bound is far above that so no real document can reach it,
    yet keeps a stray or hostile file from making us read and build an
    element tree of hundreds of megabytes.
*/
constexpr juce::int64 maximumDocumentBytes = 16 * 1024 * 1024;

/** Our documents nest six elements deep. The framework's parser uses stack
    for each level, so the depth must be bounded well before the stack is
    exhausted; 64 leaves room for any future element while staying far from
    the tens of thousands that overflow a thread's stack.
*/
constexpr int maximumNestingDepth = 64;

/** Our documents hold a few hundred elements and attributes. Within the
    size bound, a file of nothing but tiny elements or attributes would
    still make the parser build millions of objects, several hundred
    megabytes; this bound on elements and attributes together keeps the
    tree small while leaving room far beyond any real document.
*/
constexpr int maximumNumberOfNodes = 100000;

/** The root element of the file, or null when the file is missing,
    unreadable, too large, not a regular file or refused. */
std::unique_ptr<juce::XmlElement> readFile (const juce::File& file);

/** The root element of a document held in memory as it would be in a file,
    or null when it is refused. */
std::unique_ptr<juce::XmlElement> readBytes (const void* data, std::size_t numBytes);
} // namespace DocumentReader
