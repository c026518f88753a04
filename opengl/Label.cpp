/*
 * Keeps a label's text, colour, font, justification and scale behind one critical section, so that
 * setters and the render hook see consistent values. A setter that changes something marks the
 * image and texture stale, and setBounds rebuilds the quad and marks its geometry stale.
 * renderOpenGL then works those flags off in order: quad buffers, image, texture, draw. Closing a
 * context deletes its objects and sets the flags again, so the next context rebuilds them.
 */
#include "opengl/Label.h"

#include <cmath>

namespace OpenGL
{

Label::Label() = default;

Label::~Label() = default;

// Truncates toward zero: 100 x 20 at scale 1.5 gives 150 x 30, and 10 x 10 at 0.05 gives 0 x 0.
juce::Point<int> Label::scaledSize (int w, int h, float factor)
{
    return { (int) ((float) w * factor), (int) ((float) h * factor) };
}

// Doubles from 1 until it reaches n, so 150 gives 256, 128 stays 128, and any n of 1 or less gives
// 1.
int Label::nextPowerOfTwo (int n)
{
    auto power = 1;

    while (power < n)
        power <<= 1;

    return power;
}

void Label::setScale (float factor)
{
    const juce::ScopedLock sl (lock);

    // Also refuses a factor that is not a number.
    if (! (factor > 0.0f) || factor == scale)
        return;

    scale = factor;
    // A new scale needs an image of another size, so both the image and the texture made from it
    // are redone on the next render.
    textureDirty = true;
    imageDirty = true;
}

void Label::setText (const juce::String& newText)
{
    const juce::ScopedLock sl (lock);

    if (newText == text)
        return;

    text = newText;
    textureDirty = true;
    imageDirty = true;
}

void Label::setColour (juce::Colour newColour)
{
    const juce::ScopedLock sl (lock);

    if (newColour == colour)
        return;

    colour = newColour;
    textureDirty = true;
    imageDirty = true;
}

void Label::setVisible (bool shouldBeVisible)
{
    const juce::ScopedLock sl (lock);
    visible = shouldBeVisible;
}

void Label::setJustification (juce::Justification newJustification)
{
    const juce::ScopedLock sl (lock);

    if (newJustification == justification)
        return;

    justification = newJustification;
    textureDirty = true;
    imageDirty = true;
}

void Label::setFont (const juce::Font& newFont)
{
    const juce::ScopedLock sl (lock);

    if (newFont == font)
        return;

    font = newFont;
    textureDirty = true;
    imageDirty = true;
}

void Label::setSize (int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
}

void Label::setBounds (float x1, float y1, float x2, float y2)
{
    const juce::ScopedLock sl (lock);

    const auto position = [this] (int index)
    {
        return index < vertices.size() ? juce::Point<float> (vertices.getReference (index).x, vertices.getReference (index).y)
                                       : juce::Point<float>();
    };

    if (position (0) == juce::Point<float> (x1, y1) && position (2) == juce::Point<float> (x2, y2))
        return;

    // Example: a 100 x 20 label at scale 1.5 fills 150 x 30 of a 256 x 32 image, so right is 150 /
    // 256 and bottom is 1 - 30 / 32 = 0.0625; these bound the part of the texture that holds the
    // text.
    const auto size = scaledSize (width, height, scale);
    const auto right = (float) size.x / (float) nextPowerOfTwo (size.x);
    const auto bottom = 1.0f - (float) size.y / (float) nextPowerOfTwo (size.y);

    // The four corners are ordered for a triangle strip over indices 0 to 3, which yields two
    // triangles covering the rectangle.
    vertices.clearQuick();
    vertices.add (TexturedVertex { x1, y1, 1.0f, 0.0f, 1.0f },
                  TexturedVertex { x1, y2, 1.0f, 0.0f, bottom },
                  TexturedVertex { x2, y1, 1.0f, right, 1.0f },
                  TexturedVertex { x2, y2, 1.0f, right, bottom });

    geometryDirty = true;
}

void Label::updateImage()
{
    if (imageDirty)
    {
        // The flag is cleared even when drawImage leaves early for a zero size, so the old image
        // stays until something marks it stale again.
        imageDirty = false;
        drawImage();
    }
}

void Label::drawImage()
{
    if (width <= 0 || height <= 0)
        return;

    const auto size = scaledSize (width, height, scale);

    // The new image starts cleared to transparent, so only the text's pixels show; the font height
    // equals the scaled text height, and the text is fitted on one line.
    image = juce::Image (juce::Image::ARGB, nextPowerOfTwo (size.x), nextPowerOfTwo (size.y), true);

    juce::Graphics g (image);
    g.setColour (colour);
    g.setFont (font.withHeight ((float) size.y));
    g.drawFittedText (text, 0, 0, size.x, size.y, justification, 1, 0.0f);
}

void Label::renderOpenGL()
{
    const juce::ScopedLock sl (lock);

    auto* context = juce::OpenGLContext::getCurrentContext();

    if (shader == nullptr || ! visible || context == nullptr)
        return;

    using namespace juce::gl;
    auto& gl = context->extensions;

    if (vertexArray == none)
        gl.glGenVertexArrays (1, &vertexArray);

    gl.glBindVertexArray (vertexArray);

    if (geometryDirty)
    {
        geometryDirty = false;

        if (vertices.size() >= 2)
        {
            if (vertexBuffer == none)
                gl.glGenBuffers (1, &vertexBuffer);

            gl.glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
            gl.glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) ((size_t) vertices.size() * sizeof (TexturedVertex)),
                             vertices.getRawDataPointer(), GL_DYNAMIC_DRAW);

            if (! indices.isEmpty())
            {
                if (indexBuffer == none)
                    gl.glGenBuffers (1, &indexBuffer);

                gl.glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
                gl.glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) ((size_t) indices.size() * sizeof (GLuint)),
                                 indices.getRawDataPointer(), GL_DYNAMIC_DRAW);
            }

            // Called with the vertex array and the new vertex buffer bound, so the attribute
            // layout is stored in the vertex array and later renders only need to bind it.
            shader->enableAttributes();
        }
    }

    updateImage();

    if (textureDirty)
    {
        textureDirty = false;

        if (image.isValid())
            texture.loadImage (image);
    }

    // Without a quad in this context there is no index buffer to draw from,
    // and Mesa reads the indices from address 0 instead of refusing.
    if (indexBuffer == none || vertexBuffer == none)
    {
        gl.glBindVertexArray (0);
        return;
    }

    gl.glActiveTexture (GL_TEXTURE0);
    texture.bind();
    shader->setTextureUnit (0);
    shader->setReadTexture (true);

    // Four indices drawn as a strip make the quad's two triangles, read from the index buffer
    // recorded in the vertex array.
    glDrawElements (GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_INT, nullptr);

    // The shader is held through a shared pointer, so others may draw with it next and expect flat
    // colour.
    shader->setReadTexture (false);
    gl.glBindVertexArray (0);
}

void Label::newOpenGLContextCreated()
{
    const juce::ScopedLock sl (lock);

    if (image.isValid())
        textureDirty = true;
}

void Label::openGLContextClosing()
{
    const juce::ScopedLock sl (lock);

    // The texture and the GL objects are freed while the closing context is still current, because
    // GL names belong to one context.
    texture.release();

    if (auto* context = juce::OpenGLContext::getCurrentContext())
    {
        if (vertexArray != none)
            context->extensions.glDeleteVertexArrays (1, &vertexArray);

        for (auto* buffer : { &vertexBuffer, &indexBuffer })
            if (*buffer != none)
                context->extensions.glDeleteBuffers (1, buffer);
    }

    vertexArray = none;
    vertexBuffer = none;
    indexBuffer = none;

    // A later context starts without any of them: the quad and the texture
    // must be made there again, whether or not its owner tells the label
    // that the context was created.
    geometryDirty = ! vertices.isEmpty();
    textureDirty = image.isValid();
}

juce::Image Label::getImage() const
{
    const juce::ScopedLock sl (lock);
    return image;
}

juce::Array<TexturedVertex> Label::getVertices() const
{
    const juce::ScopedLock sl (lock);
    return vertices;
}

std::unique_ptr<Label> createLabel()
{
    return std::make_unique<Label>();
}

} // namespace OpenGL
