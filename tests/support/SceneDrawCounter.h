#pragma once

#include "opengl/OpenGLComponent.h"

#include <atomic>

namespace OpenGLTesting
{

/** Counts the scenes a component draws and the pictures of its kept scene it
    resolves, from when the counter is made until it is destroyed; read on any
    thread.
*/
class SceneDrawCounter final : private OpenGL::OpenGLComponent::Listener
{
public:
    explicit SceneDrawCounter (OpenGL::OpenGLComponent& componentToCount)
        : component (componentToCount)
    {
        component.addListener (this);
    }

    ~SceneDrawCounter() override { component.removeListener (this); }

    int getSceneRenderCount() const noexcept { return scenes.load(); }
    int getPictureResolveCount() const noexcept { return resolves.load(); }

private:
    void sceneDrawn (OpenGL::OpenGLComponent&) override { ++scenes; }
    void pictureResolved (OpenGL::OpenGLComponent&) override { ++resolves; }

    OpenGL::OpenGLComponent& component;
    std::atomic<int> scenes { 0 };
    std::atomic<int> resolves { 0 };

    JUCE_DECLARE_NON_COPYABLE (SceneDrawCounter)
};

} // namespace OpenGLTesting
