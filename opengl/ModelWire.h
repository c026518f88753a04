#pragma once

#include "ModelImport.h"

#include <string>

namespace OpenGL
{

/** The plain binary form in which the import helper hands an import's result
    to the program that started it: fixed-size little-endian numbers and
    length-prefixed strings and arrays, ending with a trailer. An image
    travels as its pixels alone; the reader makes its mip levels.
*/
namespace ModelWire
{
/** Largest reply read at all. */
constexpr size_t maxReplyBytes = 512u * 1024u * 1024u;

std::string encode (const ModelImport::Result& result);

/** Reads a reply, checking every length against what is left and every
    index against what it indexes. False, with the reason, for anything but
    a whole, well-formed reply; the result is then left empty.
*/
bool decode (const std::string& bytes, ModelImport::Result& result, std::string& error);
} // namespace ModelWire

} // namespace OpenGL
