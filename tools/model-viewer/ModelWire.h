#pragma once

#include "opengl/partmodels/ModelImport.h"

#include <cstdint>
#include <string>

namespace OpenGL
{

/** The plain binary form in which the import helper hands an import's result
    to the program that started it: fixed-size numbers in the host's byte
    order and layout (the helper is built with the program and runs beside it
    on the same machine), and length-prefixed strings and arrays, ending with
    a trailer. An image travels as its pixels alone; the reader makes its mip
    levels.
*/
namespace ModelWire
{
/** How the helper ends when it writes no reply: its exit status. */
enum HelperExit : int
{
    helperOutOfMemory = 3,
    helperFailed = 4
};

/** The memory the helper may use, in megabytes: its address space, or under
    a sanitizer that address space cannot bound, the sanitizer's allocator.
*/
constexpr std::uint64_t helperMemoryMegabytes = 2048;

/** Largest reply read at all. */
constexpr size_t maxReplyBytes = 512u * 1024u * 1024u;

/** Most bytes that decoding a reply of the given size allocates, all of it
    counted: a small multiple of the reply whatever its bytes say. The helper
    that writes the reply runs hostile files and may be taken over by one,
    so a reply whose result would hold more is refused as malformed.
*/
constexpr size_t maxDecodedBytes (size_t replyBytes) noexcept
{
    return 8 * replyBytes + 64u * 1024u;
}

std::string encode (const ModelImport::Result& result);

/** Reads a reply, checking every length against what is left, every index
    against what it indexes and everything it allocates against
    maxDecodedBytes. False, with the reason, for anything but a whole,
    well-formed reply, and for one whose result does not fit in the memory
    there is; the result is then left empty.
*/
bool decode (const std::string& bytes, ModelImport::Result& result, std::string& error);
} // namespace ModelWire

} // namespace OpenGL
