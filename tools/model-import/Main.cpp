// The import helper: imports one model file, with the images its materials
// name, and writes the result to standard output in the form of ModelWire.
//     vdl_model_import <model file>
// The program that starts it sets its limits and reads the reply; nothing
// else is ever written to standard output.
#include "opengl/partmodels/ModelImport.h"
#include "tools/model-viewer/ModelWire.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
/** The sanitizer's options that hold the helper to its memory, written out
    when compiled: the sanitizer reads them before any constructor runs.
*/
struct SanitizerOptions
{
    constexpr explicit SanitizerOptions (const char* tail)
    {
        for (const auto* limit : { "malloc_limit_mb=", ":hard_rss_limit_mb=" })
        {
            append (limit);
            appendNumber (OpenGL::ModelWire::helperMemoryMegabytes);
        }

        append (tail);
    }

    constexpr void append (const char* s)
    {
        while (*s != 0)
            text[length++] = *s++;
    }

    constexpr void appendNumber (std::uint64_t n)
    {
        char digits[20] {};
        int count = 0;

        do
        {
            digits[count++] = (char) ('0' + n % 10);
            n /= 10;
        } while (n != 0);

        while (count > 0)
            text[length++] = digits[--count];
    }

    char text[128] {};
    std::size_t length = 0;
};

// Under a sanitizer the address space cannot be limited (its shadow memory
// alone is larger), so the sanitizer's allocator holds the child to the same
// bound instead.
constexpr SanitizerOptions addressSanitizerOptions { ":allocator_may_return_null=0" };
constexpr SanitizerOptions threadSanitizerOptions { "" };
#endif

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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" const char* __asan_default_options()
{
    return addressSanitizerOptions.text;
}

extern "C" const char* __tsan_default_options()
{
    return threadSanitizerOptions.text;
}
#endif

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
        _exit (OpenGL::ModelWire::helperFailed);

    try
    {
        // The reply carries the pixels alone; the reader makes the levels.
        const auto result = OpenGL::ModelImport::importModel (argv[1], OpenGL::ModelImport::makePlainReader(), OpenGL::ModelImport::MipLevels::leaveOut);
        const auto bytes = OpenGL::ModelWire::encode (result);

        if (! writeAll (reply, bytes))
            _exit (OpenGL::ModelWire::helperFailed);
    }
    catch (const std::bad_alloc&)
    {
        _exit (OpenGL::ModelWire::helperOutOfMemory);
    }
    catch (...)
    {
        _exit (OpenGL::ModelWire::helperFailed);
    }

    close (reply);

    // Straight out: whatever the import left behind (assimp leaks a mesh of a
    // failed import) is the system's to reclaim.
    _exit (0);
}
