#pragma once

#include "opengl/ILabel.h"
#include "opengl/TexturedVertex.h"

#include <memory>

namespace OpenGL
{

/** A label whose text is drawn into an image with power-of-two sides and
    shown through the part of its texture that holds the text.
*/
class Label final : public ILabel
{
public:
    Label();
    ~Label() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void setScale (float factor) override;
    void releaseGLBuffers() override {}

    void setText (const juce::String& newText) override;
    void setColour (juce::Colour newColour) override;
    void setVisible (bool shouldBeVisible) override;
    void setJustification (juce::Justification newJustification) override;
    void setFont (const juce::Font& newFont) override;
    void setSize (int newWidth, int newHeight) override;
    void setBounds (float x1, float y1, float x2, float y2) override;
    void updateImage() override;

    juce::Image getImage() const;
    juce::Array<TexturedVertex> getVertices() const;

    /** The text area in image pixels: the size at scale 1 times the scale,
        truncated.
    */
    static juce::Point<int> scaledSize (int width, int height, float scale);

    /** The smallest power of two that is at least n (n >= 1). */
    static int nextPowerOfTwo (int n);

private:
    static constexpr GLuint none = 0xFFFFFFFF;

    void drawImage();

    juce::CriticalSection lock;
    juce::Image image;
    juce::OpenGLTexture texture;
    juce::Colour colour { 0x00000000 };
    juce::String text;
    bool visible = true;
    juce::Justification justification { juce::Justification::centred };
    juce::Font font;
    bool geometryDirty = false;
    bool textureDirty = false;
    bool imageDirty = false;
    int width = 0;
    int height = 0;
    GLuint vertexArray = none;
    GLuint vertexBuffer = none;
    GLuint indexBuffer = none;
    juce::Array<TexturedVertex> vertices;
    juce::Array<GLuint> indices { 0, 1, 2, 3 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Label)
};

/** A new label owned by the caller. */
std::unique_ptr<Label> createLabel();

} // namespace OpenGL
