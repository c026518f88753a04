#pragma once

#include "renderers/ILineArrayRenderer.h"

#include "model/ILineArrayController.h"
#include "model/RiggingModes.h"
#include "opengl/Label.h"
#include "opengl/OpenGLComponent.h"
#include "opengl/Path.h"
#include "persistence/PersistentObjectBase.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <glm/glm.hpp>

#include <map>
#include <memory>

/** The array view: the line array seen from the side in an orthographic
    projection whose unit is the inch, optionally behind a grid of lines every
    10 inches with labels every 50.

    World coordinates are the array's inches, x to the right and y upwards;
    screen positions are component pixels from the top-left corner, y
    downwards. The right mouse button pans, the wheel zooms about the mouse,
    and each rigging mode keeps a zoom and pan of its own. A Shift + Ctrl
    double click toggles a developer mode in which the link forces are drawn
    and a left click on a module shows its loads in a bubble.

    Threads: everything but the three OpenGL hooks runs on the message thread.
    The render thread reads only the projection, the grid, the shaders and the
    renderer, all under the component's lock; the zoom, pan and per-mode
    states are the message thread's alone.
*/
class LineArrayComponent final : public OpenGL::OpenGLComponent
    , public PersistentObjectBase
{
public:
    /** The zoom and pan kept for one rigging mode. */
    struct ViewState
    {
        juce::Point<int> userOffset;
        float pixelsPerInch = 0.0f;
    };

    /** The world rectangle on the screen, in inches. */
    struct VisibleArea
    {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    /** viewType 1 is the close-up; any other value a grid view. */
    LineArrayComponent (std::shared_ptr<ILineArrayController> controller, bool showGrid, int viewType);
    ~LineArrayComponent() override;

    /** Switches to the zoom and pan of the array's rigging mode, keeping the
        ones of the mode it leaves, and redraws. Safe inside the array's
        notifications: it only reads the array.
    */
    void updateRiggingMode();

    void setModelRepository (std::shared_ptr<OpenGL::ModelRepository> repository) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void resized() override;

    void performOpenGLInitialization() override;
    void performOpenGLShutdown() override;
    void performOpenGLRendering() override;

    juce::String getTypeName() const override;
    void saveAttributes (juce::XmlElement& element) const override;
    void restoreAttributes (const juce::XmlElement& element) override;

    /** While set, a resize keeps the zoom and the pan instead of the visible
        height: the window sets it while it restores the document and fits
        itself to its limits and the screen, so that the views show the zoom
        and pan that were saved whatever size the window ends up. */
    void setKeepsZoomAndPanOnResize (bool shouldKeep);

    /** The three lines of the developer-mode bubble for a module with the
        given cumulative weight and link forces.
    */
    static juce::String makeBubbleText (int module, float weight, const glm::vec3& front, const glm::vec3& rear);

    // What the view currently shows, for its owner and its tests.
    float getPixelsPerInch() const;
    juce::Point<int> getUserOffset() const;
    juce::Point<int> getDragStartOffset() const;
    ViewState getViewState (int riggingMode) const;
    int getCurrentRiggingMode() const;
    bool isDeveloperMode() const;
    VisibleArea getVisibleArea() const;
    glm::mat4 getProjection() const;
    juce::Point<float> screenToWorld (juce::Point<int> p) const;
    juce::Point<int> worldToScreen (juce::Point<float> p) const;
    const OpenGL::IPath* getMajorGridPath() const;
    const OpenGL::IPath* getMinorGridPath() const;
    juce::StringArray getGridLabelTexts() const;
    juce::Array<const OpenGL::Label*> getGridLabels() const;
    int getNumberOfPooledLabels() const;

    /** The resolution factor the grid labels get at the current zoom. */
    float getLabelScale() const;

    /** The bubble shown by the last click on a module, while it exists. */
    juce::BubbleMessageComponent* getBubble() const;
    juce::String getBubbleText() const;

    static const juce::Identifier pixelsPerInchId;
    static const juce::Identifier userOffsetId;
    static const juce::Identifier singlePickPointPpiId;
    static const juce::Identifier singlePickPointUserOffsetId;
    static const juce::Identifier frontBackPpiId;
    static const juce::Identifier frontBackUserOffsetId;
    static const juce::Identifier groundStackPpiId;
    static const juce::Identifier groundStackUserOffsetId;

private:
    void updateProjection (bool fitHeight);
    void updateGrid();
    void addGridLabel (const juce::String& text, float left, float top, float right, float bottom, juce::Justification justification);
    void recycleLabels();
    void refreshView (bool fitHeight, bool repaint);
    void showBubble (const juce::String& text, juce::Point<float> position);

    /** The key of viewStates that stands for a rigging mode. */
    static int viewStateKey (int riggingMode) noexcept;

    std::unique_ptr<OpenGL::IPath> majorGridPath;
    std::unique_ptr<OpenGL::IPath> minorGridPath;
    juce::OwnedArray<OpenGL::Label> gridLabels;
    juce::OwnedArray<OpenGL::Label> labelPool;
    juce::Font labelFont;
    std::unique_ptr<ILineArrayRenderer> lineArrayRenderer;
    glm::mat4 modelMatrix { 1.0f };
    std::shared_ptr<OpenGL::IBasicShader> basicShader;
    std::shared_ptr<ILineArrayController> controller;
    const bool showGrid;
    const int viewType;
    float viewLeft = 0.0f;
    float viewRight = 0.0f;
    float viewTop = 0.0f;
    float viewBottom = 0.0f;
    const float defaultPixelsPerInch;
    float pixelsPerInch;
    juce::Point<int> userOffset;
    juce::Point<int> dragStartOffset;
    std::map<int, ViewState> viewStates;
    int currentRiggingMode = RiggingMode::singlePickPoint;
    bool projectionInitialised = false;
    bool keepZoomAndPanOnResize = false;
    bool developerMode = false;

    // Texts of gridLabels and of labelPool, in the same order; a label keeps
    // its text to itself.
    juce::StringArray gridLabelTexts;
    juce::StringArray pooledLabelTexts;
    juce::String bubbleText;
    juce::Component::SafePointer<juce::BubbleMessageComponent> bubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineArrayComponent)
};
