/*
 * Shaders here stand in for the OpenGL interfaces without any OpenGL behind them. They count use()
 * calls, append every model matrix they are given to modelMatrices and hand the last one back
 * through getModelMatrix. Tests give a recording shader to a renderer, draw, and compare the
 * recorded list with one built from the placement helpers T, Rz, Ry and S. Those helpers compose
 * on the right, so each later step acts in the frame left by the earlier ones. nearlyEqual
 * compares the results within a tolerance rather than exactly.
 */
#pragma once

#include "opengl/IShader.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace RendererTesting
{

/** Keeps every model matrix it is handed, in order, and gives the last one
    back as the current one; no OpenGL behind it.
*/
template <typename ShaderInterface>
class RecordingShader : public ShaderInterface
{
public:
    // The initial matrix stands as the current one until a matrix is set, so a test can hand a
    // renderer a caller's matrix that getModelMatrix reports back.
    explicit RecordingShader (const glm::mat4& initial = glm::mat4 (1.0f))
        : current (initial)
    {
    }

    void use() override { ++uses; }
    GLuint getProgramID() override { return 0; }
    void enableAttributes() override {}
    void disableAttributes() override {}

    // Each call both replaces the current matrix and is appended, so the list keeps the full
    // order, repeats included.
    void setModelMatrix (const glm::mat4& matrix) override
    {
        current = matrix;
        modelMatrices.push_back (matrix);
    }

    // Copies at most byteCount bytes of the column-major current matrix; a shorter buffer gets
    // only its leading floats, and the rest of a longer one is left untouched.
    void getModelMatrix (float* out, unsigned int byteCount) override
    {
        std::memcpy (out, glm::value_ptr (current), std::min<size_t> (byteCount, sizeof (current)));
    }

    void setProjection (const glm::mat4&) override {}

    // Public so tests can read the sequence and the current matrix directly after drawing.
    std::vector<glm::mat4> modelMatrices;
    glm::mat4 current;
    int uses = 0;
};

// Only the recording behaviour matters here, so the basic shader's colour and texture settings are
// discarded.
class RecordingBasicShader final : public RecordingShader<OpenGL::IBasicShader>
{
public:
    using RecordingShader::RecordingShader;

    void setColour (const juce::Colour&) override {}
    void setReadTexture (bool) override {}
    void setTextureUnit (int) override {}
};

// Every lighting, material and view setting is discarded; only model matrices and use() calls are
// recorded.
class RecordingLightingShader final : public RecordingShader<OpenGL::ILightingShader>
{
public:
    using RecordingShader::RecordingShader;

    void setView (const glm::mat4&) override {}
    void setLightPosition (const glm::vec3&) override {}
    void setLightAmbient (const glm::vec3&) override {}
    void setLightDiffuse (const glm::vec3&) override {}
    void setLightSpecular (const glm::vec3&) override {}
    void setMaterialAmbient (const glm::vec3&) override {}
    void setMaterialDiffuse (const glm::vec3&) override {}
    void setMaterialSpecular (const glm::vec3&) override {}
    void setUseTexture (bool) override {}
    void setViewPosition (const glm::vec3&) override {}
    void setMaterialShininess (float) override {}
};

//==============================================================================
// Placements written out the way the drawings are described: each step
// applied on the right of what came before.
inline glm::mat4 T (float x, float y, float z)
{
    return glm::translate (glm::mat4 (1.0f), { x, y, z });
}
inline glm::mat4 T (const glm::vec3& v)
{
    return glm::translate (glm::mat4 (1.0f), v);
}
inline glm::mat4 Rz (float degrees)
{
    // The factor turns degrees into the radians glm::rotate expects; Rz (90) turns the x axis onto
    // y.
    return glm::rotate (glm::mat4 (1.0f), degrees * 0.017453292f, { 0.0f, 0.0f, 1.0f });
}
inline glm::mat4 Ry (float degrees)
{
    return glm::rotate (glm::mat4 (1.0f), degrees * 0.017453292f, { 0.0f, 1.0f, 0.0f });
}
inline glm::mat4 S()
{
    // The same factor on all three axes, so it scales uniformly and never changes directions.
    return glm::scale (glm::mat4 (1.0f), glm::vec3 (39.3701f));
}

inline glm::vec3 apply (const glm::mat4& m, const glm::vec3& point)
{
    // Uses w = 1 so the translation applies, then drops w without dividing, which holds for the
    // affine matrices built here.
    return glm::vec3 (m * glm::vec4 (point, 1.0f));
}

inline bool nearlyEqual (const glm::mat4& a, const glm::mat4& b, float tolerance = 1.0e-3f)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs (a[c][r] - b[c][r]) > tolerance)
                return false;

    return true;
}

inline bool nearlyEqual (const glm::vec3& a, const glm::vec3& b, float tolerance = 1.0e-3f)
{
    // Each component is checked on its own against the tolerance, not the distance between the
    // points.
    return glm::all (glm::lessThanEqual (glm::abs (a - b), glm::vec3 (tolerance)));
}

} // namespace RendererTesting
