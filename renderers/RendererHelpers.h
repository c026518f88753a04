#pragma once

#include "opengl/ScopedGLState.h"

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

/** The state a part is drawn with, the depth test and face culling on, for
    the scope; what was there before comes back after.
*/
class ScopedPartState
{
public:
    ScopedPartState()
    {
        state.enable (juce::gl::GL_DEPTH_TEST).enable (juce::gl::GL_CULL_FACE);
    }

private:
    OpenGL::ScopedGLState state;

    JUCE_DECLARE_NON_COPYABLE (ScopedPartState)
};
} // namespace RendererHelpers
