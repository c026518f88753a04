#include "persistence/RegularFileReader.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFileReader
{
namespace
{
/** Closes the descriptor however the read ends. */
class Descriptor
{
public:
    explicit Descriptor (int fileDescriptor) noexcept
        : fd (fileDescriptor)
    {
    }

    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }

    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    int get() const noexcept { return fd; }

private:
    const int fd;
};

int openRetrying (const std::string& path, int flags) noexcept
{
    for (;;)
    {
        const auto fd = ::open (path.c_str(), flags);

        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

bool isSameFile (const struct stat& a, const struct stat& b) noexcept
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Outcome outcomeOfFailedOpen (int error) noexcept
{
    switch (error)
    {
        case ENOENT:
        case ENOTDIR:
            return Outcome::missing;

        // What opening a socket gives, and a device without its driver.
        case ENXIO:
        case ENODEV:
        case EISDIR:
            return Outcome::notARegularFile;

        default:
            return Outcome::unreadable;
    }
}
} // namespace

Outcome read (const std::string& path, std::size_t maximumBytes, std::string& bytes, std::uint64_t* sizeOnDisk)
{
    bytes.clear();

    if (sizeOnDisk != nullptr)
        *sizeOnDisk = 0;

    if (path.empty())
        return Outcome::missing;

    // First only looked at: a descriptor for the path alone opens no device
    // and no FIFO, so their drivers and writers never learn of it.
    struct stat named = {};

    {
        const Descriptor located (openRetrying (path, O_PATH | O_CLOEXEC));

        if (located.get() < 0)
            return outcomeOfFailedOpen (errno);

        if (::fstat (located.get(), &named) != 0)
            return Outcome::unreadable;
    }

    if (! S_ISREG (named.st_mode))
        return Outcome::notARegularFile;

    // Then opened, without waiting should something else have been put in
    // its place meanwhile, and what was opened is the file that is read.
    const Descriptor file (openRetrying (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));

    if (file.get() < 0)
        return outcomeOfFailedOpen (errno);

    struct stat status = {};

    if (::fstat (file.get(), &status) != 0)
        return Outcome::unreadable;

    if (! S_ISREG (status.st_mode) || ! isSameFile (named, status))
        return Outcome::notARegularFile;

    const auto size = static_cast<std::uint64_t> (std::max<off_t> (status.st_size, 0));

    if (sizeOnDisk != nullptr)
        *sizeOnDisk = size;

    if (size > maximumBytes)
        return Outcome::tooLarge;

    // Sized by what the file said, then read until its end: a file that grew
    // meanwhile is caught by the bound, one that shrank simply ends sooner.
    bytes.reserve (static_cast<std::size_t> (size));
    char buffer[64 * 1024];

    for (;;)
    {
        // One byte past the bound at most, which is enough to tell that
        // there is more.
        const auto room = maximumBytes - bytes.size();
        const auto wanted = room < sizeof (buffer) ? room + 1 : sizeof (buffer);
        const auto n = ::read (file.get(), buffer, wanted);

        if (n < 0)
        {
            if (errno == EINTR)
                continue;

            bytes.clear();
            bytes.shrink_to_fit();
            return Outcome::unreadable;
        }

        if (n == 0)
            return Outcome::read;

        bytes.append (buffer, static_cast<std::size_t> (n));

        if (bytes.size() > maximumBytes)
        {
            bytes.clear();
            bytes.shrink_to_fit();
            return Outcome::tooLarge;
        }
    }
}

std::string describe (Outcome outcome, const std::string& path, std::size_t maximumBytes)
{
    switch (outcome)
    {
        case Outcome::read:
            return {};

        case Outcome::missing:
            return "No such file: " + path;

        case Outcome::notARegularFile:
            return "Not a regular file: " + path;

        case Outcome::tooLarge:
            return "File is larger than " + std::to_string (maximumBytes) + " bytes: " + path;

        case Outcome::unreadable:
            break;
    }

    return "Unable to read file \"" + path + "\".";
}
} // namespace RegularFileReader
