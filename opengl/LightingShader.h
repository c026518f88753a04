#pragma once

#include "opengl/ShaderProgram.h"

#include <memory>

namespace OpenGL
{

/** The lighting shader: ambient, diffuse and specular light of one point
    light on a material or a diffuse texture.
*/
class LightingShader final : public ShaderProgram<ILightingShader>
{
public:
    /** On the current context; see ShaderProgram. */
    explicit LightingShader (juce::OpenGLContext& context);
    ~LightingShader() override;

    void enableAttributes() override;
    void disableAttributes() override;

    void setModelMatrix (const glm::mat4& matrix) override;
    void getModelMatrix (float* out, unsigned int byteCount) override;
    void setProjection (const glm::mat4& matrix) override;
    void setView (const glm::mat4& matrix) override;
    void setLightPosition (const glm::vec3& position) override;
    void setLightAmbient (const glm::vec3& colour) override;
    void setLightDiffuse (const glm::vec3& colour) override;
    void setLightSpecular (const glm::vec3& colour) override;
    void setMaterialAmbient (const glm::vec3& colour) override;
    void setMaterialDiffuse (const glm::vec3& colour) override;
    void setMaterialSpecular (const glm::vec3& colour) override;
    void setUseTexture (bool shouldUseTexture) override;
    void setViewPosition (const glm::vec3& position) override;
    void setMaterialShininess (float shininess) override;

    /** The matrix that turns the model's normals: the upper-left 3 x 3 block
        of the transposed inverse of the model matrix.
    */
    static glm::mat3 computeNormalMatrix (const glm::mat4& model);

private:
    std::unique_ptr<Uniform> modelUniform;
    glm::mat4 modelMatrix { 1.0f };
    std::unique_ptr<Uniform> projectionUniform;
    std::unique_ptr<Uniform> viewUniform;
    std::unique_ptr<Uniform> normalMatrixUniform;
    std::unique_ptr<Uniform> lightPositionUniform;
    std::unique_ptr<Uniform> lightAmbientUniform;
    std::unique_ptr<Uniform> lightDiffuseUniform;
    std::unique_ptr<Uniform> lightSpecularUniform;
    std::unique_ptr<Uniform> materialAmbientUniform;
    std::unique_ptr<Uniform> materialDiffuseUniform;
    std::unique_ptr<Uniform> materialSpecularUniform;
    std::unique_ptr<Uniform> materialShininessUniform;
    std::unique_ptr<Uniform> viewPosUniform;
    std::unique_ptr<Uniform> useTextureUniform;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LightingShader)
};

/** A new lighting shader on the given (current) context, owned by the caller. */
std::unique_ptr<ILightingShader> createLightingShader (juce::OpenGLContext& context);

} // namespace OpenGL
