#pragma once

// Files that are not regular files, made for real: FIFOs, a listening
// socket, and a guard that keeps a read that waits on a FIFO from hanging
// the test.

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace NonRegularFiles
{
inline bool makeFifo (const std::string& path)
{
    return ::mkfifo (path.c_str(), 0600) == 0;
}

/** A Unix-domain socket bound to a path and listening, while it lives. */
class ListeningSocket
{
public:
    explicit ListeningSocket (const std::string& pathToBind)
        : path (pathToBind)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;

        if (path.size() >= sizeof (address.sun_path))
            return;

        std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
        fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (fd >= 0 && (::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0 || ::listen (fd, 1) != 0))
        {
            ::close (fd);
            fd = -1;
        }
    }

    ~ListeningSocket()
    {
        if (fd >= 0)
        {
            ::close (fd);
            ::unlink (path.c_str());
        }
    }

    ListeningSocket (const ListeningSocket&) = delete;
    ListeningSocket& operator= (const ListeningSocket&) = delete;

    bool isListening() const noexcept { return fd >= 0; }

private:
    std::string path;
    int fd = -1;
};

/** Holds a FIFO open for writing, with some bytes in it, as a program that
    feeds it would. */
class FifoWriter
{
public:
    FifoWriter (const std::string& fifo, const std::string& bytes)
    {
        // Read and write, so that the open does not wait for a reader.
        fd = ::open (fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);

        if (fd >= 0 && ::write (fd, bytes.data(), bytes.size()) != static_cast<ssize_t> (bytes.size()))
        {
            ::close (fd);
            fd = -1;
        }
    }

    ~FifoWriter() { close(); }

    /** Lets a reader that waits for more see the end. */
    void close()
    {
        if (fd >= 0)
            ::close (fd);

        fd = -1;
    }

    FifoWriter (const FifoWriter&) = delete;
    FifoWriter& operator= (const FifoWriter&) = delete;

    bool isOpen() const noexcept { return fd >= 0; }

private:
    int fd = -1;
};

/** Lets a call that waits in a FIFO's open or read go on: a writer comes
    and goes. */
inline void releaseFifo (const std::string& fifo)
{
    const auto writer = ::open (fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

    if (writer >= 0)
        ::close (writer);
}

/** Runs the call on a thread of its own. Should it still be running after
    the timeout, the release is done again and again until the call has
    returned, and the answer is false: the test fails instead of hanging. */
template <typename Call, typename Release>
bool returnsWithoutWaiting (Call&& call, Release&& release, std::chrono::milliseconds timeout = std::chrono::seconds (10))
{
    auto done = std::async (std::launch::async, std::forward<Call> (call));

    if (done.wait_for (timeout) == std::future_status::ready)
    {
        done.get();
        return true;
    }

    while (done.wait_for (std::chrono::milliseconds (50)) != std::future_status::ready)
        release();

    done.get();
    return false;
}

template <typename Call>
bool returnsWithoutWaiting (Call&& call, const std::string& fifo)
{
    return returnsWithoutWaiting (std::forward<Call> (call), [&fifo]
                                  { releaseFifo (fifo); });
}
} // namespace NonRegularFiles
