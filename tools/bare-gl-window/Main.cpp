// A bare OpenGL window of the framework, the reference the timing tools
// compare the application with:
//     vdl_bare_gl_window [--size WIDTHxHEIGHT] [--continuous]
// It asks for the same context as the application's views (3.2 core or
// better, multisampled) and clears it to the views' background colour on
// every frame. Without --continuous it draws only when the framework asks,
// as an idle application window does.
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <memory>

namespace
{
class BareGLComponent final : public juce::Component
    , private juce::OpenGLRenderer
{
public:
    explicit BareGLComponent (bool continuous)
    {
        setOpaque (true);
        context.setRenderer (this);
        context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
        context.setMultisamplingEnabled (true);
        context.setContinuousRepainting (continuous);
        context.attachTo (*this);
    }

    ~BareGLComponent() override { context.detach(); }

private:
    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}

    void renderOpenGL() override
    {
        juce::OpenGLHelpers::clear (juce::Colours::blanchedalmond);
    }

    juce::OpenGLContext context;
};

class BareWindow final : public juce::DocumentWindow
{
public:
    BareWindow (juce::Point<int> size, bool continuous)
        : juce::DocumentWindow ("Bare OpenGL window", juce::Colours::black, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (new BareGLComponent (continuous), false);
        setResizable (true, false);
        centreWithSize (size.x, size.y);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class BareApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Bare OpenGL window"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        const auto arguments = getCommandLineParameterArray();
        juce::Point<int> size { 875, 580 };
        auto continuous = false;

        for (int i = 0; i < arguments.size(); ++i)
        {
            if (arguments[i] == "--continuous")
                continuous = true;
            else if (arguments[i] == "--size" && i + 1 < arguments.size())
            {
                const auto text = arguments[++i];
                const auto w = text.upToFirstOccurrenceOf ("x", false, true).getIntValue();
                const auto h = text.fromFirstOccurrenceOf ("x", false, true).getIntValue();

                if (w > 0 && h > 0)
                    size = { w, h };
            }
        }

        window = std::make_unique<BareWindow> (size, continuous);
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<BareWindow> window;
};
} // namespace

START_JUCE_APPLICATION (BareApplication)
