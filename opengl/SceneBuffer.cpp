/*
 * Keeps a component's scene in off-screen frame buffers so that later frames can show it again
 * without drawing it. record() calls begin(), which uses ensureSize() to make or reuse the buffers
 * and then binds the multisampled frame buffer, or the plain one when samples is 0. resolve() and
 * draw() both build their programs lazily through ensurePrograms(). resolveIntoPicture() averages
 * the samples into pictureTexture once, and drawQuad() copies that texture into the viewport.
 * releaseBuffers() drops only what depends on the size; the destructor also drops the programs and
 * the vertex array.
 */
#include "opengl/SceneBuffer.h"

namespace OpenGL
{

SceneBuffer::SceneBuffer (juce::OpenGLContext& contextToUse)
    : context (contextToUse)
{
}

SceneBuffer::~SceneBuffer()
{
    releaseBuffers();
    resolveProgram.reset();
    copyProgram.reset();

    // Only ensurePrograms generates the vertex array, so 0 here means none was ever made.
    if (vertexArray != 0)
        juce::gl::glDeleteVertexArrays (1, &vertexArray);
}

// Only a picture of exactly this size counts. A resize goes through releaseBuffers, which sets
// picture to none, so the caller has to draw the scene again.
bool SceneBuffer::hasPicture (int w, int h) const noexcept
{
    return picture != Picture::none && w == width && h == height;
}

bool SceneBuffer::resolve()
{
    // Only a drawn scene has samples still waiting. A resolved picture, or none, returns false, so
    // a second call resolves nothing. If the programs fail, picture stays drawn and a later call
    // tries again.
    if (picture != Picture::drawn || ! ensurePrograms())
        return false;

    resolveIntoPicture();
    return true;
}

bool SceneBuffer::draw (juce::Rectangle<int> viewport)
{
    using namespace juce::gl;

    if (picture == Picture::none || ! ensurePrograms())
        return false;

    // The first frame after record() resolves here before copying. Later frames find the picture
    // resolved, so the result tells whether this call did the resolve.
    const auto resolving = resolve();
    drawQuad (*copyProgram, GL_TEXTURE_2D, pictureTexture, viewport);
    return resolving;
}

bool SceneBuffer::begin (int w, int h)
{
    using namespace juce::gl;

    if (! ensureSize (w, h))
        return false;

    // With samples 0 the scene lands straight in pictureTexture, which is why record() marks it
    // resolved at once.
    glBindFramebuffer (GL_FRAMEBUFFER, samples > 0 ? multisampleBuffer : pictureBuffer);
    glViewport (0, 0, w, h);
    glScissor (0, 0, w, h);
    // Until record() finishes, the buffers hold a partial scene, so neither hasPicture nor draw
    // may show it.
    picture = Picture::none;
    return true;
}

/** Draws the texture into the viewport of the current target, each fragment
    from its own texel or samples, without blending.
*/
void SceneBuffer::drawQuad (juce::OpenGLShaderProgram& program, GLenum target, GLuint texture, juce::Rectangle<int> viewport)
{
    using namespace juce::gl;

    ScopedGLState state;
    // Blending is off so the copy replaces the destination pixels. Depth and culling are off so
    // the quad is never rejected. The caller's vertex array and texture binding come back when
    // state ends.
    state.disable (GL_BLEND).disable (GL_DEPTH_TEST).disable (GL_CULL_FACE).keepVertexArray().keepTexture (target);

    // The shaders subtract origin from gl_FragCoord, so for a viewport at (10, 20) the pixel (10,
    // 20) reads texel (0, 0). The viewport and origin must therefore match.
    glViewport (viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());

    program.use();
    program.setUniform ("picture", 0);
    glUniform2i (program.getUniformIDFromName ("origin"), viewport.getX(), viewport.getY());
    glBindTexture (target, texture);
    // There are no attributes, because the vertex shader makes the four corners from gl_VertexID.
    // A core profile still requires a vertex array to be bound for the draw.
    glBindVertexArray (vertexArray);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glUseProgram (0);
}

/** The samples' means into the plain texture, which every frame then copies,
    the first as the later ones.
*/
void SceneBuffer::resolveIntoPicture()
{
    using namespace juce::gl;

    {
        ScopedGLState state;
        // The scissor test is off so that a box left by the caller cannot clip the resolve. The
        // frame buffers and viewport come back when the block closes.
        state.keepFramebuffers().keepViewport().disable (GL_SCISSOR_TEST);

        // Only the draw binding changes; drawQuad reads the multisample texture through a sampler,
        // not the read frame buffer.
        glBindFramebuffer (GL_DRAW_FRAMEBUFFER, pictureBuffer);
        drawQuad (*resolveProgram, GL_TEXTURE_2D_MULTISAMPLE, multisampleTexture, { 0, 0, width, height });
    }

    picture = Picture::resolved;
}

bool SceneBuffer::ensureSize (int w, int h)
{
    using namespace juce::gl;

    // pictureBuffer is 0 after a release or a failed attempt, and that forces a rebuild even at
    // the same size.
    if (w == width && h == height && pictureBuffer != 0)
        return true;

    // The target of the frame is current: sample as it does, and at least as
    // a multisampled window of the framework does, whether or not the window
    // itself is.
    GLint windowSamples = 0, maxSamples = 0;
    glGetIntegerv (GL_SAMPLES, &windowSamples);
    glGetIntegerv (GL_MAX_SAMPLES, &maxSamples);

    // The old buffers go before the size check, so a zero or negative size leaves no buffers and
    // returns false.
    releaseBuffers();

    if (w <= 0 || h <= 0)
        return false;

    // For example, a plain window (0) with maxSamples 8 gives max(0, 4) = 4. A driver reporting
    // maxSamples 0 gives 0, which takes the plain path.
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

    // The depth storage is multisampled when samples > 0 to match the multisampled colour texture.
    // Otherwise it attaches to pictureBuffer itself.
    glGenRenderbuffers (1, &depth);
    glBindRenderbuffer (GL_RENDERBUFFER, depth);

    if (samples > 0)
        glRenderbufferStorageMultisample (GL_RENDERBUFFER, samples, depthFormat, w, h);
    else
        glRenderbufferStorage (GL_RENDERBUFFER, depthFormat, w, h);

    glBindRenderbuffer (GL_RENDERBUFFER, 0);

    // The frame buffers are bound here only to be checked; record() puts back
    // the frame's target.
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

    // After any incomplete buffer everything is released and width and height stay 0, so the next
    // begin() tries again.
    if (! complete)
    {
        releaseBuffers();
        return false;
    }

    width = w;
    height = h;
    return true;
}

bool SceneBuffer::ensurePrograms()
{
    using namespace juce::gl;

    // The sample count is written into the resolve shader's source, so a change of samples needs a
    // new resolve program.
    if (copyProgram != nullptr && (samples == 0 || (resolveProgram != nullptr && resolveSamples == samples)))
        return true;

    // Two triangles over the viewport; each fragment reads its own texel (or
    // its own samples), so the result does not depend on filtering.
    static constexpr const char* vertexShader = R"(#version 330 core
void main()
{
    vec2 corner = vec2 (float (gl_VertexID & 1), float ((gl_VertexID >> 1) & 1));
    gl_Position = vec4 (corner * 2.0 - 1.0, 0.0, 1.0);
})";

    // texelFetch at the fragment's position less origin, with no texture coordinates and no
    // filtering.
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

    // On failure this logs and returns null. ensurePrograms then returns false, and the next
    // resolve or draw builds the program again.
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

    // The vertex array is made once and kept across resizes.
    if (vertexArray == 0)
        glGenVertexArrays (1, &vertexArray);

    // True only when every program that the current sample count needs exists.
    return copyProgram != nullptr && (samples == 0 || resolveProgram != nullptr);
}

/** The buffers of one size; the programs and the vertex array outlive a
    resize.
*/
void SceneBuffer::releaseBuffers()
{
    using namespace juce::gl;

    // Each name is set to 0 afterwards, so a second call deletes nothing.
    for (auto* buffer : { &multisampleBuffer, &pictureBuffer })
        if (*buffer != 0)
            glDeleteFramebuffers (1, buffer);

    if (depth != 0)
        glDeleteRenderbuffers (1, &depth);

    for (auto* texture : { &multisampleTexture, &pictureTexture })
        if (*texture != 0)
            glDeleteTextures (1, texture);

    multisampleBuffer = pictureBuffer = depth = multisampleTexture = pictureTexture = 0;
    // With width and height at 0, the next ensureSize rebuilds the buffers whatever size it is
    // asked for.
    width = height = 0;
    picture = Picture::none;
}

} // namespace OpenGL
