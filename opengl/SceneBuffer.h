#pragma once

#include "opengl/ScopedGLState.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>

namespace OpenGL
{

/** The kept picture of a component's scene, drawn into a multisampled frame
    buffer with as many samples as a multisampled window, so that edges come
    out as smooth as when drawn straight into one.

    The frame that drew the scene resolves it into a plain texture, each
    pixel the mean of its samples, as a multisampled window shows it, and
    copies that into the viewport pixel for pixel, without blending; every
    later frame only copies it again. So a change costs its own frame and
    leaves nothing to the next one, and a caret blink costs a copy. Where no
    multisampling can be had the scene is drawn into the plain texture
    itself. Made, used and released on the render thread with the context
    current.
*/
class SceneBuffer final
{
public:
    static constexpr int minimumSamples = 4;

    explicit SceneBuffer (juce::OpenGLContext& contextToUse);
    ~SceneBuffer();

    bool hasPicture (int w, int h) const noexcept;

    /** Calls drawScene with the frame buffer current, of the given size, its
        viewport and scissor box over all of it and the scissor test on, and
        makes the frame's target current again after; false when the buffer
        cannot be made, and drawScene is not called. The samples are read only
        when the picture is first shown, so that the software driver
        rasterises one view's scene while the next view's is being submitted.
    */
    template <typename DrawScene>
    bool record (int w, int h, DrawScene&& drawScene)
    {
        ScopedGLState state;
        state.keepFramebuffers().enable (juce::gl::GL_SCISSOR_TEST);

        if (! begin (w, h))
            return false;

        drawScene();
        picture = samples > 0 ? Picture::drawn : Picture::resolved;
        return true;
    }

    /** Resolves the samples of a scene just drawn into the picture; true
        when there were any to resolve. A host resolves every child's before
        it draws into its own target, so that the driver finishes the scenes
        while it is still being given the rest of the frame.
    */
    bool resolve();

    /** Shows the picture in the viewport of the current target; true when
        its samples were resolved for it.
    */
    bool draw (juce::Rectangle<int> viewport);

private:
    /** What the buffers hold: nothing to show yet, a scene whose samples
        are still to be resolved, or the picture that every frame copies.
    */
    enum class Picture
    {
        none,
        drawn,
        resolved
    };

    bool begin (int w, int h);
    void drawQuad (juce::OpenGLShaderProgram&, GLenum target, GLuint texture, juce::Rectangle<int> viewport);
    void resolveIntoPicture();
    bool ensureSize (int w, int h);
    bool ensurePrograms();
    void releaseBuffers();

    juce::OpenGLContext& context;
    std::unique_ptr<juce::OpenGLShaderProgram> copyProgram, resolveProgram;
    GLuint multisampleBuffer = 0, multisampleTexture = 0, depth = 0, pictureBuffer = 0, pictureTexture = 0, vertexArray = 0;
    int width = 0, height = 0, samples = 0, resolveSamples = -1;
    Picture picture = Picture::none;

    JUCE_DECLARE_NON_COPYABLE (SceneBuffer)
};

} // namespace OpenGL
