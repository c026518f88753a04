#pragma once

#include <juce_opengl/juce_opengl.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

/** Small pieces shared by the renderers' drawing code. */
namespace RendererHelpers
{
/** The part models are in metres, the array in inches. */
constexpr float inchesPerMetre = 39.3701f;

constexpr float degreesToRadians = 0.017453292f;

inline glm::mat4 translate (const glm::mat4& m, const glm::vec3& offset)
{
    return glm::translate (m, offset);
}

inline glm::mat4 rotateZ (const glm::mat4& m, float degrees)
{
    return glm::rotate (m, degrees * degreesToRadians, glm::vec3 (0.0f, 0.0f, 1.0f));
}

inline glm::mat4 rotateY (const glm::mat4& m, float degrees)
{
    return glm::rotate (m, degrees * degreesToRadians, glm::vec3 (0.0f, 1.0f, 0.0f));
}

inline glm::mat4 toInches (const glm::mat4& m)
{
    return glm::scale (m, glm::vec3 (inchesPerMetre));
}

template <typename Shader>
glm::mat4 getModelMatrix (Shader& shader)
{
    glm::mat4 matrix (1.0f);
    shader.getModelMatrix (glm::value_ptr (matrix), (unsigned int) sizeof (matrix));
    return matrix;
}

/** Turns the depth test and face culling on for a part's drawing and puts
    back what it found. Without a current context there is no state to keep
    (and the GL entry points may not even be loaded yet).
*/
class ScopedPartState
{
public:
    ScopedPartState()
        : active (juce::OpenGLContext::getCurrentContext() != nullptr)
    {
        using namespace juce::gl;

        if (! active)
            return;

        depthTestWasEnabled = glIsEnabled (GL_DEPTH_TEST) != GL_FALSE;
        glEnable (GL_DEPTH_TEST);
        cullFaceWasEnabled = glIsEnabled (GL_CULL_FACE) != GL_FALSE;
        glEnable (GL_CULL_FACE);
    }

    ~ScopedPartState()
    {
        using namespace juce::gl;

        if (! active)
            return;

        if (! cullFaceWasEnabled)
            glDisable (GL_CULL_FACE);

        if (! depthTestWasEnabled)
            glDisable (GL_DEPTH_TEST);
    }

private:
    const bool active;
    bool depthTestWasEnabled = false;
    bool cullFaceWasEnabled = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedPartState)
};
} // namespace RendererHelpers
