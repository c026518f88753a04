#pragma once

#include "renderers/IMarkRenderers.h"

#include "opengl/Path.h"

#include <memory>

/** A dark cyan disc of radius 1.5 inches with two white quarters. */
class CenterOfGravityRenderer final : public ICenterOfGravityRenderer
{
public:
    CenterOfGravityRenderer();
    ~CenterOfGravityRenderer() override;

    void newOpenGLContextCreated() override;

    /** The disc, then the quarters over it. */
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void releaseGLBuffers() override {}

private:
    std::unique_ptr<OpenGL::IPath> quarterPath;
    std::unique_ptr<OpenGL::IPath> discPath;
    float radius = 1.5f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CenterOfGravityRenderer)
};

/** An arrow built from a unit shaft and a head, turned and stretched by the
    model matrix to the vector it shows.
*/
class VectorRenderer final : public IVectorRenderer
{
public:
    VectorRenderer();
    ~VectorRenderer() override;

    void newOpenGLContextCreated() override;

    /** Draws nothing while the direction is zero. */
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void releaseGLBuffers() override {}

    void setLengthScale (float newScale) override;
    void setColour (juce::Colour colour) override;
    void setArrowHead (float length, float width) override;
    void setWidth (float width) override;
    void setMagnitude (float magnitude) override;
    void setDirection (const glm::vec3& direction) override;
    void setVector (const glm::vec3& vector) override;
    void renderVector (const glm::vec3& vector) override;

private:
    struct Tip
    {
        float x, y;
    };

    Tip tip { 0.0f, -1.0f };
    glm::vec3 referenceDirection { 0.0f, -1.0f, 0.0f };
    std::unique_ptr<OpenGL::IPath> shaftPath;
    std::unique_ptr<OpenGL::IPath> headPath;
    glm::vec3 direction { 0.0f, -1.0f, 0.0f };
    float shaftWidth = 1.0f;
    float headLength = 1.0f;
    float headWidth = 2.0f;
    float magnitude = 1.0f;
    float lengthScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VectorRenderer)
};

std::unique_ptr<ICenterOfGravityRenderer> createCenterOfGravityRenderer();
std::unique_ptr<IVectorRenderer> createVectorRenderer();
