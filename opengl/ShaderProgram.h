#pragma once

#include "opengl/IShader.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>

namespace OpenGL
{

/** What the layer's shaders share: one program, compiled and linked when the
    shader is made, on a context that must be current. A program that does
    not link has no uniforms, so every setter of the shader is without effect.
*/
template <typename ShaderInterface>
class ShaderProgram : public ShaderInterface
{
public:
    void use() override { program.use(); }
    GLuint getProgramID() override { return program.getProgramID(); }

protected:
    using Uniform = juce::OpenGLShaderProgram::Uniform;

    ShaderProgram (juce::OpenGLContext& context, const char* vertexSource, const char* fragmentSource)
        : program (context)
    {
        // A failed stage shows up as a failed link, which is the one result
        // that decides whether the uniforms exist.
        program.addVertexShader (vertexSource);
        program.addFragmentShader (fragmentSource);
        linked = program.link();
    }

    /** The program's uniform of that name; none where the program did not link. */
    std::unique_ptr<Uniform> findUniform (const char* name)
    {
        return linked ? std::make_unique<Uniform> (program, name) : nullptr;
    }

private:
    juce::OpenGLShaderProgram program;
    bool linked = false;

    JUCE_DECLARE_NON_COPYABLE (ShaderProgram)
};

} // namespace OpenGL
