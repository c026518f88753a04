#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/** The one way this program reads a file from the disk: documents, part-model
    files and their textures alike.

    A name is no promise about what it names. Opening a FIFO for reading
    waits for a writer, for ever if none comes, and wakes a writer that
    waits; opening a device runs its driver, which may act on the open
    itself; a folder or a socket is no file at all. So the path is first
    looked at through a descriptor that opens nothing, and only a regular
    file is then opened: without waiting, without becoming a terminal's
    controlling process and without being passed to a child process. The
    opened descriptor must be that same regular file, so that nothing put in
    its place in between is read, and never more than the bound the caller
    sets is read.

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
