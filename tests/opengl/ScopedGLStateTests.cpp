// The guard puts back every piece of state it was asked to keep, whatever the
// code inside did to it, on a real context.
#include "tests/support/OpenGLTestWindow.h"

#include "opengl/ScopedGLState.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace OpenGLTesting;
using namespace juce::gl;

namespace
{
// glIsEnabled returns a GLboolean; comparing with GL_FALSE turns it into a bool.
bool isEnabled (GLenum capability)
{
    return glIsEnabled (capability) != GL_FALSE;
}

void setEnabled (GLenum capability, bool enabled)
{
    if (enabled)
        glEnable (capability);
    else
        glDisable (capability);
}

GLint getInteger (GLenum name)
{
    // Starts at 0 so a query that writes nothing reads as 0.
    GLint value = 0;
    glGetIntegerv (name, &value);
    return value;
}

std::array<GLint, 4> getViewport()
{
    std::array<GLint, 4> viewport {};
    glGetIntegerv (GL_VIEWPORT, viewport.data());
    return viewport;
}

/** Runs the job on the render thread of a shown host, with its context current. */
void runInContext (const std::function<void()>& job)
{
    // A 32 by 32 host with one OpenGL child, so a context exists and the job runs on the render
    // thread after a frame. An ASSERT that fails here only leaves this helper; the calling test
    // goes on and fails at its own expectations.
    TestHost host;
    ProbeComponent child;
    host.addAndMakeVisible (child);
    host.addOpenGLComponent (&child);
    host.onLayout = [&]
    { child.setBounds (0, 0, 32, 32); };
    const WindowCloser closer { host };
    ASSERT_TRUE (showOnDesktop (host, 32, 32));
    ASSERT_TRUE (host.runAfterNextFrame (job));
    closeWindow (host);
}
} // namespace

TEST (ScopedGLState, PutsBackEachCapabilityItTurnedOnOrOff)
{
    struct Case
    {
        GLenum capability;
        bool before, set;
    };

    std::vector<Case> cases;

    // Four capabilities, each starting off or on, each set off or on by the guard: 16 cases. For
    // example, GL_BLEND off before and enabled by the guard reads true inside and false after.
    for (const auto capability : { GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST })
        for (const auto before : { false, true })
            for (const auto set : { false, true })
                cases.push_back ({ (GLenum) capability, before, set });

    std::vector<std::pair<bool, bool>> insideAndAfter;

    runInContext ([&]
                  {
        for (const auto& c : cases)
        {
            setEnabled (c.capability, c.before);
            bool inside = false;

            {
                // One guard per case, so it restores state before the after-value is read.
                OpenGL::ScopedGLState state;

                if (c.set)
                    state.enable (c.capability);
                else
                    state.disable (c.capability);

                inside = isEnabled (c.capability);

                // What the code inside does to it is undone as well.
                setEnabled (c.capability, ! c.before);
            }

            // Gathered on the render thread and compared on the test thread once runInContext has
            // returned.
            insideAndAfter.emplace_back (inside, isEnabled (c.capability));
        } });

    ASSERT_EQ (insideAndAfter.size(), cases.size());

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE ("capability " + std::to_string (cases[i].capability) + ", before " + std::to_string (cases[i].before) + ", set " + std::to_string (cases[i].set));
        EXPECT_EQ (insideAndAfter[i].first, cases[i].set);
        EXPECT_EQ (insideAndAfter[i].second, cases[i].before);
    }
}

TEST (ScopedGLState, PutsBackInReverseOrderSoTheFirstSavedStateWins)
{
    bool inside = true, after = true;

    runInContext ([&]
                  {
        glDisable (GL_BLEND);

        {
            OpenGL::ScopedGLState state;
            // Inside, the last call wins; on restore the entries are undone last to first, so the
            // first saved value, off, is what remains.
            state.enable (GL_BLEND).disable (GL_BLEND).enable (GL_BLEND);
            inside = isEnabled (GL_BLEND);
        }

        after = isEnabled (GL_BLEND); });

    EXPECT_TRUE (inside);
    EXPECT_FALSE (after);
}

TEST (ScopedGLState, PutsBackTheBindingsAndTheViewportItKeeps)
{
    struct Found
    {
        GLint readBuffer = -1, drawBuffer = -1, vertexArray = -1, activeUnit = -1, plainTexture = -1, multisampleTexture = -1, unitInside = -1;
        std::array<GLint, 4> viewport {};
    };

    Found expected, found;

    runInContext ([&]
                  {
        // Two of each name: one set before the guard and one that the code inside binds in its
        // place.
        GLuint buffers[2] = {}, arrays[2] = {}, textures[4] = {};
        glGenFramebuffers (2, buffers);
        glGenVertexArrays (2, arrays);
        glGenTextures (4, textures);

        glBindFramebuffer (GL_READ_FRAMEBUFFER, buffers[0]);
        glBindFramebuffer (GL_DRAW_FRAMEBUFFER, buffers[1]);
        glBindVertexArray (arrays[0]);
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, textures[0]);
        glBindTexture (GL_TEXTURE_2D_MULTISAMPLE, textures[1]);
        glActiveTexture (GL_TEXTURE3);
        glViewport (3, 5, 7, 11);

        // Field order: read and draw framebuffers, vertex array, active unit (unit 3), unit 0's 2D
        // and multisample textures, the unit expected inside the guard (unit 0), then the
        // viewport.
        expected = { (GLint) buffers[0], (GLint) buffers[1], (GLint) arrays[0], (GLint) GL_TEXTURE3, (GLint) textures[0], (GLint) textures[1], (GLint) GL_TEXTURE0, { 3, 5, 7, 11 } };

        {
            OpenGL::ScopedGLState state;
            state.keepFramebuffers().keepViewport().keepVertexArray().keepTexture (GL_TEXTURE_2D).keepTexture (GL_TEXTURE_2D_MULTISAMPLE);
            // Unit 3 was active, but the test expects the guard to have made unit 0 active by now,
            // and unit 3 active again once it ends.
            found.unitInside = getInteger (GL_ACTIVE_TEXTURE);

            // GL_FRAMEBUFFER rebinds both the read and the draw target at once.
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            glBindVertexArray (arrays[1]);
            glBindTexture (GL_TEXTURE_2D, textures[2]);
            glBindTexture (GL_TEXTURE_2D_MULTISAMPLE, textures[3]);
            glActiveTexture (GL_TEXTURE1);
            glViewport (0, 0, 1, 1);
        }

        found.readBuffer = getInteger (GL_READ_FRAMEBUFFER_BINDING);
        found.drawBuffer = getInteger (GL_DRAW_FRAMEBUFFER_BINDING);
        found.vertexArray = getInteger (GL_VERTEX_ARRAY_BINDING);
        found.activeUnit = getInteger (GL_ACTIVE_TEXTURE);
        found.viewport = getViewport();
        // Texture binding queries refer to the active unit, so unit 0 is made active only after
        // the restored active unit has been read.
        glActiveTexture (GL_TEXTURE0);
        found.plainTexture = getInteger (GL_TEXTURE_BINDING_2D);
        found.multisampleTexture = getInteger (GL_TEXTURE_BINDING_2D_MULTISAMPLE);

        // Bindings go back to 0 before the names are deleted, leaving none of this test's objects
        // bound for the host's later frames.
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glBindVertexArray (0);
        glBindTexture (GL_TEXTURE_2D, 0);
        glBindTexture (GL_TEXTURE_2D_MULTISAMPLE, 0);
        glDeleteTextures (4, textures);
        glDeleteVertexArrays (2, arrays);
        glDeleteFramebuffers (2, buffers); });

    // Names returned by glGenFramebuffers are nonzero, so a match cannot come from default
    // bindings alone.
    EXPECT_NE (expected.readBuffer, 0);
    EXPECT_EQ (found.unitInside, expected.unitInside);
    EXPECT_EQ (found.readBuffer, expected.readBuffer);
    EXPECT_EQ (found.drawBuffer, expected.drawBuffer);
    EXPECT_EQ (found.vertexArray, expected.vertexArray);
    EXPECT_EQ (found.activeUnit, expected.activeUnit);
    EXPECT_EQ (found.plainTexture, expected.plainTexture);
    EXPECT_EQ (found.multisampleTexture, expected.multisampleTexture);
    EXPECT_EQ (found.viewport, expected.viewport);
}

TEST (ScopedGLState, DoesNothingWithoutACurrentContext)
{
    // On the test thread no context is current; the test passes by returning without a crash.
    ASSERT_EQ (juce::OpenGLContext::getCurrentContext(), nullptr);

    // No entry point may be called here: they need not even be loaded.
    OpenGL::ScopedGLState state;
    state.enable (GL_DEPTH_TEST).disable (GL_BLEND).keepFramebuffers().keepViewport().keepVertexArray().keepTexture (GL_TEXTURE_2D);
}
