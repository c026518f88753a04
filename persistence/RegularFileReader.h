#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/** The one way this program reads a file from the disk: documents, part-model
    files and their textures alike.

    A name is no promise about what it names. Opening a FIFO for reading
    waits for a writer, for ever if none comes; a device may never end or
    may answer the open itself; a folder or a socket is no file at all. So
    the file is opened without waiting (and without becoming a terminal's
    controlling process, and without being passed to a child process), the
    opened descriptor is asked what it is, so that nothing can be put in its
    place between the check and the read, and only a regular file is read,
    never more than the bound the caller sets.

    Free of the framework and of everything else: the import helper reads its
    files with it too.
*/
namespace RegularFileReader
{
enum class Outcome
{
    read,
    missing,
    notARegularFile,
    tooLarge,
    unreadable
};

/** Reads the whole file into the bytes when it is a regular file of at most
    maximumBytes. On any other outcome the bytes are left empty. A file that
    grows past the bound while it is read counts as too large. When given,
    sizeOnDisk receives the size that the opened file reported (0 when it
    was not opened or is not a regular file). */
Outcome read (const std::string& path, std::size_t maximumBytes, std::string& bytes, std::uint64_t* sizeOnDisk = nullptr);

/** A short reason for a refusal, naming the path. */
std::string describe (Outcome outcome, const std::string& path, std::size_t maximumBytes);
} // namespace RegularFileReader
