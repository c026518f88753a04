#pragma once

#include <juce_opengl/juce_opengl.h>

#include <glm/glm.hpp>

namespace OpenGL
{

/** What the two shader programs of the views share.

    A shader belongs to the context that was current when it was made, and is
    used and destroyed on that context's render thread only.
*/
class IShader
{
public:
    virtual ~IShader() = default;

    /** Makes the program current; the setters below need that first. */
    virtual void use() = 0;
    virtual GLuint getProgramID() = 0;

    /** Describes the shader's vertex layout in the bound vertex buffer (and
        so in the bound vertex array). Does nothing without a current context.
    */
    virtual void enableAttributes() = 0;
    virtual void disableAttributes() = 0;
};

/** Flat-coloured or textured geometry in the plane of a view. */
class IBasicShader : public IShader
{
public:
    virtual void setColour (const juce::Colour& colour) = 0;
    virtual void setModelMatrix (const glm::mat4& matrix) = 0;
    virtual void getModelMatrix (float* out, unsigned int byteCount) = 0;
    virtual void setProjection (const glm::mat4& matrix) = 0;
    virtual void setReadTexture (bool shouldReadTexture) = 0;
    virtual void setTextureUnit (int unit) = 0;
};

/** Phong-lit part models. */
class ILightingShader : public IShader
{
public:
    /** Also uploads the normal matrix that belongs to the model matrix. */
    virtual void setModelMatrix (const glm::mat4& matrix) = 0;
    virtual void getModelMatrix (float* out, unsigned int byteCount) = 0;
    virtual void setProjection (const glm::mat4& matrix) = 0;
    virtual void setView (const glm::mat4& matrix) = 0;
    virtual void setLightPosition (const glm::vec3& position) = 0;
    virtual void setLightAmbient (const glm::vec3& colour) = 0;
    virtual void setLightDiffuse (const glm::vec3& colour) = 0;
    virtual void setLightSpecular (const glm::vec3& colour) = 0;
    virtual void setMaterialAmbient (const glm::vec3& colour) = 0;
    virtual void setMaterialDiffuse (const glm::vec3& colour) = 0;
    virtual void setMaterialSpecular (const glm::vec3& colour) = 0;
    virtual void setUseTexture (bool shouldUseTexture) = 0;
    virtual void setViewPosition (const glm::vec3& position) = 0;
    virtual void setMaterialShininess (float shininess) = 0;
};

} // namespace OpenGL
