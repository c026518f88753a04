#pragma once

#include <juce_opengl/juce_opengl.h>

#include <array>

namespace OpenGL
{

/** Changes pieces of the current context's state for a scope and puts back,
    when it ends, what it found: capabilities turned on or off, and bindings
    kept so that the code inside may change them freely.

    Each call saves its piece before changing it; the pieces are put back in
    the reverse order. Without a current context there is no state to keep
    (and the entry points may not even be loaded yet), and it does nothing.
    On the thread whose context is current.

    @code
    ScopedGLState state;
    state.disable (GL_BLEND).keepViewport().keepVertexArray();
    @endcode
*/
class ScopedGLState final
{
public:
    ScopedGLState();
    ~ScopedGLState();

    ScopedGLState& enable (GLenum capability);
    ScopedGLState& disable (GLenum capability);

    /** The read and the draw frame buffer. */
    ScopedGLState& keepFramebuffers();
    ScopedGLState& keepViewport();
    ScopedGLState& keepVertexArray();

    /** Makes texture unit 0 active; keeps the unit that was, and the texture
        bound to the target on unit 0.
    */
    ScopedGLState& keepTexture (GLenum target);

private:
    enum class Kind
    {
        capability,
        framebuffers,
        viewport,
        vertexArray,
        texture
    };

    struct Saved
    {
        Kind kind;
        GLenum name;
        std::array<GLint, 4> values;
    };

    Saved& push (Kind kind, GLenum name);
    ScopedGLState& setCapability (GLenum capability, bool shouldBeEnabled);
    static void restore (const Saved&);

    const bool active;
    std::array<Saved, 8> saved {};
    size_t numSaved = 0;

    JUCE_DECLARE_NON_COPYABLE (ScopedGLState)
    JUCE_DECLARE_NON_MOVEABLE (ScopedGLState)
};

} // namespace OpenGL
