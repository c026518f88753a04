#pragma once

namespace OpenGL
{

/** The vertex of paths and labels, laid out as the basic shader reads it:
    position, then texture coordinate, 20 bytes without gaps. Flat geometry
    lies at z = 1 unless a z is given.
*/
struct TexturedVertex
{
    TexturedVertex() = default;
    TexturedVertex (float xIn, float yIn)
        : x (xIn)
        , y (yIn)
        , z (1.0f)
    {
    }
    TexturedVertex (float xIn, float yIn, float zIn)
        : x (xIn)
        , y (yIn)
        , z (zIn)
    {
    }
    TexturedVertex (float xIn, float yIn, float uIn, float vIn)
        : x (xIn)
        , y (yIn)
        , z (1.0f)
        , u (uIn)
        , v (vIn)
    {
    }
    TexturedVertex (float xIn, float yIn, float zIn, float uIn, float vIn)
        : x (xIn)
        , y (yIn)
        , z (zIn)
        , u (uIn)
        , v (vIn)
    {
    }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

static_assert (sizeof (TexturedVertex) == 20, "the shaders read five packed floats");

} // namespace OpenGL
