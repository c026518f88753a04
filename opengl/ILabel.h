#pragma once

#include "opengl/IRenderer.h"
#include "opengl/IShader.h"

#include <juce_graphics/juce_graphics.h>

namespace OpenGL
{

/** One line of text drawn as a texture on a quad in the world of a view,
    with the basic shader. Its image follows the renderer scale, so that the
    text stays sharp as the view zooms.
*/
class ILabel : public IRenderer<IBasicShader>
{
public:
    virtual void setText (const juce::String& text) = 0;
    virtual void setColour (juce::Colour colour) = 0;
    virtual void setVisible (bool shouldBeVisible) = 0;
    virtual void setJustification (juce::Justification justification) = 0;
    virtual void setFont (const juce::Font& font) = 0;

    /** The text area in pixels at scale 1. Takes no lock: the owner calls it
        under its component's lock, and the new size shows once the image is
        drawn and the bounds are set again.
    */
    virtual void setSize (int width, int height) = 0;

    /** (x1, y1) is where the top-left of the text goes, (x2, y2) the opposite corner. */
    virtual void setBounds (float x1, float y1, float x2, float y2) = 0;

    /** Draws the text image now if it changed; takes no lock, like setSize. */
    virtual void updateImage() = 0;
};

} // namespace OpenGL
