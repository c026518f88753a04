/*
 * Implements the model viewer, with a file list and an optional initial file that pass a path to
 * the OpenGL view, and buttons forwarded to the view's zoom and continuous repainting. The view
 * builds its model only in performOpenGLInitialization. So setModelPath stores the path under lock
 * between a detach and a re-attach of the host's context, and the model is built in the new
 * context. performOpenGLRendering draws with the depth test on and then restores the depth test as
 * it was.
 */
#include "TestModelLoadingComponent.h"

TestModelLoadingOpenGLComponent::TestModelLoadingOpenGLComponent()
{
    // A light grey shows the dark cabinet and frames better than black.
    setColour (backgroundColourId, juce::Colour (0xffc8ccd0));
}

TestModelLoadingOpenGLComponent::~TestModelLoadingOpenGLComponent() = default;

void TestModelLoadingOpenGLComponent::setModelPath (std::string path)
{
    juce::OpenGLContext* hostContext = nullptr;

    {
        const juce::ScopedLock sl (lock);
        // This is read under lock because the render thread writes it in
        // performOpenGLInitialization and performOpenGLShutdown.
        hostContext = currentContext;
    }

    // Detaching runs the closing hooks on the render thread and waits for
    // them, so the path below is never written while a frame reads it.
    if (hostContext != nullptr)
        hostContext->detach();

    {
        // Taken also when there is no context yet: the first context may be
        // being created on the render thread right now.
        const juce::ScopedLock sl (lock);
        modelPath = std::move (path);
    }

    // Without a context, the stored path is loaded when the first context is created.
    if (hostContext == nullptr)
        return;

    // The context is re-attached to the nearest ancestor that is a host. With no such ancestor,
    // the context stays detached.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        if (auto* host = dynamic_cast<OpenGL::OpenGLComponentHost*> (parent))
        {
            hostContext->attachTo (*host);
            return;
        }
    }
}

int TestModelLoadingOpenGLComponent::getNumberOfMeshes() const
{
    const juce::ScopedLock sl (lock);
    // Returns -1 while model is null, as it is before the first context is created.
    return model != nullptr ? (int) model->getMeshes().size() : -1;
}

void TestModelLoadingOpenGLComponent::performOpenGLInitialization()
{
    currentContext = juce::OpenGLContext::getCurrentContext();

    // An empty path leaves model as it was.
    if (! modelPath.empty())
        model = std::make_unique<OpenGL::Model> (modelPath);
}

void TestModelLoadingOpenGLComponent::performOpenGLShutdown()
{
    currentContext = nullptr;
}

void TestModelLoadingOpenGLComponent::performOpenGLRendering()
{
    // Nothing is drawn until both model and shader are set.
    if (model == nullptr || shader == nullptr)
        return;

    using namespace juce::gl;

    // The depth test is saved so that after the draw it is exactly as this call found it.
    const auto depthTestWasEnabled = glIsEnabled (GL_DEPTH_TEST) != GL_FALSE;
    glEnable (GL_DEPTH_TEST);

    model->draw (*shader);

    if (! depthTestWasEnabled)
        glDisable (GL_DEPTH_TEST);
}

//==============================================================================
namespace
{
std::unique_ptr<juce::FileFilter> makeModelFileFilter()
{
    return std::make_unique<juce::WildcardFileFilter> ("*.dae, *.sat, *.iges, *.x_t, *.stl, *.step, *.obj", juce::String(), "assimp model import files");
}
} // namespace

TestModelLoadingComponent::TestModelLoadingComponent (const juce::File& folder, const juce::File& initialModel)
    : fileFilter (makeModelFileFilter())
    , directoryList (fileFilter.get(), scannerThread)
    , fileList (directoryList)
{
    // Lists files only, not subfolders; the scan runs on scannerThread, which starts next.
    directoryList.setDirectory (folder, false, true);
    scannerThread.startThread();

    fileList.addListener (this);
    zoomInButton.addListener (this);
    zoomOutButton.addListener (this);
    rotateToggle.addListener (this);

    addAndMakeVisible (fileList);
    addAndMakeVisible (zoomInButton);
    addAndMakeVisible (zoomOutButton);
    addAndMakeVisible (rotateToggle);
    addAndMakeVisible (modelView);
    addOpenGLComponent (&modelView);

    // A default File means no initial model was given.
    if (initialModel != juce::File())
        modelView.setModelPath (initialModel.getFullPathName().toStdString());
}

TestModelLoadingComponent::~TestModelLoadingComponent()
{
    shutdown();

    rotateToggle.removeListener (this);
    zoomOutButton.removeListener (this);
    zoomInButton.removeListener (this);
    fileList.removeListener (this);
}

void TestModelLoadingComponent::selectionChanged()
{
    const auto file = fileList.getSelectedFile (0);

    // A default File means nothing is selected, so the model on show stays.
    if (file != juce::File())
        modelView.setModelPath (file.getFullPathName().toStdString());
}

void TestModelLoadingComponent::buttonClicked (juce::Button* button)
{
    if (button == &zoomInButton)
        modelView.zoomIn();
    else if (button == &zoomOutButton)
        modelView.zoomOut();
    else if (button == &rotateToggle)
        modelView.setContinuousRepainting (rotateToggle.getToggleState());
}

void TestModelLoadingComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void TestModelLoadingComponent::layoutChildren()
{
    const auto h = getHeight();

    fileList.setBoundsRelative (0.05f, 0.1f, 0.15f, 0.8f);
    modelView.setBoundsRelative (0.25f, 0.0f, 0.75f, 0.9f);

    // The button side is 6% of the height; at h = 500, b = 30.
    const auto b = h * 6 / 100;
    zoomInButton.setSize (b, b);
    zoomOutButton.setSize (b, b);

    // The zoom pair is centred under the view. At b = 30, x0 is centre minus 37, and zoomOut
    // starts 45 further on, so the pair spans centre - 37 to centre + 38.
    const auto x0 = modelView.getX() + modelView.getWidth() / 2 - zoomInButton.getWidth() * 5 / 4;
    // The buttons are centred vertically on 95% of the height, below the view, which ends at 90%.
    const auto y0 = h * 19 / 20 - zoomInButton.getHeight() / 2;

    zoomInButton.setTopLeftPosition (x0, y0);
    zoomOutButton.setTopLeftPosition (x0 + zoomInButton.getWidth() * 3 / 2, y0);

    rotateToggle.setSize (b, b);
    getLookAndFeel().changeToggleButtonWidthToFitText (rotateToggle);
    // The toggle's right edge sits half a button width left of zoomInButton. At b = 30, x =
    // zoomIn.x - 15 - toggle width.
    rotateToggle.setTopLeftPosition (zoomInButton.getX() + zoomInButton.getWidth() - zoomInButton.getWidth() * 3 / 2 - rotateToggle.getWidth(), y0);
}
