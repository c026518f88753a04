/*
 * Counts the heap bytes that the calling thread allocates and releases while an
 * AllocationCounting::Scope lives, in thread-local counters of bytes held now, their peak and the
 * running total. Under AddressSanitizer, the sanitizer's malloc and free hooks feed the counters,
 * and a freed block's size is asked of the allocator. Otherwise, the global new and delete forms
 * below are replaced, and each reads the size back from a header in front of its block. A Scope's
 * constructor zeroes the counters and switches counting on, its getters read them, and its
 * destructor switches counting off.
 */
#include "tests/tools/model-viewer/AllocationCounting.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VDL_COUNT_WITH_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VDL_COUNT_WITH_SANITIZER_HOOKS 1
#endif
#endif

#if VDL_COUNT_WITH_SANITIZER_HOOKS
// Declared here: not every compiler ships the header that declares them.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*malloc_hook) (const volatile void*, std::size_t), void (*free_hook) (const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size (const volatile void* pointer);
#endif

namespace
{
struct Counts
{
    bool active = false;
    // Bytes allocated minus bytes released since the scope began. It drops below zero when the
    // thread frees a block it allocated before the scope, so peak measures growth beyond the
    // starting point.
    long long held = 0;
    long long peak = 0;
    long long allocated = 0;
};

// Each thread has its own set, so allocations made on other threads never reach a Scope.
thread_local Counts counts;

void noteAllocation (std::size_t size) noexcept
{
    if (! counts.active)
        return;

    // For example, allocating 100 bytes, freeing them and then allocating 40 leaves held at 40,
    // peak at 100 and allocated at 140.
    counts.held += (long long) size;
    counts.allocated += (long long) size;

    if (counts.held > counts.peak)
        counts.peak = counts.held;
}

void noteRelease (std::size_t size) noexcept
{
    if (counts.active)
        counts.held -= (long long) size;
}

#if VDL_COUNT_WITH_SANITIZER_HOOKS
// The sanitizer's allocator serves every allocation; its hooks see them all,
// with the sizes asked for.
void mallocHook (const volatile void*, std::size_t size)
{
    noteAllocation (size);
}

void freeHook (const volatile void* pointer)
{
    // Checking active first skips the size lookup when not counting; a null pointer has no block
    // to measure.
    if (counts.active && pointer != nullptr)
        noteRelease (__sanitizer_get_allocated_size (pointer));
}

// Initialising this namespace-scope constant installs the hooks during static initialisation,
// before any Scope can begin.
[[maybe_unused]] const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (mallocHook, freeHook) != 0;
#endif
} // namespace

#if ! VDL_COUNT_WITH_SANITIZER_HOOKS
// Each block carries the size asked for in front of it, so that a release
// takes off exactly what its allocation added.
namespace
{
// A header of the strictest fundamental alignment keeps the pointer handed out as aligned as
// malloc's own. Where that alignment is 16, a 24-byte request takes 40 bytes from malloc.
constexpr std::size_t headerBytes = alignof (std::max_align_t);

void* allocate (std::size_t size) noexcept
{
    auto* block = static_cast<unsigned char*> (std::malloc (size + headerBytes));

    if (block == nullptr)
        return nullptr;

    *reinterpret_cast<std::size_t*> (block) = size;
    noteAllocation (size);
    return block + headerBytes;
}

void release (void* pointer) noexcept
{
    if (pointer == nullptr)
        return;

    auto* block = static_cast<unsigned char*> (pointer) - headerBytes;
    noteRelease (*reinterpret_cast<std::size_t*> (block));
    std::free (block);
}

void* allocateOrThrow (std::size_t size)
{
    // A request of zero bytes is served as one byte so that new still returns a distinct non-null
    // pointer; the counters then record one byte.
    if (auto* pointer = allocate (size == 0 ? 1 : size))
        return pointer;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocateOrThrow (size);
}

void* operator new[] (std::size_t size)
{
    return allocateOrThrow (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size == 0 ? 1 : size);
}

void operator delete (void* pointer) noexcept
{
    release (pointer);
}

void operator delete[] (void* pointer) noexcept
{
    release (pointer);
}

// The size the caller passes goes unused; the header holds the size that was counted.
void operator delete (void* pointer, std::size_t) noexcept
{
    release (pointer);
}

void operator delete[] (void* pointer, std::size_t) noexcept
{
    release (pointer);
}

void operator delete (void* pointer, const std::nothrow_t&) noexcept
{
    release (pointer);
}

void operator delete[] (void* pointer, const std::nothrow_t&) noexcept
{
    release (pointer);
}
#endif

namespace AllocationCounting
{
Scope::Scope() noexcept
{
    // Resetting everything, peak included, is why scopes must not nest: an inner scope would wipe
    // the outer one's counts, and its destructor would stop counting for both.
    counts = {};
    counts.active = true;
}

Scope::~Scope()
{
    counts.active = false;
}

std::size_t Scope::getPeakBytes() const noexcept
{
    // peak starts at zero and only rises, so the cast never sees a negative value.
    return (std::size_t) counts.peak;
}

std::size_t Scope::getAllocatedBytes() const noexcept
{
    return (std::size_t) counts.allocated;
}
} // namespace AllocationCounting
