#include "opengl/partmodels/ModelFileChecks.h"

#include "persistence/RegularFileReader.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <limits>
#include <system_error>

namespace OpenGL
{
namespace ModelFileChecks
{
namespace
{
bool startsWithAt (const std::string& text, size_t pos, const char* prefix)
{
    return text.compare (pos, std::char_traits<char>::length (prefix), prefix) == 0;
}

bool looksLikeXml (const std::string& text)
{
    size_t pos = 0;

    if (startsWithAt (text, 0, "\xEF\xBB\xBF"))
        pos = 3;

    while (pos < text.size() && std::isspace ((unsigned char) text[pos]))
        ++pos;

    return pos < text.size() && text[pos] == '<';
}

std::string lowerCaseExtension (const std::string& fileName)
{
    auto extension = std::filesystem::path (fileName).extension().string();
    std::transform (extension.begin(), extension.end(), extension.begin(), [] (unsigned char c)
                    { return (char) std::tolower (c); });
    return extension;
}
// Formats that assimp reads as XML, whatever the file's first bytes are.
bool hasXmlExtension (const std::string& fileName)
{
    static const char* const extensions[] { ".dae", ".xml", ".zae", ".x3d", ".amf", ".irr", ".irrmesh", ".3dxml", ".ogex" };
    const auto extension = lowerCaseExtension (fileName);
    return std::find (std::begin (extensions), std::end (extensions), extension) != std::end (extensions);
}

// The reader of an XML format skips or tolerates what comes before the first
// element, so text counts as XML by what follows as well as by how it starts.
bool containsXml (const std::string& text)
{
    // assimp itself looks for its formats' tags this far into a file, in any case.
    constexpr size_t searched = 4096;
    auto head = text.substr (0, searched);
    std::transform (head.begin(), head.end(), head.begin(), [] (unsigned char c)
                    { return (char) std::tolower (c); });
    return looksLikeXml (text) || head.find ("<?xml") != std::string::npos || head.find ("<collada") != std::string::npos;
}
} // namespace

int measureElementDepth (const std::string& text)
{
    int depth = 0;
    int deepest = 0;
    size_t pos = 0;

    const auto skipPast = [&text] (size_t from, const char* terminator)
    {
        const auto found = text.find (terminator, from);
        return found == std::string::npos ? text.size() : found + std::char_traits<char>::length (terminator);
    };

    while ((pos = text.find ('<', pos)) != std::string::npos)
    {
        if (startsWithAt (text, pos, "<!--"))
        {
            pos = skipPast (pos + 4, "-->");
            continue;
        }

        if (startsWithAt (text, pos, "<![CDATA["))
        {
            pos = skipPast (pos + 9, "]]>");
            continue;
        }

        if (startsWithAt (text, pos, "<?") || startsWithAt (text, pos, "<!"))
        {
            pos = skipPast (pos + 2, ">");
            continue;
        }

        const auto closing = startsWithAt (text, pos, "</");

        // Find the end of the tag, stepping over quoted attribute values,
        // which may contain '>'.
        auto end = pos + 1;
        char quote = 0;

        for (; end < text.size(); ++end)
        {
            const auto c = text[end];

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                break;
            }
        }

        const auto selfClosing = end < text.size() && end > pos + 1 && text[end - 1] == '/';

        if (closing)
            depth = std::max (0, depth - 1);
        else
            deepest = std::max (deepest, selfClosing ? depth + 1 : ++depth);

        pos = end;
    }

    return deepest;
}

std::uint64_t findLargestCount (const std::string& text)
{
    constexpr auto largest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t result = 0;
    size_t pos = 0;

    while ((pos = text.find ("count", pos)) != std::string::npos)
    {
        const auto nameStart = pos;
        pos += 5;

        // Only the attribute count itself, not vcount or counter.
        if (nameStart > 0 && ! std::isspace ((unsigned char) text[nameStart - 1]))
            continue;

        auto p = pos;

        while (p < text.size() && std::isspace ((unsigned char) text[p]))
            ++p;

        if (p >= text.size() || text[p] != '=')
            continue;

        ++p;

        while (p < text.size() && std::isspace ((unsigned char) text[p]))
            ++p;

        if (p >= text.size() || (text[p] != '"' && text[p] != '\''))
            continue;

        ++p;

        while (p < text.size() && std::isspace ((unsigned char) text[p]))
            ++p;

        // A sign is as suspicious as a huge number: the reader converts it
        // to an unsigned size.
        if (p < text.size() && (text[p] == '-' || text[p] == '+'))
            return largest;

        std::uint64_t value = 0;

        for (; p < text.size() && std::isdigit ((unsigned char) text[p]); ++p)
        {
            const auto digit = (std::uint64_t) (text[p] - '0');

            if (value > (largest - digit) / 10)
                return largest;

            value = value * 10 + digit;
        }

        result = std::max (result, value);
        pos = p;
    }

    return result;
}

std::string checkModelText (const std::string& text, const std::string& path)
{
    // Whatever reader gave the text, it is held to the bound of the plain one.
    if (text.size() > maxModelFileBytes)
        return RegularFileReader::describe (RegularFileReader::Outcome::tooLarge, path, (std::size_t) maxModelFileBytes);

    if (! hasXmlExtension (path) && ! containsXml (text))
        return {};

    if (const auto depth = measureElementDepth (text); depth > maxElementDepth)
        return "Elements are nested " + std::to_string (depth) + " deep, more than " + std::to_string (maxElementDepth) + ": " + path;

    // Every counted value takes at least one byte of the file, so a count
    // beyond the file's size can only be a lie meant for an allocation.
    if (findLargestCount (text) > (std::uint64_t) text.size())
        return "A declared count exceeds the size of the file: " + path;

    // A reference to nothing stops assimp's Collada reader on an assertion.
    if (hasEmptyElement (text, "init_from"))
        return "An empty <init_from> refers to nothing: " + path;

    return {};
}

bool hasEmptyElement (const std::string& text, const std::string& name)
{
    const auto open = "<" + name;
    const auto close = "</" + name;
    size_t pos = 0;

    while ((pos = text.find (open, pos)) != std::string::npos)
    {
        auto p = pos + open.size();
        pos = p;

        // Only the element itself, not one whose name merely starts the same.
        if (p < text.size() && ! (std::isspace ((unsigned char) text[p]) || text[p] == '>' || text[p] == '/'))
            continue;

        const auto end = text.find ('>', p);

        if (end == std::string::npos)
            return false;

        if (text[end - 1] == '/')
            return true;

        auto q = end + 1;

        while (q < text.size() && std::isspace ((unsigned char) text[q]))
            ++q;

        if (text.compare (q, close.size(), close) == 0)
            return true;
    }

    return false;
}

std::string relativePathInside (const std::string& candidate, const std::string& folder)
{
    std::error_code error;
    const auto resolvedFolder = std::filesystem::weakly_canonical (folder, error);

    if (error)
        return {};

    const auto resolvedCandidate = std::filesystem::weakly_canonical (candidate, error);

    if (error)
        return {};

    auto f = resolvedFolder.begin();
    auto c = resolvedCandidate.begin();

    for (; f != resolvedFolder.end(); ++f, ++c)
    {
        // A trailing separator shows up as an empty last element.
        if (f->empty())
            continue;

        if (c == resolvedCandidate.end() || *f != *c)
            return {};
    }

    std::filesystem::path inside;

    for (; c != resolvedCandidate.end(); ++c)
        inside /= *c;

    return inside.generic_string();
}

bool isInsideFolder (const std::string& candidate, const std::string& folder)
{
    return ! relativePathInside (candidate, folder).empty();
}

bool isAcceptableImageData (const std::string& bytes, const std::string& fileName, int maxSide)
{
    static constexpr std::array<unsigned char, 8> pngSignature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    static constexpr std::array<unsigned char, 3> jpegSignature { 0xff, 0xd8, 0xff };

    if (bytes.size() < pngSignature.size() || bytes.size() > (size_t) std::numeric_limits<int>::max())
        return false;

    const auto* head = reinterpret_cast<const unsigned char*> (bytes.data());
    const auto extension = lowerCaseExtension (fileName);
    const auto isPng = std::equal (pngSignature.begin(), pngSignature.end(), head);
    const auto isJpeg = std::equal (jpegSignature.begin(), jpegSignature.end(), head);

    if (! ((extension == ".png" && isPng) || ((extension == ".jpg" || extension == ".jpeg") && isJpeg)))
        return false;

    int width = 0, height = 0, channels = 0;

    if (stbi_info_from_memory (head, (int) bytes.size(), &width, &height, &channels) == 0)
        return false;

    return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide;
}
} // namespace ModelFileChecks
} // namespace OpenGL
