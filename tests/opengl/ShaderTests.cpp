/*
 * Makes a BasicShader and a LightingShader in the context of a shown host, checks that both
 * programs link, and reads back by name each uniform their setters wrote. All GL work happens in a
 * frame callback on the render thread. The values are gathered into UniformValues and compared on
 * the test thread after the window closes. A second test reads both shaders' model matrices before
 * any are set, and a third checks the static normal-matrix helper without a context.
 */
#include "tests/support/OpenGLTestWindow.h"

#include "opengl/BasicShader.h"
#include "opengl/LightingShader.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <map>

using namespace OpenGLTesting;

namespace
{
// Integers start at -1 so a value never read differs from a real 0 or 1.
struct UniformValues
{
    bool basicLinked = false;
    bool lightingLinked = false;
    std::vector<float> colour;
    GLint readTexture = -1;
    GLint textureIn = -1;
    std::vector<float> basicModelMatrix;
    std::vector<float> lightingModelMatrix;
    std::vector<float> normalMatrix;
    std::map<std::string, std::vector<float>> lightingVectors;
    float shininess = 0.0f;
    GLint useTexture = -1;
};

bool isLinked (GLuint program)
{
    GLint status = 0;
    juce::gl::glGetProgramiv (program, juce::gl::GL_LINK_STATUS, &status);
    return status == juce::gl::GL_TRUE;
}

// Prefilled with -99 so entries the query leaves unwritten stand out. glGetUniformfv writes the
// whole uniform, so count must cover its full size: 4 for a vec4, 9 for a mat3, 16 for a mat4.
std::vector<float> readFloats (GLuint program, const char* name, size_t count)
{
    std::vector<float> values (count, -99.0f);
    juce::gl::glGetUniformfv (program, juce::gl::glGetUniformLocation (program, name), values.data());
    return values;
}

GLint readInt (GLuint program, const char* name)
{
    GLint value = -1;
    juce::gl::glGetUniformiv (program, juce::gl::glGetUniformLocation (program, name), &value);
    return value;
}

// glm stores a mat4 as 16 contiguous column-major floats, the same order GL returns a mat4 uniform
// in.
std::vector<float> asVector (const glm::mat4& m)
{
    const auto* p = &m[0][0];
    return { p, p + 16 };
}
} // namespace

TEST (Shaders, LinkOnMesaAndHoldWhatTheirSettersSet)
{
    TestHost host;
    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, 64, 64));

    UniformValues values;

    ASSERT_TRUE (host.runAfterNextFrame ([&values]
                                         {
        auto& context = *juce::OpenGLContext::getCurrentContext();

        OpenGL::BasicShader basic (context);
        values.basicLinked = isLinked (basic.getProgramID());
        basic.use();
        basic.setColour (juce::Colour (0xff008b8b));
        basic.setReadTexture (true);
        basic.setTextureUnit (3);
        basic.setModelMatrix (glm::translate (glm::mat4 (1.0f), { 1.0f, 2.0f, 3.0f }));

        const auto basicProgram = basic.getProgramID();
        values.colour = readFloats (basicProgram, "color", 4);
        values.readTexture = readInt (basicProgram, "readTexture");
        values.textureIn = readInt (basicProgram, "textureIn");
        values.basicModelMatrix = readFloats (basicProgram, "modelMatrix", 16);

        OpenGL::LightingShader lighting (context);
        values.lightingLinked = isLinked (lighting.getProgramID());
        lighting.use();
        lighting.setModelMatrix (glm::scale (glm::mat4 (1.0f), { 2.0f, 1.0f, 1.0f }));
        lighting.setLightPosition ({ 1.0f, 2.0f, 3.0f });
        lighting.setLightAmbient ({ 0.1f, 0.2f, 0.3f });
        lighting.setLightDiffuse ({ 0.4f, 0.5f, 0.6f });
        lighting.setLightSpecular ({ 0.7f, 0.8f, 0.9f });
        lighting.setMaterialAmbient ({ 1.1f, 1.2f, 1.3f });
        lighting.setMaterialDiffuse ({ 1.4f, 1.5f, 1.6f });
        lighting.setMaterialSpecular ({ 1.7f, 1.8f, 1.9f });
        lighting.setViewPosition ({ 2.1f, 2.2f, 2.3f });
        lighting.setMaterialShininess (32.0f);
        lighting.setUseTexture (true);

        const auto lightingProgram = lighting.getProgramID();
        values.lightingModelMatrix = readFloats (lightingProgram, "model", 16);
        values.normalMatrix = readFloats (lightingProgram, "normalMatrix", 9);

        for (const auto* name : { "light.position", "light.ambient", "light.diffuse", "light.specular",
                                  "material.ambient", "material.diffuse", "material.specular", "viewPos" })
            values.lightingVectors[name] = readFloats (lightingProgram, name, 3);

        values.shininess = readFloats (lightingProgram, "material.shininess", 1)[0];
        values.useTexture = readInt (lightingProgram, "useTexture"); }));

    closeWindow (host);

    EXPECT_TRUE (values.basicLinked);
    EXPECT_TRUE (values.lightingLinked);

    ASSERT_EQ (values.colour.size(), 4u);
    // 0x8b is 139, and 139/255 ≈ 0.5451 for green and blue; red 0x00 gives 0 and alpha 0xff gives
    // 1.
    EXPECT_FLOAT_EQ (values.colour[0], 0.0f);
    EXPECT_NEAR (values.colour[1], 0.5451f, 1e-4f);
    EXPECT_NEAR (values.colour[2], 0.5451f, 1e-4f);
    EXPECT_FLOAT_EQ (values.colour[3], 1.0f);
    // The bool setter is read back as the int 1.
    EXPECT_EQ (values.readTexture, 1);
    EXPECT_EQ (values.textureIn, 3);
    EXPECT_EQ (values.basicModelMatrix, asVector (glm::translate (glm::mat4 (1.0f), { 1.0f, 2.0f, 3.0f })));

    EXPECT_EQ (values.lightingModelMatrix, asVector (glm::scale (glm::mat4 (1.0f), { 2.0f, 1.0f, 1.0f })));
    // The inverse transpose of the 3 by 3 part of scale (2,1,1) is diag(0.5, 1, 1), stored column
    // by column.
    EXPECT_EQ (values.normalMatrix, (std::vector<float> { 0.5f, 0, 0, 0, 1, 0, 0, 0, 1 }));

    const std::map<std::string, std::vector<float>> expected {
        { "light.position", { 1.0f, 2.0f, 3.0f } },
        { "light.ambient", { 0.1f, 0.2f, 0.3f } },
        { "light.diffuse", { 0.4f, 0.5f, 0.6f } },
        { "light.specular", { 0.7f, 0.8f, 0.9f } },
        { "material.ambient", { 1.1f, 1.2f, 1.3f } },
        { "material.diffuse", { 1.4f, 1.5f, 1.6f } },
        { "material.specular", { 1.7f, 1.8f, 1.9f } },
        { "viewPos", { 2.1f, 2.2f, 2.3f } },
    };
    EXPECT_EQ (values.lightingVectors, expected);
    EXPECT_FLOAT_EQ (values.shininess, 32.0f);
    EXPECT_EQ (values.useTexture, 1);
}

TEST (Shaders, ReportTheIdentityAsModelMatrixUntilOneIsSet)
{
    TestHost host;
    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, 64, 64));

    // Each buffer holds the 16 floats of a mat4.
    std::vector<float> basicBefore (16), lightingBefore (16);

    ASSERT_TRUE (host.runAfterNextFrame ([&]
                                         {
        auto& context = *juce::OpenGLContext::getCurrentContext();
        OpenGL::BasicShader basic (context);
        OpenGL::LightingShader lighting (context);
        basic.getModelMatrix (basicBefore.data(), 64);
        lighting.getModelMatrix (lightingBefore.data(), 64); }));

    closeWindow (host);

    EXPECT_EQ (basicBefore, asVector (glm::mat4 (1.0f)));
    EXPECT_EQ (lightingBefore, asVector (glm::mat4 (1.0f)));
}

// For a pure scale the inverse transpose inverts each factor, 2 becoming 0.5. A rotation is
// orthogonal, so its inverse transpose is itself, and the normal matrix must match the rotation's
// upper 3 by 3 within rounding.
TEST (NormalMatrix, UndoesScalingAndKeepsRotation)
{
    const auto halved = OpenGL::LightingShader::computeNormalMatrix (glm::scale (glm::mat4 (1.0f), { 2.0f, 1.0f, 1.0f }));
    EXPECT_EQ (halved, glm::mat3 (glm::vec3 { 0.5f, 0, 0 }, glm::vec3 { 0, 1, 0 }, glm::vec3 { 0, 0, 1 }));

    const auto rotation = glm::rotate (glm::mat4 (1.0f), 0.7f, glm::normalize (glm::vec3 { 1.0f, 2.0f, 3.0f }));
    const auto normal = OpenGL::LightingShader::computeNormalMatrix (rotation);

    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR (normal[column][row], rotation[column][row], 1e-6f);
}
