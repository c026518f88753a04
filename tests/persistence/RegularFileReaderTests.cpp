/*
 * Tests RegularFileReader::read, which fills a byte string only when a path names a regular file
 * within a size bound and otherwise reports an Outcome, optionally with the size. It also tests
 * describe, which turns an Outcome into a message naming the path. Each test gets a fresh folder
 * from mkdtemp, removed again in TearDown. Special files come from NonRegularFiles helpers, and
 * each read of one runs under a check that it returns without waiting.
 */
#include "tests/support/NonRegularFiles.h"

#include "persistence/RegularFileReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace
{
using RegularFileReader::Outcome;

class RegularFileReaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "regular-file-reader-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the name of the created
        // folder.
        ASSERT_NE (::mkdtemp (pattern.data()), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        // Removes the folder with everything the test left in it, FIFOs and sockets included.
        const auto command = "rm -rf '" + folder + "'";
        EXPECT_EQ (std::system (command.c_str()), 0);
    }

    std::string path (const std::string& name) const { return folder + "/" + name; }

    std::string write (const std::string& name, const std::string& bytes) const
    {
        // The temporary ofstream closes at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream (path (name), std::ios::binary) << bytes;
        return path (name);
    }

    std::string folder;
};

TEST_F (RegularFileReaderTest, ARegularFileIsReadWholeAndItsSizeTold)
{
    // The length is given explicitly so the embedded NUL and the tail after it belong to the
    // content; a read stopping at the NUL would fail the comparison.
    const std::string content ("<VDL version=\"1\"/>\n\0tail", 24);
    std::string bytes;
    // Preset to 99 so the test can see that read really wrote the size.
    std::uint64_t size = 99;

    EXPECT_EQ (RegularFileReader::read (write ("a.vdl", content), 1024, bytes, &size), Outcome::read);
    EXPECT_EQ (bytes, content);
    EXPECT_EQ (size, content.size());

    EXPECT_EQ (RegularFileReader::read (write ("empty.vdl", {}), 1024, bytes, &size), Outcome::read);
    EXPECT_EQ (bytes, "");
    EXPECT_EQ (size, 0u);

    // A symbolic link to a regular file is followed and read like the file itself.
    ASSERT_EQ (::symlink (path ("a.vdl").c_str(), path ("link.vdl").c_str()), 0);
    EXPECT_EQ (RegularFileReader::read (path ("link.vdl"), 1024, bytes), Outcome::read);
    EXPECT_EQ (bytes, content);
}

TEST_F (RegularFileReaderTest, TheBoundIsReadAndOneByteMoreIsRefused)
{
    const std::string atBound (4096 * 20 + 7, 'x');
    std::string bytes;
    std::uint64_t size = 0;

    EXPECT_EQ (RegularFileReader::read (write ("at.vdl", atBound), atBound.size(), bytes), Outcome::read);
    EXPECT_EQ (bytes, atBound);

    EXPECT_EQ (RegularFileReader::read (write ("over.vdl", atBound + "y"), atBound.size(), bytes, &size), Outcome::tooLarge);
    EXPECT_TRUE (bytes.empty());
    // On tooLarge the size is still reported, here the bound plus one, while bytes stay empty.
    EXPECT_EQ (size, atBound.size() + 1);

    // With a bound of 0 any non-empty file is too large, but an empty file's size of 0 meets the
    // bound and is read.
    EXPECT_EQ (RegularFileReader::read (path ("at.vdl"), 0, bytes), Outcome::tooLarge);
    EXPECT_EQ (RegularFileReader::read (write ("none.vdl", {}), 0, bytes), Outcome::read);
}

TEST_F (RegularFileReaderTest, WhatIsNotThereIsMissing)
{
    write ("file", "x");
    std::string bytes = "left over";

    // A missing file, a path that runs through a regular file as if it were a folder, and the
    // empty path all count as missing; the left-over bytes are cleared each time.
    for (const auto& missing : { path ("missing.vdl"), path ("file/below.vdl"), std::string() })
    {
        EXPECT_EQ (RegularFileReader::read (missing, 1024, bytes), Outcome::missing) << missing;
        EXPECT_TRUE (bytes.empty());
    }
}

TEST_F (RegularFileReaderTest, FifosDevicesFoldersAndSocketsAreRefusedWithoutWaiting)
{
    ASSERT_TRUE (NonRegularFiles::makeFifo (path ("fifo.vdl")));
    ASSERT_TRUE (NonRegularFiles::makeFifo (path ("fed.vdl")));
    // fed.vdl gets a writer with content, so it must be refused even when there is something to
    // read.
    NonRegularFiles::FifoWriter writer (path ("fed.vdl"), "<VDL version=\"1\"/>");
    ASSERT_TRUE (writer.isOpen());

    const NonRegularFiles::ListeningSocket socket (path ("socket.vdl"));
    ASSERT_TRUE (socket.isListening());

    ASSERT_EQ (::mkdir (path ("folder.vdl").c_str(), 0700), 0);
    // A link to a FIFO is judged by its target, unlike the link to a regular file, which was read.
    ASSERT_EQ (::symlink (path ("fifo.vdl").c_str(), path ("link-to-fifo.vdl").c_str()), 0);

    for (const auto& special : { path ("fifo.vdl"), path ("fed.vdl"), path ("socket.vdl"), path ("folder.vdl"),
                                 path ("link-to-fifo.vdl"),
                                 // A terminal is a device too, whether or not this process has one.
                                 std::string ("/dev/null"), std::string ("/dev/zero"), std::string ("/dev/tty") })
    {
        std::string bytes = "left over";
        std::uint64_t size = 99;
        auto outcome = Outcome::read;
        // Alongside the read, returnsWithoutWaiting gets a lambda that closes the writer and
        // releases the path.
        EXPECT_TRUE (NonRegularFiles::returnsWithoutWaiting ([&]
                                                             { outcome = RegularFileReader::read (special, 1024, bytes, &size); },
                                                             [&]
                                                             { writer.close();
                                                            NonRegularFiles::releaseFifo (special); }))
            << special << " was waited for";

        // Every kind yields notARegularFile, clears bytes and reports a size of 0 instead of
        // leaving 99.
        EXPECT_EQ (outcome, Outcome::notARegularFile) << special;
        EXPECT_TRUE (bytes.empty()) << special;
        EXPECT_EQ (size, 0u) << special;
    }
}

// A FIFO is refused without being opened: a program waiting to write into
// it is not woken, as it would be by a reader (and a device's driver is
// not run).
TEST_F (RegularFileReaderTest, AFifoIsRefusedWithoutBeingOpened)
{
    const auto fifo = path ("fifo.vdl");
    ASSERT_TRUE (NonRegularFiles::makeFifo (fifo));

    std::atomic<bool> writerOpened { false };
    std::thread writer ([&]
                        {
                            // Opening a FIFO for writing blocks until a reader opens it, so
                            // writerOpened turns true only once some reader has come.
                            const auto fd = ::open (fifo.c_str(), O_WRONLY | O_CLOEXEC);
                            writerOpened = true;

                            if (fd >= 0)
                                ::close (fd); });

    // The writer waits in its open by now.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));

    std::string bytes;
    EXPECT_EQ (RegularFileReader::read (fifo, 1024, bytes), Outcome::notARegularFile);
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    // Had read opened the FIFO, the writer's open would have returned during this second wait.
    EXPECT_FALSE (writerOpened.load()) << "the FIFO was opened for reading";

    // Lets the writer go.
    while (! writerOpened.load())
    {
        // Non-blocking read opens are repeated until the writer's open returns, so join cannot
        // hang.
        const auto reader = ::open (fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

        if (reader >= 0)
            ::close (reader);
    }

    writer.join();
}

TEST_F (RegularFileReaderTest, EachRefusalNamesThePath)
{
    // The bound of 16 appears in the tooLarge message, and read maps to the empty string.
    const std::pair<Outcome, const char*> reasons[] = {
        { Outcome::missing, "No such file: /a/b.vdl" },
        { Outcome::notARegularFile, "Not a regular file: /a/b.vdl" },
        { Outcome::tooLarge, "File is larger than 16 bytes: /a/b.vdl" },
        { Outcome::unreadable, "Unable to read file \"/a/b.vdl\"." },
        { Outcome::read, "" },
    };

    for (const auto& [outcome, reason] : reasons)
        EXPECT_EQ (RegularFileReader::describe (outcome, "/a/b.vdl", 16), reason);
}
} // namespace
