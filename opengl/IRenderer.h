#pragma once

#include <juce_opengl/juce_opengl.h>

#include <memory>

namespace OpenGL
{

class ModelRepository;

/** Everything that draws inside an OpenGL component: labels, paths and the
    renderers of the array's parts.

    The shader type is the interface it draws with, IBasicShader or
    ILightingShader. The hooks run on the render thread with the context
    current.
*/
template <typename ShaderType>
class IRenderer : public juce::OpenGLRenderer
{
public:
    ~IRenderer() override = default;

    void newOpenGLContextCreated() override = 0;
    void renderOpenGL() override = 0;
    void openGLContextClosing() override = 0;

    virtual void setShader (std::shared_ptr<ShaderType> newShader) { shader = std::move (newShader); }

    /** Only the model renderers read the repository. */
    virtual void setModelRepository (std::shared_ptr<ModelRepository> repository) { modelRepository = std::move (repository); }

    /** Resolution factor; only labels read it. */
    virtual void setScale (float factor) { scale = factor; }

    /** Hands the object's OpenGL buffers over for deletion; only paths own any. */
    virtual void releaseGLBuffers() = 0;

protected:
    // Declared in this order so that the repository goes before the shader.
    std::shared_ptr<ShaderType> shader;
    std::shared_ptr<ModelRepository> modelRepository;
    float scale = 1.0f;
};

} // namespace OpenGL
