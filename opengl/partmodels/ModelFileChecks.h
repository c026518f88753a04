#pragma once

#include <cstdint>
#include <string>

namespace OpenGL
{

/** Checks made on a file before it reaches the importer or the image decoder.

    Neither assimp's Collada reader nor stb_image is hardened against hostile
    input: deeply nested XML overflows assimp's recursive reader, a declared
    element count is trusted for allocations, and stb_image picks its decoder
    from the content whatever the file is called. These checks turn such files
    into ordinary load failures.
*/
namespace ModelFileChecks
{
/** Largest model file read at all. */
constexpr std::uintmax_t maxModelFileBytes = 64u * 1024u * 1024u;

/** Deepest element nesting let through to the importer. */
constexpr int maxElementDepth = 256;

/** Largest image side accepted, in pixels. */
constexpr int maxImageSide = 8192;

/** An empty string when a model file's content, named by its path, may be
    imported, otherwise the reason it is refused. Text that is XML by its name
    or its content (whatever comes before its first element) has its nesting,
    declared counts and empty references checked; anything else only its size.
*/
std::string checkModelText (const std::string& text, const std::string& path);

/** True when the text has an element of that name with no content but
    white space, as in <init_from></init_from> or <init_from/>.
*/
bool hasEmptyElement (const std::string& text, const std::string& name);

/** The element nesting depth of XML text, ignoring comments, processing
    instructions, declarations and CDATA; the text need not be well formed.
*/
int measureElementDepth (const std::string& text);

/** The largest value of any count="..." attribute in the text, or 0. Values
    too large for 64 bits count as the largest possible.
*/
std::uint64_t findLargestCount (const std::string& text);

/** The candidate's path relative to the folder, with '/' between its parts,
    when with "..", "." and symbolic links resolved it lies inside the folder;
    otherwise empty (the folder itself included).
*/
std::string relativePathInside (const std::string& candidate, const std::string& folder);

/** True when relativePathInside gives a path. */
bool isInsideFolder (const std::string& candidate, const std::string& folder);

/** True when an image file's content, named by its file name, is a PNG or JPEG
    image that matches the name's extension, and stb_image reports a size from
    1 to maxSide on each side.
*/
bool isAcceptableImageData (const std::string& bytes, const std::string& fileName, int maxSide);
} // namespace ModelFileChecks

} // namespace OpenGL
