#pragma once

#include "opengl/OpenGLComponent.h"
#include "opengl/OpenGLComponentHost.h"
#include "opengl/partmodels/Model.h"
#include "tools/model-viewer/ModelImportProcess.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

/** The OpenGL view of the model test viewer: one model file, drawn with the
    component's lighting shader under its turning model matrix.

    The file may be anything a developer points it at, so it is imported in
    the import helper's process (ModelImportProcess), on a thread of the
    view's own; only the parsed result comes back into this process. A file
    that does not import, or whose importer fails, leaves the view empty and
    gives a message, and so does one that imports with nothing to draw.
*/
class TestModelLoadingOpenGLComponent final : public OpenGL::OpenGLComponent
{
public:
    TestModelLoadingOpenGLComponent();
    ~TestModelLoadingOpenGLComponent() override;

    /** Shows another file (message thread). It is imported in the background;
        once it has been, the host's context is detached and attached again,
        so that the new model is made in a context-created hook.
    */
    void setModelPath (std::string path);

    /** The number of meshes of the model on show, or -1 when none is loaded. */
    int getNumberOfMeshes() const;

    /** Why the last file chosen is not shown, or that it holds nothing to
        draw; empty while it imports and when it is shown.
    */
    juce::String getMessage() const;

    /** Called on the message thread whenever the message changes. */
    std::function<void (const juce::String&)> onMessageChanged;

    /** Limits of the import helper, for files of unknown origin. */
    void setImportLimits (const OpenGL::ModelImportProcess::Limits& newLimits) { limits = newLimits; }

    void performOpenGLInitialization() override;
    void performOpenGLShutdown() override;
    void performOpenGLRendering() override;

private:
    void startImport (const std::string& path);
    void importInBackground (int generation, const std::string& path, const OpenGL::ModelImportProcess::Limits& limitsToUse, const std::weak_ptr<bool>& weakAlive);
    void finishImport (int generation, const std::string& path, OpenGL::ModelImportProcess::Outcome outcome);
    void stopImport();
    void reattachContext (OpenGL::ModelData data);

    std::unique_ptr<OpenGL::Model> model;
    std::string modelPath;

    // What the last import gave, waiting for the next context-created hook.
    std::optional<OpenGL::ModelData> importedData;

    // The base keeps its context to itself; this is the same one, noted when
    // it was created and forgotten when it closes.
    juce::OpenGLContext* currentContext = nullptr;

    OpenGL::ModelImportProcess::Limits limits;
    juce::String message;
    std::thread importThread;
    std::atomic<bool> cancelImport { false };
    int importGeneration = 0;

    // Results posted back to the message thread check that the view exists.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestModelLoadingOpenGLComponent)
};

/** A developer's viewer of single model files: the model files of a folder
    on the left, the selected one in an OpenGL view on the right, two zoom
    buttons and a toggle that turns the model slowly. No window of the
    application contains it.
*/
class TestModelLoadingComponent : public juce::FileBrowserListener
    , public juce::Button::Listener
    , public OpenGL::OpenGLComponentHost
{
public:
    /** Lists the model files of the folder; the initial file, when given, is
        shown as soon as the OpenGL context exists.
    */
    explicit TestModelLoadingComponent (const juce::File& folder, const juce::File& initialModel = {});
    ~TestModelLoadingComponent() override;

    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

    void buttonClicked (juce::Button* button) override;

    void paint (juce::Graphics& g) override;
    void layoutChildren() override;

    TestModelLoadingOpenGLComponent& getModelView() noexcept { return modelView; }
    juce::FileListComponent& getFileList() noexcept { return fileList; }
    juce::DirectoryContentsList& getDirectoryList() noexcept { return directoryList; }
    juce::Button& getZoomInButton() noexcept { return zoomInButton; }
    juce::Button& getZoomOutButton() noexcept { return zoomOutButton; }
    juce::Button& getRotateToggle() noexcept { return rotateToggle; }
    juce::Label& getMessageLabel() noexcept { return messageLabel; }

private:
    juce::TimeSliceThread scannerThread { "ModelDirScanner" };
    std::unique_ptr<juce::FileFilter> fileFilter;
    juce::DirectoryContentsList directoryList;
    juce::FileListComponent fileList;
    juce::TextButton zoomInButton { "+" };
    juce::TextButton zoomOutButton { "-" };
    juce::ToggleButton rotateToggle { "Play" };
    juce::Label messageLabel;
    TestModelLoadingOpenGLComponent modelView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestModelLoadingComponent)
};
