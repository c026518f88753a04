/*
 * Saves pieces of GL state into a fixed array of eight entries, and the destructor puts them back
 * newest first. Each public call first records the current value through push() and only then
 * changes anything. When the same piece is kept twice, the older entry is restored last, so the
 * first value wins. When no context was current at construction, active is false and every call
 * returns without touching GL.
 */
#include "opengl/ScopedGLState.h"

namespace OpenGL
{

// This is checked once, so a context made current later in the scope is left alone.
ScopedGLState::ScopedGLState()
    : active (juce::OpenGLContext::getCurrentContext() != nullptr)
{
}

ScopedGLState::~ScopedGLState()
{
    // numSaved is decremented before indexing, so entries go back from the last pushed down to
    // index 0.
    while (numSaved > 0)
        restore (saved[--numSaved]);
}

ScopedGLState& ScopedGLState::enable (GLenum capability)
{
    return setCapability (capability, true);
}

ScopedGLState& ScopedGLState::disable (GLenum capability)
{
    return setCapability (capability, false);
}

ScopedGLState& ScopedGLState::setCapability (GLenum capability, bool shouldBeEnabled)
{
    using namespace juce::gl;

    if (! active)
        return *this;

    // The state before the change is stored as 0 or 1.
    push (Kind::capability, capability).values[0] = glIsEnabled (capability) != GL_FALSE ? 1 : 0;

    if (shouldBeEnabled)
        glEnable (capability);
    else
        glDisable (capability);

    return *this;
}

ScopedGLState& ScopedGLState::keepFramebuffers()
{
    using namespace juce::gl;

    if (active)
    {
        auto& entry = push (Kind::framebuffers, 0);
        glGetIntegerv (GL_READ_FRAMEBUFFER_BINDING, &entry.values[0]);
        glGetIntegerv (GL_DRAW_FRAMEBUFFER_BINDING, &entry.values[1]);
    }

    return *this;
}

ScopedGLState& ScopedGLState::keepViewport()
{
    if (active)
        juce::gl::glGetIntegerv (juce::gl::GL_VIEWPORT, push (Kind::viewport, 0).values.data());

    return *this;
}

ScopedGLState& ScopedGLState::keepVertexArray()
{
    if (active)
        juce::gl::glGetIntegerv (juce::gl::GL_VERTEX_ARRAY_BINDING, &push (Kind::vertexArray, 0).values[0]);

    return *this;
}

ScopedGLState& ScopedGLState::keepTexture (GLenum target)
{
    using namespace juce::gl;

    if (! active)
        return *this;

    auto& entry = push (Kind::texture, target);
    glGetIntegerv (GL_ACTIVE_TEXTURE, &entry.values[0]);
    glActiveTexture (GL_TEXTURE0);

    // The query has to match the target, because restore rebinds unit 0's binding for that same
    // target.
    const auto binding = target == GL_TEXTURE_2D_MULTISAMPLE ? (GLenum) GL_TEXTURE_BINDING_2D_MULTISAMPLE : (GLenum) GL_TEXTURE_BINDING_2D;
    jassert (target == GL_TEXTURE_2D_MULTISAMPLE || target == GL_TEXTURE_2D);
    glGetIntegerv (binding, &entry.values[1]);
    return *this;
}

ScopedGLState::Saved& ScopedGLState::push (Kind kind, GLenum name)
{
    // A scope that keeps more than this is doing too much in one place.
    jassert (numSaved < saved.size());
    // When the array is full, the index is held at the last slot. A ninth call therefore
    // overwrites the eighth entry's saved value.
    numSaved = juce::jmin (numSaved, saved.size() - 1);

    auto& entry = saved[numSaved++];
    // The values are zeroed so that kinds filling fewer than four slots leave zeros.
    entry = { kind, name, {} };
    return entry;
}

void ScopedGLState::restore (const Saved& entry)
{
    using namespace juce::gl;

    switch (entry.kind)
    {
        case Kind::capability:
            if (entry.values[0] != 0)
                glEnable (entry.name);
            else
                glDisable (entry.name);
            break;

        case Kind::framebuffers:
            glBindFramebuffer (GL_READ_FRAMEBUFFER, (GLuint) entry.values[0]);
            glBindFramebuffer (GL_DRAW_FRAMEBUFFER, (GLuint) entry.values[1]);
            break;

        case Kind::viewport:
            glViewport (entry.values[0], entry.values[1], entry.values[2], entry.values[3]);
            break;

        case Kind::vertexArray:
            glBindVertexArray ((GLuint) entry.values[0]);
            break;

        case Kind::texture:
            // The code inside may have made another unit active.
            glActiveTexture (GL_TEXTURE0);
            // The texture is rebound on unit 0, where keepTexture read it. Then the unit that was
            // active before is made active again.
            glBindTexture (entry.name, (GLuint) entry.values[1]);
            glActiveTexture ((GLenum) entry.values[0]);
            break;
    }
}

} // namespace OpenGL
