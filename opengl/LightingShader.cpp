/*
 * Builds the Phong program from two GLSL sources through ShaderProgram and looks each uniform up
 * once by name in the constructor. The setters push values through those cached handles and skip
 * any that were not found. A copy of the last model matrix is kept on the CPU, so a mesh can read
 * it, draw with its own transform composed onto it, and put it back. The program must be made
 * current with use() before the setters and the draw.
 */
#include "opengl/LightingShader.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstring>

namespace OpenGL
{
namespace
{
// Positions go to clip space through model, view and projection, while normals and fragment
// positions stay in world space for the lighting.
const char* const lightingVertexSource = R"(#version 330 core
layout (location = 0) in vec3 aPos;
layout (location = 1) in vec3 aNormal;
layout (location = 2) in vec2 aTexCoords;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform mat3 normalMatrix;

out vec3 Normal;
out vec3 FragPos;
out vec2 TexCoords;

void main()
{
    TexCoords = aTexCoords;
    Normal = normalMatrix * aNormal;
    FragPos = vec3 (model * vec4 (aPos, 1.0));
    gl_Position = projection * view * model * vec4 (aPos, 1.0);
}
)";

// Sums ambient, diffuse and specular terms. For example, with n·l = 0.5, a light diffuse of 1 and
// a material diffuse of 0.8, the diffuse term is 0.4. When useTexture is set, the first diffuse
// texture replaces the material's diffuse colour, and alpha is always 1.
const char* const lightingFragmentSource = R"(#version 330 core
struct Material
{
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float shininess;
};

struct Light
{
    vec3 position;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};

in vec3 Normal;
in vec3 FragPos;
in vec2 TexCoords;

uniform sampler2D texture_diffuse1;
uniform vec3 viewPos;
uniform bool useTexture;
uniform Material material;
uniform Light light;

out vec4 FragColor;

void main()
{
    vec3 ambient = light.ambient * material.ambient;

    vec3 n = normalize (Normal);
    vec3 l = normalize (light.position - FragPos);
    float diff = max (dot (n, l), 0.0);

    vec3 diffuseColour = material.diffuse;

    if (useTexture)
        diffuseColour = texture (texture_diffuse1, TexCoords).rgb;

    vec3 diffuse = light.diffuse * (diff * diffuseColour);

    vec3 v = normalize (viewPos - FragPos);
    vec3 r = reflect (-l, n);
    float spec = pow (max (dot (v, r), 0.0), material.shininess);
    vec3 specular = light.specular * (spec * material.specular);

    FragColor = vec4 (ambient + diffuse + specular, 1.0);
}
)";

// Both helpers skip a uniform that findUniform did not resolve, so a missing name turns its setter
// into a no-op.
void setVector (const std::unique_ptr<juce::OpenGLShaderProgram::Uniform>& uniform, const glm::vec3& v)
{
    if (uniform != nullptr)
        uniform->set (v.x, v.y, v.z);
}

void setMatrix (const std::unique_ptr<juce::OpenGLShaderProgram::Uniform>& uniform, const glm::mat4& m)
{
    // No transpose is asked for, because glm stores matrices column by column, as GL reads them.
    if (uniform != nullptr)
        uniform->setMatrix4 (glm::value_ptr (m), 1, juce::gl::GL_FALSE);
}
} // namespace

LightingShader::LightingShader (juce::OpenGLContext& context)
    : ShaderProgram (context, lightingVertexSource, lightingFragmentSource)
{
    // The names must match the GLSL above; members of the Material and Light structs are reached
    // as the struct name, a dot and the member.
    modelUniform = findUniform ("model");
    projectionUniform = findUniform ("projection");
    viewUniform = findUniform ("view");
    normalMatrixUniform = findUniform ("normalMatrix");
    lightPositionUniform = findUniform ("light.position");
    lightAmbientUniform = findUniform ("light.ambient");
    lightDiffuseUniform = findUniform ("light.diffuse");
    lightSpecularUniform = findUniform ("light.specular");
    materialAmbientUniform = findUniform ("material.ambient");
    materialDiffuseUniform = findUniform ("material.diffuse");
    materialSpecularUniform = findUniform ("material.specular");
    useTextureUniform = findUniform ("useTexture");
    viewPosUniform = findUniform ("viewPos");
    materialShininessUniform = findUniform ("material.shininess");
}

LightingShader::~LightingShader() = default;

void LightingShader::enableAttributes()
{
    auto* context = juce::OpenGLContext::getCurrentContext();

    if (context == nullptr)
        return;

    // Describes only location 0: three floats per vertex, tightly packed from the start of the
    // bound array buffer.
    context->extensions.glVertexAttribPointer (0, 3, juce::gl::GL_FLOAT, juce::gl::GL_FALSE, 3 * sizeof (float), nullptr);
    context->extensions.glEnableVertexAttribArray (0);
}

void LightingShader::disableAttributes()
{
    if (auto* context = juce::OpenGLContext::getCurrentContext())
        context->extensions.glDisableVertexAttribArray (0);
}

glm::mat3 LightingShader::computeNormalMatrix (const glm::mat4& model)
{
    // For a model that scales x by 2, the inverse scales x by 0.5 and so does its transpose, which
    // keeps normals perpendicular to stretched surfaces; the shader renormalises them.
    return glm::mat3 (glm::transpose (glm::inverse (model)));
}

void LightingShader::setModelMatrix (const glm::mat4& matrix)
{
    if (modelUniform != nullptr)
    {
        modelMatrix = matrix;
        setMatrix (modelUniform, modelMatrix);
    }

    if (normalMatrixUniform != nullptr)
    {
        // Uploaded together with the model matrix, so that lighting follows the same transform as
        // the geometry.
        const auto normalMatrix = computeNormalMatrix (modelMatrix);
        normalMatrixUniform->setMatrix3 (glm::value_ptr (normalMatrix), 1, juce::gl::GL_FALSE);
    }
}

void LightingShader::getModelMatrix (float* out, unsigned int byteCount)
{
    // Copies at most byteCount bytes of the 64-byte matrix, so a smaller buffer gets a truncated
    // column-major prefix.
    std::memcpy (out, glm::value_ptr (modelMatrix), juce::jmin ((size_t) byteCount, sizeof (modelMatrix)));
}

void LightingShader::setProjection (const glm::mat4& matrix)
{
    setMatrix (projectionUniform, matrix);
}
void LightingShader::setView (const glm::mat4& matrix)
{
    setMatrix (viewUniform, matrix);
}
void LightingShader::setLightPosition (const glm::vec3& position)
{
    setVector (lightPositionUniform, position);
}
void LightingShader::setLightAmbient (const glm::vec3& colour)
{
    setVector (lightAmbientUniform, colour);
}
void LightingShader::setLightDiffuse (const glm::vec3& colour)
{
    setVector (lightDiffuseUniform, colour);
}
void LightingShader::setLightSpecular (const glm::vec3& colour)
{
    setVector (lightSpecularUniform, colour);
}
void LightingShader::setMaterialAmbient (const glm::vec3& colour)
{
    setVector (materialAmbientUniform, colour);
}
void LightingShader::setMaterialDiffuse (const glm::vec3& colour)
{
    setVector (materialDiffuseUniform, colour);
}
void LightingShader::setMaterialSpecular (const glm::vec3& colour)
{
    setVector (materialSpecularUniform, colour);
}
void LightingShader::setViewPosition (const glm::vec3& position)
{
    setVector (viewPosUniform, position);
}

void LightingShader::setUseTexture (bool shouldUseTexture)
{
    // The GLSL bool is set as an int: 1 for true and 0 for false.
    if (useTextureUniform != nullptr)
        useTextureUniform->set ((GLint) (shouldUseTexture ? 1 : 0));
}

void LightingShader::setMaterialShininess (float shininess)
{
    if (materialShininessUniform != nullptr)
        materialShininessUniform->set ((GLfloat) shininess);
}

std::unique_ptr<ILightingShader> createLightingShader (juce::OpenGLContext& context)
{
    return std::make_unique<LightingShader> (context);
}

} // namespace OpenGL
