#pragma once

#include "opengl/ShaderProgram.h"

#include <memory>

namespace OpenGL
{

/** The basic shader: position and texture coordinate in, one colour or one
    texture out. There is no view matrix; callers fold their view into the
    model matrix.
*/
class BasicShader final : public ShaderProgram<IBasicShader>
{
public:
    /** On the current context; see ShaderProgram. */
    explicit BasicShader (juce::OpenGLContext& context);
    ~BasicShader() override;

    void enableAttributes() override;
    void disableAttributes() override;

    void setColour (const juce::Colour& colour) override;
    void setModelMatrix (const glm::mat4& matrix) override;
    void getModelMatrix (float* out, unsigned int byteCount) override;
    void setProjection (const glm::mat4& matrix) override;
    void setReadTexture (bool shouldReadTexture) override;
    void setTextureUnit (int unit) override;

private:
    int positionLocation = 0;
    int textureCoordinateLocation = 1;
    std::unique_ptr<Uniform> colorUniform;
    std::unique_ptr<Uniform> modelMatrixUniform;
    glm::mat4 modelMatrix { 1.0f };
    std::unique_ptr<Uniform> projectionUniform;
    std::unique_ptr<Uniform> readTextureUniform;
    std::unique_ptr<Uniform> textureInUniform;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicShader)
};

/** A new basic shader on the given (current) context, owned by the caller. */
std::unique_ptr<IBasicShader> createBasicShader (juce::OpenGLContext& context);

} // namespace OpenGL
