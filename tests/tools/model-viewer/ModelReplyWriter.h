#pragma once

// Writes an import helper's reply byte by byte, as a helper taken over by a
// hostile file could: any count, any length, whatever follows.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

struct ModelReplyWriter
{
    template <typename T>
    void number (T value)
    {
        static_assert (std::is_arithmetic_v<T>);
        char raw[sizeof (T)];
        std::memcpy (raw, &value, sizeof (T));
        bytes.append (raw, sizeof (T));
    }

    void string (const std::string& s)
    {
        number ((std::uint32_t) s.size());
        bytes += s;
    }

    void begin()
    {
        bytes.append ("VDLMODEL", 8);
        number<std::uint32_t> (1);
    }

    void lines (std::uint32_t count) { number (count); }

    /** Width, height, channels and a pixel count of none. */
    void emptyImage()
    {
        number<std::int32_t> (0);
        number<std::int32_t> (0);
        number<std::int32_t> (0);
        number<std::uint64_t> (0);
    }

    /** Three colours, the shininess and an identity transform. */
    void material()
    {
        for (int i = 0; i < 10; ++i)
            number (0.5f);

        for (int i = 0; i < 16; ++i)
            number (i % 5 == 0 ? 1.0f : 0.0f);
    }

    void end() { bytes.append ("END.", 4); }

    std::string bytes;
};
