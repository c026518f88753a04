/*
 * Builds a shader program from two embedded GLSL 3.30 sources. The vertex stage places each vertex
 * by projection times model matrix, and the fragment stage outputs either one flat colour or a
 * texture sample, as the readTexture uniform chooses. The constructor looks up the five uniforms
 * by name, and each setter does nothing when its uniform was not found. Vertices are interleaved
 * as five floats, three of position and then two of texture coordinate, and enableAttributes
 * describes that layout for the array buffer bound at the time of the call. The last model matrix
 * sent is kept so it can be read back.
 */
#include "opengl/BasicShader.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstring>

namespace OpenGL
{
namespace
{
const char* const basicVertexSource = R"(#version 330 core
layout (location = 0) in vec3 position;
layout (location = 1) in vec2 textureCoordinateIn;

uniform mat4 modelMatrix;
uniform mat4 projection;

out vec2 textureCoordinateOut;

void main()
{
    textureCoordinateOut = textureCoordinateIn;
    gl_Position = projection * modelMatrix * vec4 (position, 1.0);
}
)";

const char* const basicFragmentSource = R"(#version 330 core
in vec2 textureCoordinateOut;

uniform vec4 color;
uniform sampler2D textureIn;
uniform bool readTexture;

out vec4 FragColor;

void main()
{
    if (readTexture)
        FragColor = texture (textureIn, textureCoordinateOut);
    else
        FragColor = color;
}
)";

// 5 floats of 4 bytes give 20 bytes per vertex.
constexpr GLsizei vertexStride = 5 * sizeof (float);
} // namespace

BasicShader::BasicShader (juce::OpenGLContext& context)
    : ShaderProgram (context, basicVertexSource, basicFragmentSource)
{
    // The setters test each of these for null, so a uniform that cannot be found turns its setter
    // into a no-op.
    colorUniform = findUniform ("color");
    modelMatrixUniform = findUniform ("modelMatrix");
    projectionUniform = findUniform ("projection");
    readTextureUniform = findUniform ("readTexture");
    textureInUniform = findUniform ("textureIn");
}

BasicShader::~BasicShader() = default;

void BasicShader::enableAttributes()
{
    auto* context = juce::OpenGLContext::getCurrentContext();

    // Without a current context, as off the render thread, nothing is set up.
    if (context == nullptr)
        return;

    auto& gl = context->extensions;
    const auto position = (GLuint) positionLocation;
    const auto textureCoordinate = (GLuint) textureCoordinateLocation;

    gl.glVertexAttribPointer (position, 3, juce::gl::GL_FLOAT, juce::gl::GL_FALSE, vertexStride, nullptr);
    gl.glEnableVertexAttribArray (position);
    // The texture coordinate starts 3 floats, or 12 bytes, into each vertex.
    gl.glVertexAttribPointer (textureCoordinate, 2, juce::gl::GL_FLOAT, juce::gl::GL_FALSE, vertexStride,
                              reinterpret_cast<const void*> (3 * sizeof (float)));
    gl.glEnableVertexAttribArray (textureCoordinate);
}

void BasicShader::disableAttributes()
{
    auto* context = juce::OpenGLContext::getCurrentContext();

    if (context == nullptr)
        return;

    context->extensions.glDisableVertexAttribArray ((GLuint) positionLocation);
    context->extensions.glDisableVertexAttribArray ((GLuint) textureCoordinateLocation);
}

// Channels 0 to 255 become 0 to 1: for example, (255, 128, 0, 255) is sent as (1.0, 0.502, 0.0,
// 1.0).
void BasicShader::setColour (const juce::Colour& colour)
{
    // Straight, not premultiplied: the alpha goes to the blender untouched.
    if (colorUniform != nullptr)
        colorUniform->set ((GLfloat) (colour.getRed() / 255.0),
                           (GLfloat) (colour.getGreen() / 255.0),
                           (GLfloat) (colour.getBlue() / 255.0),
                           (GLfloat) (colour.getAlpha() / 255.0));
}

void BasicShader::setModelMatrix (const glm::mat4& matrix)
{
    if (modelMatrixUniform == nullptr)
        return;

    // Stored only when the uniform exists, so getModelMatrix returns the last matrix that was
    // actually sent.
    modelMatrix = matrix;
    modelMatrixUniform->setMatrix4 (glm::value_ptr (modelMatrix), 1, juce::gl::GL_FALSE);
}

void BasicShader::getModelMatrix (float* out, unsigned int byteCount)
{
    // Copies at most the 64 bytes of the 16 column-major floats; a smaller byteCount, such as 32,
    // gives only the first two columns.
    std::memcpy (out, glm::value_ptr (modelMatrix), juce::jmin ((size_t) byteCount, sizeof (modelMatrix)));
}

void BasicShader::setProjection (const glm::mat4& matrix)
{
    if (projectionUniform != nullptr)
        projectionUniform->setMatrix4 (glm::value_ptr (matrix), 1, juce::gl::GL_FALSE);
}

void BasicShader::setReadTexture (bool shouldReadTexture)
{
    if (readTextureUniform != nullptr)
        readTextureUniform->set ((GLint) (shouldReadTexture ? 1 : 0));
}

void BasicShader::setTextureUnit (int unit)
{
    // The sampler reads the texture bound to this unit number, not a texture object name.
    if (textureInUniform != nullptr)
        textureInUniform->set ((GLint) unit);
}

std::unique_ptr<IBasicShader> createBasicShader (juce::OpenGLContext& context)
{
    return std::make_unique<BasicShader> (context);
}

} // namespace OpenGL
