#include "opengl/OpenGLComponentHost.h"

#include "opengl/OpenGLErrors.h"

#include "platform/OpenGLAvailability.h"

#include <optional>

namespace OpenGL
{
namespace
{
juce::String describeContext()
{
    using namespace juce::gl;

    const auto text = [] (GLenum name)
    {
        const auto* value = glGetString (name);
        return value != nullptr ? juce::String (reinterpret_cast<const char*> (value)) : juce::String ("unknown");
    };

    const auto versionText = text (GL_VERSION);
    const auto major = versionText.upToFirstOccurrenceOf (".", false, false).getIntValue();
    const auto minor = versionText.fromFirstOccurrenceOf (".", false, false).getIntValue();

    // The profile can only be asked of a 3.2 context or later; asking an
    // older one would leave an error for the first checkpoint to report.
    juce::String profile ("legacy");

    if (major > 3 || (major == 3 && minor >= 2))
    {
        GLint mask = 0;
        glGetIntegerv (GL_CONTEXT_PROFILE_MASK, &mask);
        profile = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0 ? "core" : "compatibility";
    }

    const auto usable = profile == "core" && (major > 3 || (major == 3 && minor >= 3));

    const juce::String opening (usable ? "OpenGL context created: "
                                       : "OpenGL context created without the 3.3 core profile the views need: ");
    const auto obtained = juce::String (major) + "." + juce::String (minor) + " " + profile + " profile";

    return opening + obtained + " (\"" + versionText + "\", \"" + text (GL_RENDERER) + "\")";
}
} // namespace

/** Stands between a child of the host and the framework's repaint: the
    child paints as it would without it, and its repaints go to the host,
    which gathers them. Should the child leave the host, or the host go, its
    repaints go up to its parent as they would without it.
*/
class OpenGLComponentHost::RepaintGatherer final : public juce::CachedComponentImage
{
public:
    RepaintGatherer (OpenGLComponentHost& hostToTell, juce::Component& childToWatch)
        : host (&hostToTell)
        , child (childToWatch)
    {
    }

    void paint (juce::Graphics& g) override { child.paintEntireComponent (g, false); }

    bool invalidateAll() override { return invalidate (child.getLocalBounds()); }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        auto* gatherer = host.getComponent();

        if (gatherer == nullptr || child.getParentComponent() != gatherer || ! gatherer->gatheringRepaints)
            return true;

        gatherer->gatherRepaint (child, area);
        return false;
    }

    void releaseResources() override {}

private:
    juce::Component::SafePointer<OpenGLComponentHost> host;
    juce::Component& child;
};

OpenGLComponentHost::OpenGLComponentHost (bool multisampleWindow)
    : openGLAvailable (OpenGL::isOpenGLAvailable())
{
    context.setRenderer (this);
    context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    context.setMultisamplingEnabled (multisampleWindow);

    if (openGLAvailable)
        context.attachTo (*this);
    else
        juce::Logger::writeToLog ("OpenGL is not available on this display: the array views are not drawn");
}

OpenGLComponentHost::~OpenGLComponentHost()
{
    if (context.isAttached())
        context.detach();
}

void OpenGLComponentHost::addOpenGLComponent (OpenGLComponent* component)
{
    components.addIfNotAlreadyThere (component);
}

void OpenGLComponentHost::shutdown()
{
    context.detach();
    components.clear();
}

void OpenGLComponentHost::setFrameLock (juce::CriticalSection* lockToTakeFirst)
{
    frameLock = lockToTakeFirst;
}

void OpenGLComponentHost::triggerRepaint()
{
    context.triggerRepaint();
}

void OpenGLComponentHost::setGatheringRepaints (bool shouldGather)
{
    if (gatheringRepaints == shouldGather)
        return;

    gatheringRepaints = shouldGather;

    for (auto* child : getChildren())
    {
        if (shouldGather && child->getCachedComponentImage() == nullptr)
            child->setCachedComponentImage (new RepaintGatherer (*this, *child));
        else if (! shouldGather && dynamic_cast<RepaintGatherer*> (child->getCachedComponentImage()) != nullptr)
            child->setCachedComponentImage (nullptr);
    }
}

void OpenGLComponentHost::childrenChanged()
{
    if (! gatheringRepaints)
        return;

    // A child that paints through an image of its own keeps it.
    for (auto* child : getChildren())
        if (child->getCachedComponentImage() == nullptr)
            child->setCachedComponentImage (new RepaintGatherer (*this, *child));
}

void OpenGLComponentHost::gatherRepaint (juce::Component& child, juce::Rectangle<int> area)
{
    // An OpenGL child paints nothing that the framework keeps: its repaint
    // asks only for a frame, unless something is painted over it.
    const auto paintedByFramework = ! components.contains (dynamic_cast<OpenGLComponent*> (&child)) || child.getNumChildComponents() > 0;
    const auto inHost = getLocalArea (&child, area).getIntersection (getLocalBounds());

    {
        const juce::SpinLock::ScopedLockType sl (gatheredLock);

        if (paintedByFramework && ! inHost.isEmpty())
            gatheredArea.add (inHost);
        else
            gatheredFrame = true;

        ++gatheredGeneration;
    }

    triggerAsyncUpdate();
}

void OpenGLComponentHost::handleAsyncUpdate()
{
    // A round in which nothing asked for a repaint may still have posted
    // what will (the framework's scroll bars and table headers pass a change
    // on through messages of their own): two such rounds in a row end it.
    // Far more rounds than a change takes; a stream of repaints that never
    // rests is drawn anyway.
    constexpr int quietRoundsToEnd = 2;
    constexpr int mostRounds = 16;

    juce::Rectangle<int> area;
    auto frame = false, waitAnotherRound = false;

    {
        const juce::SpinLock::ScopedLockType sl (gatheredLock);

        if (gatheredGeneration != generationOfLastRound)
            quietRounds = 0;
        else
            ++quietRounds;

        generationOfLastRound = gatheredGeneration;
        waitAnotherRound = quietRounds < quietRoundsToEnd && roundsWaited < mostRounds;

        if (waitAnotherRound)
        {
            ++roundsWaited;
        }
        else
        {
            roundsWaited = 0;
            quietRounds = 0;

            // One rectangle: every repaint the framework is told of asks for
            // a frame, and one that comes while the frame is starting, another.
            area = gatheredArea.getBounds();
            frame = gatheredFrame;
            gatheredArea.clear();
            gatheredFrame = false;
        }
    }

    if (waitAnotherRound)
        triggerAsyncUpdate();
    else if (! area.isEmpty())
        repaint (area);
    else if (frame)
        triggerRepaint();
}

void OpenGLComponentHost::addListener (Listener* listener)
{
    listeners.add (listener);
}

void OpenGLComponentHost::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void OpenGLComponentHost::resized()
{
    const juce::ScopedLock sl (lock);

    layoutChildren();

    for (auto* child : components)
    {
        const auto topLeft = child->getBoundsInParent().getTopLeft();
        child->setViewportOrigin ({ topLeft.x, getHeight() - topLeft.y - child->getHeight() });
    }
}

void OpenGLComponentHost::newOpenGLContextCreated()
{
    juce::Logger::writeToLog (describeContext());

    for (auto* child : components)
        child->newOpenGLContextCreated();
}

void OpenGLComponentHost::renderOpenGL()
{
    listeners.call ([this] (Listener& l)
                    { l.frameStarting (*this); });

    // The framework clears the errors pending when this hook returns, paints
    // the ordinary children into its own frame buffer, clears again and draws
    // that buffer over the frame. So what is pending now was left by that
    // last drawing and the swap, after the previous frame (or, on the first
    // frame, by the making of the context); its painting of the children
    // leaves nothing that could be seen here.
    logOpenGLErrors (frameEntranceCheckpoint);

    // The frame lock comes first: a change of the model holds it while it
    // asks for the host's lock (through the layout it causes).
    std::optional<juce::ScopedLock> frame;

    if (auto* modelLock = frameLock.load())
        frame.emplace (*modelLock);

    const juce::ScopedLock sl (lock);

    // Every changed scene first, each into its own buffer, then every
    // resolve, and only then the frame's own target: the software driver
    // rasterises a buffer once the next is bound, while the next scene is
    // submitted, and the resolves and the clear of the window wait only for
    // what they read.
    for (auto* child : components)
        child->drawChangedScene();

    for (auto* child : components)
        child->resolveChangedScene();

    juce::OpenGLHelpers::clear (juce::Colours::white);

    for (auto* child : components)
        child->renderOpenGL();

    // The last chance: what the children's drawing left after their own last
    // checkpoints would be cleared by the framework unseen.
    logOpenGLErrors (frameExitCheckpoint);
}

void OpenGLComponentHost::openGLContextClosing()
{
    logOpenGLErrors (frameEntranceCheckpoint);

    for (auto* child : components)
        child->openGLContextClosing();
}

} // namespace OpenGL
