#pragma once

#include "opengl/OpenGLComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>

namespace OpenGL
{

/** A component that owns an OpenGL context and draws its OpenGL children,
    each into a viewport of its own, on the context's render thread. Its
    ordinary child components are painted over them by the framework.

    Where the display offers no OpenGL, the context is never attached: the
    host stays undrawn and says so once in the log.
*/
class OpenGLComponentHost : public juce::Component
    , public juce::OpenGLRenderer
    , private juce::AsyncUpdater
{
public:
    /** A host whose children all keep their scenes (multisampled in frame
        buffers of their own) needs no multisampled window: every frame then
        costs a quarter of the samples to clear, draw over and resolve.
    */
    explicit OpenGLComponentHost (bool multisampleWindow = true);
    ~OpenGLComponentHost() override;

    /** Adds a child, already added as a visible child component, to the list
        that is drawn; call it while building the owner, before it is shown.
    */
    void addOpenGLComponent (OpenGLComponent* component);

    /** Detaches the context (the children's closing hooks have run when it
        returns) and forgets the children. Call it first in the owner's
        destructor, before any OpenGL child is destroyed, and never while
        holding the frame lock.
    */
    void shutdown();

    /** A lock that every frame takes before the host's own: the owner's model
        lock, so that a frame never sees the model half-changed. Set it before
        the host is shown; it must outlive the context.
    */
    void setFrameLock (juce::CriticalSection* lockToTakeFirst);

    /** False when the display offers no OpenGL; the context is then never attached. */
    bool isOpenGLAvailable() const noexcept { return openGLAvailable; }

    void triggerRepaint();

    /** Gathers the repaints of the host's children (and of everything inside
        them) into one request for a frame, made once the message thread has
        handled the message that asked for them and every message that this
        posted, and so on, until a round of them asks for none. Every request
        for a frame of the framework's makes one, or two when the framework
        starts it while the message is still asking for more: a keystroke
        repaints its editor, moves the caret, and the change it posts redraws
        the tables and both views; gathered, it costs one frame. Off by
        default; children added later are gathered too. Message thread.
    */
    void setGatheringRepaints (bool shouldGather);
    bool isGatheringRepaints() const noexcept { return gatheringRepaints; }

    /** Told at the start of every frame, on the render thread with the
        context current, before the host takes any lock or draws: for tools
        that time whole frames of the framework. A listener must not call back
        into the host; it may be added or removed at any time from any thread.
    */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void frameStarting (OpenGLComponentHost&) = 0;
    };

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void resized() override;
    void childrenChanged() override;

    /** Places the children; called under the host's lock from resized. */
    virtual void layoutChildren() {}

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    /** The host's checkpoints. At the start of a frame (and when the context
        closes): what the framework left after the previous frame, in drawing
        its image of the ordinary children over it. At the end of a frame:
        what the OpenGL children's drawing left after their last checkpoints,
        which the framework would otherwise clear unseen.
    */
    static constexpr const char* frameEntranceCheckpoint = "OpenGLComponentHost::renderOpenGL entrance (left by the framework after the previous frame)";
    static constexpr const char* frameExitCheckpoint = "OpenGLComponentHost::renderOpenGL exit";

private:
    class RepaintGatherer;

    void gatherRepaint (juce::Component& child, juce::Rectangle<int> area);
    void handleAsyncUpdate() override;

    juce::CriticalSection lock;
    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;
    juce::OpenGLContext context;
    juce::Array<OpenGLComponent*> components;
    std::atomic<juce::CriticalSection*> frameLock { nullptr };
    const bool openGLAvailable;

    // The repaints gathered since the last request for a frame, in the
    // host's coordinates: areas the framework paints, and whether only a
    // frame is wanted (an OpenGL child with nothing painted over it).
    bool gatheringRepaints = false;
    juce::SpinLock gatheredLock;
    juce::RectangleList<int> gatheredArea;
    bool gatheredFrame = false;
    juce::uint32 gatheredGeneration = 0;
    juce::uint32 generationOfLastRound = 0;
    int roundsWaited = 0;
    int quietRounds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OpenGLComponentHost)
};

} // namespace OpenGL
