#pragma once

// Counts the heap bytes that one thread holds while a piece of code runs,
// for bounds on what a reader allocates. Linking AllocationCounting.cpp
// replaces the global allocation functions (or, under AddressSanitizer,
// hooks its allocator), so only test and fuzzing executables link it.

#include <cstddef>

namespace AllocationCounting
{
/** Counts the allocations of the calling thread while it lives; not nested. */
class Scope final
{
public:
    Scope() noexcept;
    ~Scope();

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    /** Most bytes held at once since the scope began, beyond what was held before. */
    std::size_t getPeakBytes() const noexcept;

    /** Bytes allocated since the scope began, whether freed again or not. */
    std::size_t getAllocatedBytes() const noexcept;
};
} // namespace AllocationCounting
