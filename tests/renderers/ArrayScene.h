#pragma once

#include "tests/support/OpenGLTestWindow.h"

#include "model/LineArrayController.h"
#include "opengl/partmodels/ModelRepository.h"
#include "renderers/LineArrayRenderer.h"

#include <functional>
#include <memory>

namespace RendererTesting
{

/** The world rectangle a picture shows, in inches, and its resolution. */
struct WorldView
{
    float left, bottom, right, top;
    float pixelsPerInch;

    int getWidth() const { return juce::roundToInt ((right - left) * pixelsPerInch); }
    int getHeight() const { return juce::roundToInt ((top - bottom) * pixelsPerInch); }

    /** The centre of pixel (x, y), x from the left and y from the bottom. */
    juce::Point<float> toWorld (int x, int y) const
    {
        return { left + ((float) x + 0.5f) / pixelsPerInch, bottom + ((float) y + 0.5f) / pixelsPerInch };
    }

    juce::Point<int> toPixel (juce::Point<float> world) const
    {
        return { (int) std::floor ((world.x - left) * pixelsPerInch), (int) std::floor ((world.y - bottom) * pixelsPerInch) };
    }
};

/** A line array drawn the way an array view draws it: its own renderer, the
    shipped models, both shaders with an orthographic projection in inches,
    and the array's lock taken around every frame.
*/
class ArrayScene
{
public:
    static inline const juce::Colour background { 0xffffebcd };

    explicit ArrayScene (const WorldView& initialView);
    ~ArrayScene();

    bool show();

    /** The next frame's pixels, drawn over the given world rectangle, which
        must have the size of the first one.
    */
    OpenGLTesting::Pixels draw (const WorldView& worldView);
    OpenGLTesting::Pixels draw() { return draw (view); }

    /** Runs after the renderer's drawing in every frame, with the frame's
        locks held and the context current.
    */
    std::function<void()> afterRendering;

    std::shared_ptr<ILineArrayController> controller;
    LineArrayRenderer renderer;
    OpenGLTesting::TestHost host;
    OpenGLTesting::ProbeComponent probe;

    /** Set before show: the lighting shader handed to the renderer, given
        the probe's own one.
    */
    std::function<std::shared_ptr<OpenGL::ILightingShader> (std::shared_ptr<OpenGL::ILightingShader>)> wrapLightingShader;

private:
    WorldView view;
    std::shared_ptr<OpenGL::IBasicShader> basicShader;
    std::shared_ptr<OpenGL::ILightingShader> lightingShader;
    std::unique_ptr<OpenGLTesting::WindowCloser> closer;
};

} // namespace RendererTesting
