/*
 * Checks model files against the entries compiled into the program before anything reads them
 * further. readChecked turns a path into its name relative to the models folder, finds that name's
 * entry, and reads at most the entry's size through RegularFileReader. It then compares size and
 * SHA-256 digest through check. Each refusal leaves bytes empty and names the file.
 */
#include "opengl/partmodels/ModelManifest.h"

#include "opengl/partmodels/ModelFileChecks.h"

#include "persistence/RegularFileReader.h"

#include <openssl/evp.h>

#include <cstring>
#include <filesystem>

namespace OpenGL
{
namespace ModelManifest
{
const Entry* find (const std::string& name) noexcept
{
    // A linear scan that stops at the entry whose name is null; the entries' sort order is not
    // used here.
    for (auto* entry = getEntries(); entry->name != nullptr; ++entry)
        if (name == entry->name)
            return entry;

    return nullptr;
}

Digest sha256 (const void* data, size_t size) noexcept
{
    Digest digest {};
    unsigned int length = 0;

    // A failed digest, or one of another length, comes back zero-filled rather than partly
    // written.
    if (EVP_Digest (data, size, digest.data(), &length, EVP_sha256(), nullptr) != 1 || length != digest.size())
        digest.fill (0);

    return digest;
}

std::string check (const Entry& entry, const std::string& bytes)
{
    // Size is compared first, so a file of another length is refused without hashing it.
    if (bytes.size() != entry.size)
        return std::string (entry.name) + " has " + std::to_string (bytes.size()) + " bytes, not the " + std::to_string (entry.size) + " it was built with";

    if (sha256 (bytes.data(), bytes.size()) != entry.sha256)
        return std::string (entry.name) + " has another SHA-256 digest than the one it was built with";

    return {};
}

bool readChecked (const std::string& folder, const std::string& path, std::string& bytes, std::string& refusal)
{
    bytes.clear();
    const auto name = ModelFileChecks::relativePathInside (path, folder);
    const auto fileName = std::filesystem::path (path).filename().string();

    // An empty relative name means the path is not inside the folder, so only the bare file name
    // can be reported.
    if (name.empty())
    {
        refusal = fileName + " lies outside the models folder";
        return false;
    }

    const auto* entry = find (name);

    if (entry == nullptr)
    {
        refusal = name + " is not one of the model files the application was built with";
        return false;
    }

    // A file of another size is not ours: read no more than the entry's
    // size, and the size the opened file reports tells the rest.
    std::uint64_t size = 0;
    const auto outcome = RegularFileReader::read (path, (std::size_t) entry->size, bytes, &size);

    if (outcome == RegularFileReader::Outcome::missing)
    {
        refusal = name + " is missing";
        return false;
    }

    if (outcome == RegularFileReader::Outcome::notARegularFile)
    {
        refusal = name + " is not a regular file";
        return false;
    }

    if (outcome == RegularFileReader::Outcome::unreadable)
    {
        refusal = name + " cannot be read";
        return false;
    }

    // The size the file reports decides even when the read succeeded. A longer file still gives
    // exactly entry->size bytes, so only the reported size exposes it.
    if (outcome == RegularFileReader::Outcome::tooLarge || size != entry->size)
    {
        bytes.clear();
        refusal = name + " has " + std::to_string (size) + " bytes, not the " + std::to_string (entry->size) + " it was built with";
        return false;
    }

    // The bytes checked are the bytes imported, whatever happens to the file.
    refusal = check (*entry, bytes);

    if (! refusal.empty())
    {
        bytes.clear();
        return false;
    }

    return true;
}
} // namespace ModelManifest
} // namespace OpenGL
