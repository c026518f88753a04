// The model test viewer in a window of its own:
//     vdl_model_viewer [model file]
// lists the model files of the folder "Models" beside the executable (or of
// the given file's folder) and shows the given file, or the module, at once.
#include "tools/model-viewer/TestModelLoadingComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
class ViewerWindow final : public juce::DocumentWindow
{
public:
    ViewerWindow (const juce::File& folder, const juce::File& initialModel)
        : juce::DocumentWindow ("Model test viewer",
                                juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (new TestModelLoadingComponent (folder, initialModel), false);
        setResizable (true, true);
        centreWithSize (1100, 700);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class ModelViewerApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Model test viewer"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("Models");
        auto initialModel = folder.getChildFile ("KT460V.dae");

        if (const auto argument = commandLine.trim().unquoted(); argument.isNotEmpty())
        {
            initialModel = juce::File::getCurrentWorkingDirectory().getChildFile (argument);
            folder = initialModel.getParentDirectory();
        }

        window = std::make_unique<ViewerWindow> (folder, initialModel);
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<ViewerWindow> window;
};
} // namespace

START_JUCE_APPLICATION (ModelViewerApplication)
