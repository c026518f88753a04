#pragma once

#include "Model.h"
#include "OpenGLComponent.h"
#include "OpenGLComponentHost.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <string>

/** The OpenGL view of the model test viewer: one model file, drawn with the
    component's lighting shader under its turning model matrix.
*/
class TestModelLoadingOpenGLComponent final : public OpenGL::OpenGLComponent
{
public:
    TestModelLoadingOpenGLComponent();
    ~TestModelLoadingOpenGLComponent() override;

    /** Shows another file (message thread). A new path takes effect by
        detaching the host's context and attaching it again, so that the model
        is loaded in a context-created hook as loading requires.
    */
    void setModelPath (std::string path);

    /** The number of meshes of the model on show, or -1 when none is loaded. */
    int getNumberOfMeshes() const;

    void performOpenGLInitialization() override;
    void performOpenGLShutdown() override;
    void performOpenGLRendering() override;

private:
    std::unique_ptr<OpenGL::Model> model;
    std::string modelPath;

    // The base keeps its context to itself; this is the same one, noted when
    // it was created and forgotten when it closes.
    juce::OpenGLContext* currentContext = nullptr;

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

private:
    juce::TimeSliceThread scannerThread { "ModelDirScanner" };
    std::unique_ptr<juce::FileFilter> fileFilter;
    juce::DirectoryContentsList directoryList;
    juce::FileListComponent fileList;
    juce::TextButton zoomInButton { "+" };
    juce::TextButton zoomOutButton { "-" };
    juce::ToggleButton rotateToggle { "Play" };
    TestModelLoadingOpenGLComponent modelView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestModelLoadingComponent)
};
