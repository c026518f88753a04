// A bare OpenGL window of the framework, the reference the timing tools
// compare the application with:
//     vdl_bare_gl_window [--size WIDTHxHEIGHT] [--continuous] [--single-sampled]
//                        [--repaint-every MILLISECONDS]
// It asks for a 3.2 core context or better and, unless told otherwise,
// multisampled: a window drawn with smooth edges, as the application's views
// are (they multisample their own buffers). It clears it to the views'
// background colour on every frame. Without
// --continuous it draws only when the framework asks, as an idle application
// window does; with it, it draws frame after frame and prints the time a
// frame takes, the framework's own work and the swap included, every 2 s.
// --repaint-every asks for one frame at that interval, as often as a
// blinking caret has a window drawn.
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <cstdio>
#include <memory>

namespace
{
class BareGLComponent final : public juce::Component
    , private juce::OpenGLRenderer
    , private juce::Timer
{
public:
    BareGLComponent (bool continuous, bool multisampled, int repaintIntervalMs)
    {
        setOpaque (true);
        context.setRenderer (this);
        context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
        context.setMultisamplingEnabled (multisampled);
        context.setContinuousRepainting (continuous);
        context.attachTo (*this);

        if (repaintIntervalMs > 0)
            startTimer (repaintIntervalMs);
    }

    ~BareGLComponent() override
    {
        stopTimer();
        context.detach();
    }

private:
    void timerCallback() override { context.triggerRepaint(); }

    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}

    void renderOpenGL() override
    {
        juce::OpenGLHelpers::clear (juce::Colours::blanchedalmond);

        // The previous frame is wholly drawn and shown when the next starts.
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (frames++ == 0)
            firstFrameMs = now;
        else if (now - firstFrameMs >= 2000.0)
        {
            std::printf ("%.3f ms a frame\n", (now - firstFrameMs) / (double) (frames - 1));
            std::fflush (stdout);
            frames = 1;
            firstFrameMs = now;
        }
    }

    juce::OpenGLContext context;
    int frames = 0;
    double firstFrameMs = 0.0;
};

class BareWindow final : public juce::DocumentWindow
{
public:
    BareWindow (juce::Point<int> size, bool continuous, bool multisampled, int repaintIntervalMs)
        : juce::DocumentWindow ("Bare OpenGL window", juce::Colours::black, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (new BareGLComponent (continuous, multisampled, repaintIntervalMs), false);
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
        auto multisampled = true;
        auto repaintIntervalMs = 0;

        for (int i = 0; i < arguments.size(); ++i)
        {
            if (arguments[i] == "--continuous")
                continuous = true;
            else if (arguments[i] == "--single-sampled")
                multisampled = false;
            else if (arguments[i] == "--repaint-every" && i + 1 < arguments.size())
                repaintIntervalMs = juce::jmax (0, arguments[++i].getIntValue());
            else if (arguments[i] == "--size" && i + 1 < arguments.size())
            {
                const auto text = arguments[++i];
                const auto w = text.upToFirstOccurrenceOf ("x", false, true).getIntValue();
                const auto h = text.fromFirstOccurrenceOf ("x", false, true).getIntValue();

                if (w > 0 && h > 0)
                    size = { w, h };
            }
        }

        window = std::make_unique<BareWindow> (size, continuous, multisampled, repaintIntervalMs);
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<BareWindow> window;
};
} // namespace

START_JUCE_APPLICATION (BareApplication)
