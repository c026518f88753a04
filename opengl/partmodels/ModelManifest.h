#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace OpenGL
{

/** The files of the models folder as the application was built with them:
    the build writes each file's name, size and SHA-256 digest into the
    program, and only files that match are handed to the importer or the
    image decoder.
*/
namespace ModelManifest
{
using Digest = std::array<unsigned char, 32>;

struct Entry
{
    const char* name; // relative to the models folder, '/' between folders
    std::uint64_t size;
    Digest sha256;
};

/** The entries, sorted by name; the one after the last has a null name. */
const Entry* getEntries() noexcept;
size_t getNumberOfEntries() noexcept;

/** The entry of that relative name, or null. */
const Entry* find (const std::string& name) noexcept;

Digest sha256 (const void* data, size_t size) noexcept;

/** Why the bytes are not the file of that entry; empty when they are. */
std::string check (const Entry& entry, const std::string& bytes);

/** Reads the file of the models folder and checks it against its entry.
    False, with the reason (naming the file), when the file lies outside the
    folder, has no entry, is missing, or differs in size or digest.
*/
bool readChecked (const std::string& folder, const std::string& path, std::string& bytes, std::string& refusal);
} // namespace ModelManifest

} // namespace OpenGL
