// The framework runs child processes of its own behind the program's back
// (the desktop's theme and scale are read from gsettings whenever the
// displays are looked at again) on the message thread, while other threads
// open and close files: the log, the part models, the import helper's pipe.
// Reading a child's output must close only the child's pipe, or a file
// another thread was given meanwhile loses its descriptor.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Opens its own file, checks that the descriptor still refers to that file
    and closes it, over and over, counting every descriptor that was closed
    or replaced by someone else while it held it. */
class DescriptorHolder
{
public:
    explicit DescriptorHolder (const juce::File& fileToHold)
        : path (fileToHold.getFullPathName().toStdString())
    {
        struct stat info
        {
        };

        if (stat (path.c_str(), &info) == 0)
            inode = info.st_ino;
    }

    void run (const std::atomic<bool>& stop)
    {
        while (! stop.load())
        {
            const auto fd = open (path.c_str(), O_RDONLY | O_CLOEXEC);

            if (fd < 0)
                continue;

            ++held;

            if (! stillMine (fd) || close (fd) != 0)
                ++lost;
        }
    }

    ino_t inode = 0;
    std::atomic<int> held { 0 }, lost { 0 };

private:
    bool stillMine (int fd) const
    {
        struct stat info
        {
        };

        return fstat (fd, &info) == 0 && info.st_ino == inode;
    }

    std::string path;
};
} // namespace

TEST (ChildProcessDescriptors, ReadingAChildsOutputNeverClosesADescriptorAnotherThreadWasGiven)
{
    const auto folder = juce::File::createTempFile ("descriptors");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    constexpr int holderCount = 3;
    std::vector<std::unique_ptr<DescriptorHolder>> holders;

    for (int i = 0; i < holderCount; ++i)
    {
        const auto file = folder.getChildFile ("held-" + juce::String (i));
        ASSERT_TRUE (file.replaceWithText ("held"));
        holders.push_back (std::make_unique<DescriptorHolder> (file));
        ASSERT_NE (holders.back()->inode, ino_t {});
    }

    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;

    for (auto& holder : holders)
        threads.emplace_back ([&stop, h = holder.get()]
                              { h->run (stop); });

    const auto lostSoFar = [&holders]
    {
        int lost = 0;

        for (auto& holder : holders)
            lost += holder->lost.load();

        return lost;
    };

    // Measured with the framework's double close: the first lost descriptor
    // came within the first twenty children or so; this is ten times that,
    // and stops at the first.
    constexpr int children = 200;
    int run = 0, read = 0;

    for (; run < children && lostSoFar() == 0; ++run)
    {
        juce::ChildProcess child;

        if (! child.start ("/bin/echo theme", juce::ChildProcess::wantStdOut))
            continue;

        if (child.readAllProcessOutput().trim() == "theme")
            ++read;

        child.waitForProcessToFinish (10000);
    }

    stop = true;

    for (auto& thread : threads)
        thread.join();

    int held = 0;

    for (auto& holder : holders)
        held += holder->held.load();

    EXPECT_EQ (lostSoFar(), 0) << "after " << run << " children, of " << held << " descriptors held";
    EXPECT_EQ (read, run);
    EXPECT_GT (held, 0);

    folder.deleteRecursively();
}
