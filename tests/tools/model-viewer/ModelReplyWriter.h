#pragma once

// Writes an import helper's reply byte by byte, as a helper taken over by a
// hostile file could: any count, any length, whatever follows.

#include "opengl/partmodels/ModelData.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

/** A triangle of three vertices, untextured. */
inline OpenGL::Mesh triangleMesh()
{
    OpenGL::Mesh mesh;
    mesh.vertices.resize (3);
    mesh.vertices[1].position = { 1.0f, 0.0f, 0.0f };
    mesh.vertices[2].position = { 0.0f, 1.0f, 0.0f };
    mesh.indices = { 0, 1, 2 };
    mesh.diffuse = { 0.5f, 0.5f, 0.5f };
    return mesh;
}

/** A helper's reply that names one texture with long names many times over. */
inline std::string repeatedTextureReply (std::size_t typeBytes, std::size_t pathBytes, std::uint32_t references, std::uint32_t vertices = 0)
{
    ModelReplyWriter w;
    w.begin();
    w.lines (0);
    w.lines (0);
    w.string ("models");
    w.number<std::uint32_t> (1);
    w.string (typeBytes == 0 ? std::string ("texture_diffuse") : std::string (typeBytes, 't'));
    w.string (std::string (pathBytes, 'p'));
    w.emptyImage();
    w.number<std::uint32_t> (1);
    w.number (vertices);
    w.bytes.append (vertices * sizeof (OpenGL::Vertex), '\0');
    w.number<std::uint32_t> (0);
    w.number<std::uint32_t> (references);

    for (std::uint32_t i = 0; i < references; ++i)
        w.number<std::uint32_t> (0);

    w.material();
    w.end();
    return std::move (w.bytes);
}

/** Runs the job in a copy of this process whose address space is capped, and
    gives the copy's wait status: it exits with what the job returns, 10 when
    the cap cannot be set and 13 when the job throws. Nothing of the test
    framework runs on in the copy.
*/
inline int waitStatusUnderAddressSpaceCap (std::uint64_t capBytes, const std::function<int()>& job)
{
    const auto child = fork();

    if (child < 0)
        return -1;

    if (child == 0)
    {
        struct rlimit cap
        {
        };
        cap.rlim_cur = cap.rlim_max = (rlim_t) capBytes;

        if (setrlimit (RLIMIT_AS, &cap) != 0)
            _exit (10);

        try
        {
            _exit (job());
        }
        catch (...)
        {
            _exit (13);
        }
    }

    int status = 0;
    return waitpid (child, &status, 0) == child ? status : -1;
}
