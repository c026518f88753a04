#pragma once

#include "opengl/IRenderer.h"
#include "opengl/IShader.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <glm/glm.hpp>

#include <atomic>
#include <memory>

namespace OpenGL
{

class SceneBuffer;

/** A child of an OpenGLComponentHost whose rectangle is drawn as a viewport
    of its own, with its own lighting shader, camera and projection.

    The host calls the three context hooks on the render thread; subclasses
    draw in the perform... hooks, which run with the component's lock held
    and the context current.

    A component that keeps its scene draws it into a frame buffer of its own
    (multisampled like a multisampled window) and, on every frame, only shows
    that picture in its viewport; it draws the scene again when something it
    shows was reported changed with invalidateScene(), when its size on the
    screen changed, and in a new context, and resolves its samples into the
    picture in the same frame. Every other frame (a caret blinking, a hovered
    button, a dialog over the window) costs a copy of the picture.
*/
class OpenGLComponent : public juce::Component
    , public IRenderer<ILightingShader>
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x100 ///< clears the component's viewport on every frame
    };

    OpenGLComponent();
    ~OpenGLComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    virtual void performOpenGLInitialization() {}
    virtual void performOpenGLShutdown() {}
    virtual void performOpenGLRendering() {}

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;

    /** For a component that keeps its scene: draws the scene into its buffer
        if it changed, and no more; renderOpenGL() then shows it. A host with
        several such children calls this for all of them first, so that the
        drawing of one overlaps the submitting of the next. On the render
        thread, with the context current.
    */
    void drawChangedScene();

    /** For a component that keeps its scene: resolves the samples of a scene
        that drawChangedScene() has just drawn, and no more. A host calls it
        for all of its children after drawing their scenes and before drawing
        into its own target. On the render thread, with the context current.
    */
    void resolveChangedScene();
    void openGLContextClosing() override;
    void releaseGLBuffers() override {}

    void zoomIn();
    void zoomOut();
    void setContinuousRepainting (bool shouldRepaintContinuously);

    float getZoom() const;

    /** Keeps the drawn scene between frames (see above); off by default, so
        that the component draws on every frame. Set it before the host is
        shown.
    */
    void setSceneCaching (bool shouldKeepScene);
    bool isSceneCaching() const;

    /** Reports that what the scene shows changed: the next frame draws it
        again, and one is asked for. Call it after the change is complete (with
        the component's lock held or released); safe on any thread.
    */
    void invalidateScene();

    /** Told of the component's drawing on the render thread, with the
        component's lock held and the context current: a listener must not
        call back into the component.
    */
    struct Listener
    {
        virtual ~Listener() = default;

        /** The scene was drawn: once per frame without caching, once per
            change with it.
        */
        virtual void sceneDrawn (OpenGLComponent&) {}

        /** The samples of the kept scene were resolved into the picture that
            the frames show: once for each scene drawn, in the frame that drew
            it.
        */
        virtual void pictureResolved (OpenGLComponent&) {}
    };

    /** Safe on any thread; remove a listener before it is destroyed. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Bottom-left corner in the host's OpenGL window coordinates (y upwards);
        the host sets it when it lays out its children.
    */
    void setViewportOrigin (juce::Point<int> origin);
    juce::Point<int> getViewportOrigin() const;

    /** The component's rectangle at the given render scale, rounded outwards
        to whole pixels: the viewport it draws into.
    */
    static juce::Rectangle<int> computeViewport (juce::Point<int> origin, int width, int height, double renderingScale);

    /** The model matrix of the turning camera after the given time. */
    static glm::mat4 computeModelMatrix (juce::uint32 elapsedMilliseconds);

protected:
    /** Guards everything below and whatever a subclass draws. Taken after the
        host's lock and before the locks of the paths and labels drawn here.
    */
    juce::CriticalSection lock;

    /** The size stored by resized(), and the projection handed to the lighting
        shader on every frame; a subclass with a camera of its own replaces the
        projection under the lock.
    */
    int width = 0;
    int height = 0;
    glm::mat4 projection { 1.0f };

private:
    void renderScene();

    juce::OpenGLContext* context = nullptr;
    float zoom = 2.0f;
    bool continuousRepaint = false;
    juce::uint32 elapsedMs = 0;
    juce::uint32 lastMs = 0;
    juce::Point<int> viewportOrigin;

    // The kept scene: the buffer is the render thread's, under the lock; the
    // flag is set by whoever changes the scene and taken by the next frame.
    bool keepScene = false;
    std::unique_ptr<SceneBuffer> sceneBuffer;
    std::atomic<bool> sceneChanged { true };

    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OpenGLComponent)
};

} // namespace OpenGL
