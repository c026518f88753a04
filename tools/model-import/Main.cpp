// The import helper: imports one model file, with the images its materials
// name, and writes the result to standard output in the form of ModelWire.
//     vdl_model_import <model file>
// The program that starts it sets its limits and reads the reply; nothing
// else is ever written to standard output.
#include <ModelImport.h>
#include <ModelWire.h>

#include <cstdio>
#include <new>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Under a sanitizer the address space cannot be limited (its shadow memory
// alone is larger), so the sanitizer's allocator holds the child to the same
// bound instead.
extern "C" const char* __asan_default_options()
{
    return "malloc_limit_mb=2048:hard_rss_limit_mb=2048:allocator_may_return_null=0";
}

extern "C" const char* __tsan_default_options()
{
    return "malloc_limit_mb=2048:hard_rss_limit_mb=2048";
}
#endif

namespace
{
constexpr int exitOutOfMemory = 3;
constexpr int exitFailed = 4;

bool writeAll (int fd, const std::string& bytes)
{
    size_t written = 0;

    while (written < bytes.size())
    {
        const auto n = write (fd, bytes.data() + written, bytes.size() - written);

        if (n <= 0)
            return false;

        written += (size_t) n;
    }

    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs ("usage: vdl_model_import <model file>\n", stderr);
        return 2;
    }

    // The reply keeps standard output to itself: whatever a library prints
    // goes to standard error instead.
    const auto reply = dup (1);

    if (reply < 0 || dup2 (2, 1) < 0)
        _exit (exitFailed);

    try
    {
        // The reply carries the pixels alone; the reader makes the levels.
        const auto result = OpenGL::ModelImport::importModel (argv[1], OpenGL::ModelImport::makePlainReader(), OpenGL::ModelImport::MipLevels::leaveOut);
        const auto bytes = OpenGL::ModelWire::encode (result);

        if (! writeAll (reply, bytes))
            _exit (exitFailed);
    }
    catch (const std::bad_alloc&)
    {
        _exit (exitOutOfMemory);
    }
    catch (...)
    {
        _exit (exitFailed);
    }

    close (reply);

    // Straight out: whatever the import left behind (assimp leaks a mesh of a
    // failed import) is the system's to reclaim.
    _exit (0);
}
