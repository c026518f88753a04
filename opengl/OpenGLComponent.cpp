#include "OpenGLComponent.h"

#include "LightingShader.h"
#include "OpenGLErrors.h"

#include <glm/gtc/matrix_transform.hpp>

#include <limits>
#include <utility>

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
class OpenGLComponent::SceneBuffer
{
public:
    static constexpr int minimumSamples = 4;

    explicit SceneBuffer (juce::OpenGLContext& contextToUse)
        : context (contextToUse)
    {
    }

    ~SceneBuffer() { release(); }

    bool hasPicture (int w, int h) const noexcept { return valid && w == width && h == height; }

    /** Makes the frame buffer current, of the given size, cleared of nothing
        yet; false when it cannot be made, and the frame's target stays
        current.
    */
    bool begin (int w, int h)
    {
        using namespace juce::gl;

        glGetIntegerv (GL_DRAW_FRAMEBUFFER_BINDING, &previousDrawBuffer);
        glGetIntegerv (GL_READ_FRAMEBUFFER_BINDING, &previousReadBuffer);

        if (! ensureSize (w, h))
            return false;

        glBindFramebuffer (GL_FRAMEBUFFER, samples > 0 ? multisampleBuffer : pictureBuffer);
        glViewport (0, 0, w, h);
        glScissor (0, 0, w, h);
        valid = false;
        pictureResolved = false;
        return true;
    }

    /** Makes the frame's target current again. The samples are read only when
        the picture is first shown, so that the software driver rasterises one
        view's scene while the next view's is being submitted.
    */
    void end()
    {
        using namespace juce::gl;

        glBindFramebuffer (GL_READ_FRAMEBUFFER, (GLuint) previousReadBuffer);
        glBindFramebuffer (GL_DRAW_FRAMEBUFFER, (GLuint) previousDrawBuffer);
        valid = true;
    }

    /** Shows the picture in the viewport of the current target; true when
        its samples were resolved for it.
    */
    bool draw (juce::Rectangle<int> viewport)
    {
        if (! valid || ! ensurePrograms())
            return false;

        const auto resolving = samples > 0 && ! pictureResolved;

        if (resolving)
            resolveIntoPicture();

        drawQuad (*copyProgram, pictureTexture, viewport);
        return resolving;
    }

    void release()
    {
        using namespace juce::gl;

        resolveProgram.reset();
        copyProgram.reset();

        for (auto* buffer : { &multisampleBuffer, &pictureBuffer })
            if (*buffer != 0)
                glDeleteFramebuffers (1, buffer);

        if (depth != 0)
            glDeleteRenderbuffers (1, &depth);

        for (auto* texture : { &multisampleTexture, &pictureTexture })
            if (*texture != 0)
                glDeleteTextures (1, texture);

        if (vertexArray != 0)
            glDeleteVertexArrays (1, &vertexArray);

        multisampleBuffer = pictureBuffer = depth = multisampleTexture = pictureTexture = vertexArray = 0;
        width = height = 0;
        valid = pictureResolved = false;
    }

private:
    /** Draws the texture into the viewport of the current target, each
        fragment from its own texel or samples, without blending.
    */
    void drawQuad (juce::OpenGLShaderProgram& program, GLuint texture, juce::Rectangle<int> viewport)
    {
        using namespace juce::gl;

        const auto target = &program == resolveProgram.get() ? (GLenum) GL_TEXTURE_2D_MULTISAMPLE : (GLenum) GL_TEXTURE_2D;
        const auto binding = &program == resolveProgram.get() ? (GLenum) GL_TEXTURE_BINDING_2D_MULTISAMPLE : (GLenum) GL_TEXTURE_BINDING_2D;
        const auto blendWasEnabled = glIsEnabled (GL_BLEND) != GL_FALSE;
        const auto depthWasEnabled = glIsEnabled (GL_DEPTH_TEST) != GL_FALSE;
        const auto cullingWasEnabled = glIsEnabled (GL_CULL_FACE) != GL_FALSE;
        GLint previousArray = 0, previousTexture = 0, previousUnit = 0;
        glGetIntegerv (GL_VERTEX_ARRAY_BINDING, &previousArray);
        glGetIntegerv (GL_ACTIVE_TEXTURE, &previousUnit);
        glActiveTexture (GL_TEXTURE0);
        glGetIntegerv (binding, &previousTexture);

        glDisable (GL_BLEND);
        glDisable (GL_DEPTH_TEST);
        glDisable (GL_CULL_FACE);
        glViewport (viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());

        program.use();
        program.setUniform ("picture", 0);
        glUniform2i (program.getUniformIDFromName ("origin"), viewport.getX(), viewport.getY());
        glBindTexture (target, texture);
        glBindVertexArray (vertexArray);
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);

        glBindVertexArray ((GLuint) previousArray);
        glBindTexture (target, (GLuint) previousTexture);
        glActiveTexture ((GLenum) previousUnit);
        glUseProgram (0);

        if (blendWasEnabled)
            glEnable (GL_BLEND);

        if (depthWasEnabled)
            glEnable (GL_DEPTH_TEST);

        if (cullingWasEnabled)
            glEnable (GL_CULL_FACE);
    }

    /** The samples' means into the plain texture, which every frame then
        copies, the first as the later ones.
    */
    void resolveIntoPicture()
    {
        using namespace juce::gl;

        GLint drawBuffer = 0;
        GLint viewport[4] = {};
        glGetIntegerv (GL_DRAW_FRAMEBUFFER_BINDING, &drawBuffer);
        glGetIntegerv (GL_VIEWPORT, viewport);
        const auto scissorWasEnabled = glIsEnabled (GL_SCISSOR_TEST) != GL_FALSE;
        glDisable (GL_SCISSOR_TEST);

        glBindFramebuffer (GL_DRAW_FRAMEBUFFER, pictureBuffer);
        drawQuad (*resolveProgram, multisampleTexture, { 0, 0, width, height });
        glBindFramebuffer (GL_DRAW_FRAMEBUFFER, (GLuint) drawBuffer);

        glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);

        if (scissorWasEnabled)
            glEnable (GL_SCISSOR_TEST);

        pictureResolved = true;
    }

    bool ensureSize (int w, int h)
    {
        using namespace juce::gl;

        if (w == width && h == height && pictureBuffer != 0)
            return true;

        // The target of the frame is current: sample as it does, and at least
        // as a multisampled window of the framework does, whether or not the
        // window itself is.
        GLint windowSamples = 0, maxSamples = 0;
        glGetIntegerv (GL_SAMPLES, &windowSamples);
        glGetIntegerv (GL_MAX_SAMPLES, &maxSamples);

        release();

        if (w <= 0 || h <= 0)
            return false;

        samples = juce::jlimit (0, juce::jmax (0, (int) maxSamples), juce::jmax ((int) windowSamples, minimumSamples));
        const GLenum depthFormat = GL_DEPTH_COMPONENT24;

        glGenTextures (1, &pictureTexture);
        glBindTexture (GL_TEXTURE_2D, pictureTexture);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture (GL_TEXTURE_2D, 0);

        glGenRenderbuffers (1, &depth);
        glBindRenderbuffer (GL_RENDERBUFFER, depth);

        if (samples > 0)
            glRenderbufferStorageMultisample (GL_RENDERBUFFER, samples, depthFormat, w, h);
        else
            glRenderbufferStorage (GL_RENDERBUFFER, depthFormat, w, h);

        glBindRenderbuffer (GL_RENDERBUFFER, 0);

        glGenFramebuffers (1, &pictureBuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, pictureBuffer);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureTexture, 0);

        if (samples == 0)
            glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

        auto complete = glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

        if (samples > 0)
        {
            glGenTextures (1, &multisampleTexture);
            glBindTexture (GL_TEXTURE_2D_MULTISAMPLE, multisampleTexture);
            glTexImage2DMultisample (GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, w, h, GL_TRUE);
            glBindTexture (GL_TEXTURE_2D_MULTISAMPLE, 0);

            glGenFramebuffers (1, &multisampleBuffer);
            glBindFramebuffer (GL_FRAMEBUFFER, multisampleBuffer);
            glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, multisampleTexture, 0);
            glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            complete = complete && glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }

        glBindFramebuffer (GL_READ_FRAMEBUFFER, (GLuint) previousReadBuffer);
        glBindFramebuffer (GL_DRAW_FRAMEBUFFER, (GLuint) previousDrawBuffer);

        if (! complete)
        {
            release();
            return false;
        }

        width = w;
        height = h;
        return true;
    }

    bool ensurePrograms()
    {
        using namespace juce::gl;

        if (copyProgram != nullptr && (samples == 0 || (resolveProgram != nullptr && resolveSamples == samples)))
            return true;

        // Two triangles over the viewport; each fragment reads its own texel
        // (or its own samples), so the result does not depend on filtering.
        static constexpr const char* vertexShader = R"(#version 330 core
void main()
{
    vec2 corner = vec2 (float (gl_VertexID & 1), float ((gl_VertexID >> 1) & 1));
    gl_Position = vec4 (corner * 2.0 - 1.0, 0.0, 1.0);
})";

        static constexpr const char* copyShader = R"(#version 330 core
uniform sampler2D picture;
uniform ivec2 origin;
out vec4 colour;
void main()
{
    colour = texelFetch (picture, ivec2 (gl_FragCoord.xy) - origin, 0);
})";

        // The mean of the samples, as the resolve of a multisampled window.
        const auto resolveShader = juce::String (R"(#version 330 core
uniform sampler2DMS picture;
uniform ivec2 origin;
out vec4 colour;
void main()
{
    ivec2 texel = ivec2 (gl_FragCoord.xy) - origin;
    vec4 sum = vec4 (0.0);
    for (int i = 0; i < SAMPLES; ++i)
        sum += texelFetch (picture, texel, i);
    colour = sum / float (SAMPLES);
})")
                                       .replace ("SAMPLES", juce::String (samples));

        const auto build = [this] (const juce::String& fragmentShader) -> std::unique_ptr<juce::OpenGLShaderProgram>
        {
            auto program = std::make_unique<juce::OpenGLShaderProgram> (context);

            if (program->addVertexShader (vertexShader) && program->addFragmentShader (fragmentShader) && program->link())
                return program;

            juce::Logger::writeToLog ("The copy of a kept scene could not be built: " + program->getLastError());
            return nullptr;
        };

        if (copyProgram == nullptr)
            copyProgram = build (copyShader);

        if (samples > 0 && (resolveProgram == nullptr || resolveSamples != samples))
        {
            resolveProgram = build (resolveShader);
            resolveSamples = samples;
        }

        if (vertexArray == 0)
            glGenVertexArrays (1, &vertexArray);

        return copyProgram != nullptr && (samples == 0 || resolveProgram != nullptr);
    }

    juce::OpenGLContext& context;
    std::unique_ptr<juce::OpenGLShaderProgram> copyProgram, resolveProgram;
    GLuint multisampleBuffer = 0, multisampleTexture = 0, depth = 0, pictureBuffer = 0, pictureTexture = 0, vertexArray = 0;
    GLint previousDrawBuffer = 0, previousReadBuffer = 0;
    int width = 0, height = 0, samples = 0, resolveSamples = -1;
    bool valid = false, pictureResolved = false;
};

OpenGLComponent::OpenGLComponent()
{
    setOpaque (true);
}

OpenGLComponent::~OpenGLComponent() = default;

void OpenGLComponent::paint (juce::Graphics&)
{
    // Everything it shows is drawn through OpenGL.
}

void OpenGLComponent::resized()
{
    const juce::ScopedLock sl (lock);

    width = getWidth();
    height = getHeight();

    if (height > 0)
        projection = glm::perspective (0.7853982f, (float) width / (float) height, 0.1f, 100.0f);

    sceneChanged = true;
}

void OpenGLComponent::newOpenGLContextCreated()
{
    const juce::ScopedLock sl (lock);

    elapsedMs = 0;
    lastMs = 0;
    sceneChanged = true;

    logOpenGLErrors ("OpenGLComponent::newOpenGLContextCreated entrance");

    juce::gl::glEnable (juce::gl::GL_DEPTH_TEST);

    context = juce::OpenGLContext::getCurrentContext();

    if (context == nullptr)
        return;

    setShader (std::make_shared<LightingShader> (*context));

    shader->use();
    shader->setLightAmbient ({ 0.2f, 0.2f, 0.2f });
    shader->setLightDiffuse ({ 0.75f, 0.75f, 0.75f });
    shader->setLightSpecular ({ 1.0f, 1.0f, 1.0f });
    shader->setProjection (projection);

    context->setContinuousRepainting (continuousRepaint);

    logOpenGLErrors ("OpenGLComponent::newOpenGLContextCreated pre performOpenGLInitialization");

    performOpenGLInitialization();
}

void OpenGLComponent::drawChangedScene()
{
    const juce::ScopedLock sl (lock);

    if (context == nullptr || shader == nullptr || ! keepScene || continuousRepaint)
        return;

    using namespace juce::gl;

    const auto viewport = computeViewport (viewportOrigin, width, height, context->getRenderingScale());

    if (sceneBuffer == nullptr)
        sceneBuffer = std::make_unique<SceneBuffer> (*context);

    // Taken before drawing: a change reported while the scene is being
    // drawn is drawn by the next frame.
    if (! sceneChanged.exchange (false) && sceneBuffer->hasPicture (viewport.getWidth(), viewport.getHeight()))
        return;

    const auto scissorWasEnabled = glIsEnabled (GL_SCISSOR_TEST) != GL_FALSE;

    if (sceneBuffer->begin (viewport.getWidth(), viewport.getHeight()))
    {
        glEnable (GL_SCISSOR_TEST);
        renderScene();
        sceneBuffer->end();
    }
    else
    {
        // No frame buffer to keep it in: renderOpenGL() draws it straight,
        // on every frame.
        sceneChanged = true;
    }

    if (! scissorWasEnabled)
        glDisable (GL_SCISSOR_TEST);
}

void OpenGLComponent::renderOpenGL()
{
    const juce::ScopedLock sl (lock);

    logOpenGLErrors ("OpenGLComponent::renderOpenGL entrance");

    if (context == nullptr || shader == nullptr)
        return;

    using namespace juce::gl;

    const auto keeping = keepScene && ! continuousRepaint;

    // Nothing to do when the host has had it drawn already this frame.
    if (keeping)
        drawChangedScene();

    const auto viewport = computeViewport (viewportOrigin, width, height, context->getRenderingScale());

    glViewport (viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());
    const auto scissorWasEnabled = glIsEnabled (GL_SCISSOR_TEST) != GL_FALSE;
    glEnable (GL_SCISSOR_TEST);
    glScissor (viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());

    if (keeping && sceneBuffer != nullptr && sceneBuffer->hasPicture (viewport.getWidth(), viewport.getHeight()))
    {
        if (sceneBuffer->draw (viewport))
            ++pictureResolves;
    }
    else
        renderScene();

    if (! scissorWasEnabled)
        glDisable (GL_SCISSOR_TEST);
}

void OpenGLComponent::renderScene()
{
    juce::OpenGLHelpers::clear (findColour (backgroundColourId, false));

    shader->use();

    const glm::vec3 eye { 0.0f, 0.0f, 3.5f / zoom };
    shader->setView (glm::lookAt (eye, glm::vec3 { 0.0f, 0.0f, -1.0f }, glm::vec3 { 0.0f, 1.0f, 0.0f }));
    shader->setViewPosition (eye);
    shader->setProjection (projection);

    if (continuousRepaint)
    {
        const auto now = juce::Time::getMillisecondCounter();
        elapsedMs += now - lastMs;
        lastMs = now;
    }

    shader->setModelMatrix (computeModelMatrix (elapsedMs));
    shader->setLightPosition ({ 212.132f, 212.132f, 300.0f });

    logOpenGLErrors ("OpenGLComponent::renderOpenGL pre performOpenGLRendering");

    performOpenGLRendering();
    ++sceneRenders;
}

void OpenGLComponent::openGLContextClosing()
{
    const juce::ScopedLock sl (lock);

    performOpenGLShutdown();
    sceneBuffer.reset();
    context = nullptr;
    setShader ({});
}

void OpenGLComponent::zoomIn()
{
    const juce::ScopedLock sl (lock);

    if (zoom <= 9.9f)
    {
        zoom += 0.1f;
        sceneChanged = true;

        if (context != nullptr)
            context->triggerRepaint();
    }
}

void OpenGLComponent::zoomOut()
{
    const juce::ScopedLock sl (lock);

    if (zoom > 0.1f)
    {
        zoom -= 0.1f;
        sceneChanged = true;

        if (context != nullptr)
            context->triggerRepaint();
    }
}

void OpenGLComponent::setContinuousRepainting (bool shouldRepaintContinuously)
{
    const juce::ScopedLock sl (lock);

    if (shouldRepaintContinuously == continuousRepaint)
        return;

    if (shouldRepaintContinuously)
        lastMs = juce::Time::getMillisecondCounter();

    continuousRepaint = shouldRepaintContinuously;

    // A kept picture is drawn again once the turning stops.
    sceneChanged = true;

    if (context != nullptr)
        context->setContinuousRepainting (continuousRepaint);
}

void OpenGLComponent::setSceneCaching (bool shouldKeepScene)
{
    const juce::ScopedLock sl (lock);
    keepScene = shouldKeepScene;
    sceneChanged = true;
}

bool OpenGLComponent::isSceneCaching() const
{
    const juce::ScopedLock sl (lock);
    return keepScene;
}

void OpenGLComponent::invalidateScene()
{
    sceneChanged = true;

    // On the message thread a repaint asks the host for a frame (and keeps
    // whatever the framework paints over the component in step); elsewhere
    // the context is asked directly.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::Component::repaint();
        return;
    }

    const juce::ScopedLock sl (lock);

    if (context != nullptr)
        context->triggerRepaint();
}

float OpenGLComponent::getZoom() const
{
    const juce::ScopedLock sl (lock);
    return zoom;
}

void OpenGLComponent::setViewportOrigin (juce::Point<int> origin)
{
    const juce::ScopedLock sl (lock);
    viewportOrigin = origin;
}

juce::Point<int> OpenGLComponent::getViewportOrigin() const
{
    const juce::ScopedLock sl (lock);
    return viewportOrigin;
}

juce::Rectangle<int> OpenGLComponent::computeViewport (juce::Point<int> origin, int w, int h, double renderingScale)
{
    // Outwards, so that the viewport covers every pixel the component touches.
    const auto toInt = [] (double value)
    {
        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                                   (double) std::numeric_limits<int>::max(),
                                   value);
    };

    const auto left = toInt (std::floor (origin.x * renderingScale));
    const auto bottom = toInt (std::floor (origin.y * renderingScale));
    const auto right = toInt (std::ceil ((origin.x + (double) w) * renderingScale));
    const auto top = toInt (std::ceil ((origin.y + (double) h) * renderingScale));

    return juce::Rectangle<int>::leftTopRightBottom (left, bottom, right, top);
}

glm::mat4 OpenGLComponent::computeModelMatrix (juce::uint32 elapsedMilliseconds)
{
    const auto angle = (float) elapsedMilliseconds * 1.5707964f * 0.25f / 999.0f;
    return glm::rotate (glm::mat4 (1.0f), angle, glm::vec3 { 0.5f, 1.0f, 0.15f });
}

} // namespace OpenGL
