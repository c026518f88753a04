#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** Reads a document ("LastRun.xml" or a project file) into an element tree.

    A document is outside input: it may be truncated, damaged, written by
    another program or made to do harm. It is parsed by expat, which keeps
    no stack per nesting level, reads only the bytes it is given and never
    opens a file a document names, and the tree is built from expat's
    reports with the bounds below checked on the way.

    The tree is the one the framework's juce::XmlDocument builds from the
    same text, since the rest of the program reads documents through it: a
    tab or line break written in an attribute value or a CDATA section is
    kept as written, text between elements that is only white space is left
    out, a CDATA section is a text element of its own.

    Accepted is well-formed XML 1.0 in UTF-8 (a leading byte-order mark is
    skipped) or in UTF-16 with a byte-order mark; the encoding named in the
    XML declaration is not looked at. Refused, with no element returned, is
    everything else, and also any document type declaration (our documents
    never have one, and refusing it rules out declared entities and so
    entity-expansion bombs), a processing instruction inside the root
    element, a name or a character reference that the framework's parser
    would not read, any file above maximumDocumentBytes, any nesting deeper
    than maximumNestingDepth, more than maximumNumberOfNodes elements and
    attributes, and more than maximumAttributesPerElement attributes on one
    element.
*/
namespace DocumentReader
{
/** Our documents are a few kilobytes: even the largest array writes under
    20 KB. The bound is far above that so no real document can reach it,
    yet keeps a stray or hostile file from making us read and build an
    element tree of hundreds of megabytes.
*/
constexpr juce::int64 maximumDocumentBytes = 16 * 1024 * 1024;

/** Our documents nest six elements deep. The framework frees, copies and
    writes an element tree with one call per level, and so do the persistent
    objects when they restore it, so the depth must be bounded well before a
    stack is exhausted; 64 leaves room for any future element while staying
    far from the tens of thousands that overflow a thread's stack. Counted
    are the elements with content around an element, so an empty element
    may stand one level deeper.
*/
constexpr int maximumNestingDepth = 64;

/** Our documents hold a few hundred elements and attributes. Within the
    size bound, a file of nothing but tiny elements or attributes would
    still make the parser build millions of objects, several hundred
    megabytes; this bound on elements and attributes together keeps the
    tree small while leaving room far beyond any real document.
*/
constexpr int maximumNumberOfNodes = 100000;

/** Our elements have at most ten attributes. The framework's element
    adds an attribute only after comparing its name with all the others, so
    one element with tens of thousands would take seconds to build; a
    thousand is far beyond any real element and takes a millisecond.
*/
constexpr int maximumAttributesPerElement = 1000;

/** The root element of the file, or null when the file is missing,
    unreadable, too large, not a regular file or refused. */
std::unique_ptr<juce::XmlElement> readFile (const juce::File& file);

/** The root element of a document held in memory as it would be in a file,
    or null when it is refused. */
std::unique_ptr<juce::XmlElement> readBytes (const void* data, std::size_t numBytes);
} // namespace DocumentReader
