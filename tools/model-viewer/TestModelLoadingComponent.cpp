/*
 * Shows one model file, imported off the message thread by the import helper and then handed back
 * to the render thread for drawing. A choice runs setModelPath, then startImport, then
 * importInBackground on its own thread; the outcome is posted to finishImport, which sets the
 * message and passes the data to reattachContext. Detaching and reattaching the host's context
 * makes performOpenGLInitialization turn the waiting importedData into the model. A generation
 * counter drops results that a later choice has overtaken. The outer component lists a folder's
 * model files, sends the selection and button presses to the view, and lays out the controls.
 */
#include "tools/model-viewer/TestModelLoadingComponent.h"

#include "opengl/ScopedGLState.h"

#include <algorithm>
#include <iostream>

TestModelLoadingOpenGLComponent::TestModelLoadingOpenGLComponent()
{
    // A light grey shows the dark cabinet and frames better than black.
    setColour (backgroundColourId, juce::Colour (0xffc8ccd0));
}

TestModelLoadingOpenGLComponent::~TestModelLoadingOpenGLComponent()
{
    // The thread is joined first so it no longer uses this object; resetting alive expires the
    // weak pointer, so any finishImport already posted is skipped.
    stopImport();
    alive.reset();
}

void TestModelLoadingOpenGLComponent::setModelPath (std::string path)
{
    startImport (path);
}

void TestModelLoadingOpenGLComponent::startImport (const std::string& path)
{
    // Assigning a new std::thread to a joinable one would end the program, so the previous import
    // is cancelled and joined first.
    stopImport();

    // Choosing A and then B gives generations 1 and 2; A's result, if already posted, carries 1
    // and is dropped because importGeneration is now 2.
    const auto generation = ++importGeneration;
    // stopImport left the flag set; without clearing it the new run would be cancelled at once.
    cancelImport = false;

    if (message.isNotEmpty())
    {
        message.clear();

        if (onMessageChanged)
            onMessageChanged (message);
    }

    // The limits are copied, so a later setImportLimits cannot change an import already under way.
    importThread = std::thread ([this, path, generation, limitsToUse = limits, weakAlive = std::weak_ptr<bool> (alive)]
                                { importInBackground (generation, path, limitsToUse, weakAlive); });
}

void TestModelLoadingOpenGLComponent::importInBackground (int generation, const std::string& path, const OpenGL::ModelImportProcess::Limits& limitsToUse, const std::weak_ptr<bool>& weakAlive)
{
    // An exception that left this thread would end the program: a reply too
    // large for the memory there is becomes the file's message instead.
    std::shared_ptr<OpenGL::ModelImportProcess::Outcome> outcome;

    // No allocation on the way out of a failed run: memory may be short.
    const char* failure = "the import failed";

    try
    {
        // Passing the cancel flag lets stopImport end a slow helper run instead of waiting for it.
        outcome = std::make_shared<OpenGL::ModelImportProcess::Outcome> (
            OpenGL::ModelImportProcess::run (path, limitsToUse, OpenGL::ModelImportProcess::getDefaultHelperPath(), &cancelImport));
    }
    catch (const std::bad_alloc&)
    {
        failure = "the importer's reply does not fit in memory";
    }
    catch (...)
    {
    }

    try
    {
        // run threw, so a bare Outcome carrying the failure text stands in for its result.
        if (outcome == nullptr)
        {
            outcome = std::make_shared<OpenGL::ModelImportProcess::Outcome>();
            outcome->failure = failure;
        }

        // The posted call runs on the message thread, the same thread as the destructor, so the
        // expiry check and the use of this cannot interleave with destruction.
        juce::MessageManager::callAsync ([this, path, generation, outcome, weakAlive]
                                         {
                                             if (! weakAlive.expired())
                                                 finishImport (generation, path, std::move (*outcome)); });
    }
    catch (...)
    {
        // Not even the message could be made; the view keeps what it shows.
    }
}

void TestModelLoadingOpenGLComponent::stopImport()
{
    if (! importThread.joinable())
        return;

    cancelImport = true;
    importThread.join();
}

void TestModelLoadingOpenGLComponent::finishImport (int generation, const std::string& path, OpenGL::ModelImportProcess::Outcome outcome)
{
    // A result overtaken by a later choice is dropped.
    if (generation != importGeneration)
        return;

    // The thread has already posted its result; joining releases it before the next startImport.
    if (importThread.joinable())
        importThread.join();

    const auto fileName = juce::File (path).getFileName();
    juce::String reason;

    // A failed run clears the result, so the view goes empty and the failure text becomes the
    // message.
    if (! outcome.completed)
    {
        reason = outcome.failure;
        std::cout << "ERROR::ASSIMP:: " << outcome.failure << std::endl;
        outcome.result = {};
    }
    else
    {
        OpenGL::printImportOutput (outcome.result.output);

        // A completed run can still report an error in its output. The last such line wins, with
        // its prefix removed: "ERROR::ASSIMP:: Unable to open file" gives "Unable to open file".
        for (const auto& line : outcome.result.output)
            if (juce::String (line).startsWith ("ERROR::ASSIMP:: "))
                reason = juce::String (line).fromFirstOccurrenceOf ("ERROR::ASSIMP:: ", false, false);
    }

    const auto& meshes = outcome.result.data.meshes;

    // With neither a reason nor an empty model, the message stays as startImport cleared it.
    if (reason.isNotEmpty())
    {
        juce::Logger::writeToLog ("Model not imported: " + juce::String (path) + ": " + reason);
        message = "Not imported: " + fileName + ": " + reason;

        if (onMessageChanged)
            onMessageChanged (message);
    }
    else if (std::none_of (meshes.begin(), meshes.end(), [] (const OpenGL::Mesh& mesh)
                           { return ! mesh.indices.empty(); }))
    {
        // An index always names a vertex, so a mesh with indices has both.
        juce::Logger::writeToLog ("Model holds nothing to draw: " + juce::String (path));
        message = "Nothing to draw: " + fileName + ": the file holds no faces";

        if (onMessageChanged)
            onMessageChanged (message);
    }

    {
        const juce::ScopedLock sl (lock);
        modelPath = path;
    }

    // In every case the new data replaces what is shown, so a failed file empties the view.
    reattachContext (std::move (outcome.result.data));
}

void TestModelLoadingOpenGLComponent::reattachContext (OpenGL::ModelData data)
{
    juce::OpenGLContext* hostContext = nullptr;

    {
        // Without a context yet (or with the first one being made on the
        // render thread right now), the data waits for its creation hook.
        const juce::ScopedLock sl (lock);
        // The render thread sets currentContext when the context is created and clears it when the
        // context closes.
        hostContext = currentContext;

        if (hostContext == nullptr)
        {
            importedData = std::move (data);
            return;
        }
    }

    // Detaching runs the closing hooks on the render thread and waits for
    // them, so the data below is never written while a frame reads it.
    hostContext->detach();

    {
        const juce::ScopedLock sl (lock);
        importedData = std::move (data);
    }

    // The context is attached to the nearest ancestor that is a host; with none, the data stays in
    // importedData.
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
    // The model is made only in the context-created hook, so the count changes after the reattach,
    // not as soon as the import ends.
    return model != nullptr ? (int) model->getMeshes().size() : -1;
}

juce::String TestModelLoadingOpenGLComponent::getMessage() const
{
    return message;
}

void TestModelLoadingOpenGLComponent::performOpenGLInitialization()
{
    // This pointer is what reattachContext later detaches.
    currentContext = juce::OpenGLContext::getCurrentContext();

    // The waiting data is used once; the old model's GL objects were already released by the
    // shutdown that the detach ran.
    if (importedData.has_value())
    {
        model = std::make_unique<OpenGL::Model> (std::move (*importedData));
        importedData.reset();
    }

    // This runs for a kept model too, because each new context needs its GL objects made again.
    if (model != nullptr)
        model->createGLObjects();
}

void TestModelLoadingOpenGLComponent::performOpenGLShutdown()
{
    // GL objects are released while their context is still current.
    if (model != nullptr)
        model->releaseGLObjects();

    currentContext = nullptr;
}

void TestModelLoadingOpenGLComponent::performOpenGLRendering()
{
    if (model == nullptr || shader == nullptr)
        return;

    OpenGL::ScopedGLState state;
    state.enable (juce::gl::GL_DEPTH_TEST);

    model->draw (*shader);
}

//==============================================================================
namespace
{
std::unique_ptr<juce::FileFilter> makeModelFileFilter()
{
    // Only these extensions are listed; the description names the filter.
    return std::make_unique<juce::WildcardFileFilter> ("*.dae, *.sat, *.iges, *.x_t, *.stl, *.step, *.obj", juce::String(), "assimp model import files");
}
} // namespace

TestModelLoadingComponent::TestModelLoadingComponent (const juce::File& folder, const juce::File& initialModel)
    : fileFilter (makeModelFileFilter())
    , directoryList (fileFilter.get(), scannerThread)
    , fileList (directoryList)
{
    // Only files are listed, no subfolders; scanning runs on scannerThread, which starts next.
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

    messageLabel.setJustificationType (juce::Justification::topLeft);
    messageLabel.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (messageLabel);
    modelView.onMessageChanged = [this] (const juce::String& text)
    { messageLabel.setText (text, juce::dontSendNotification); };
    addAndMakeVisible (modelView);
    // Registering lets the host's context drive the view's initialization, rendering and shutdown
    // hooks.
    addOpenGLComponent (&modelView);

    // The initial file starts importing now; its data waits in importedData until the context
    // exists.
    if (initialModel != juce::File())
        modelView.setModelPath (initialModel.getFullPathName().toStdString());
}

TestModelLoadingComponent::~TestModelLoadingComponent()
{
    shutdown();
    // The callback captures this component, so it is cleared before the view, destroyed after this
    // body, could call it.
    modelView.onMessageChanged = nullptr;

    rotateToggle.removeListener (this);
    zoomOutButton.removeListener (this);
    zoomInButton.removeListener (this);
    fileList.removeListener (this);
}

void TestModelLoadingComponent::selectionChanged()
{
    const auto file = fileList.getSelectedFile (0);

    // An empty selection yields a default File and is ignored, so the model on show stays.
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
    messageLabel.setBoundsRelative (0.02f, 0.905f, 0.4f, 0.09f);
    modelView.setBoundsRelative (0.25f, 0.0f, 0.75f, 0.9f);

    // For a height of 500, b is 30; zoom-in sits 37 px left of the view's centre, zoom-out 45 px
    // to its right of that, and y0 is 475 - 15 = 460.
    const auto b = h * 6 / 100;
    zoomInButton.setSize (b, b);
    zoomOutButton.setSize (b, b);

    const auto x0 = modelView.getX() + modelView.getWidth() / 2 - zoomInButton.getWidth() * 5 / 4;
    const auto y0 = h * 19 / 20 - zoomInButton.getHeight() / 2;

    zoomInButton.setTopLeftPosition (x0, y0);
    zoomOutButton.setTopLeftPosition (x0 + zoomInButton.getWidth() * 3 / 2, y0);

    rotateToggle.setSize (b, b);
    getLookAndFeel().changeToggleButtonWidthToFitText (rotateToggle);
    // The toggle's right edge lands 15 px (half a button) left of zoom-in, matching the gap
    // between the two zoom buttons.
    rotateToggle.setTopLeftPosition (zoomInButton.getX() + zoomInButton.getWidth() - zoomInButton.getWidth() * 3 / 2 - rotateToggle.getWidth(), y0);
}
