#pragma once

#include "app/CompactTextLookAndFeel.h"
#include "app/InPositionTable.h"
#include "app/SplayAngleTable.h"

#include "model/ILineArrayController.h"
#include "opengl/OpenGLComponentHost.h"
#include "opengl/partmodels/ModelRepository.h"
#include "persistence/PersistentObjectBase.h"
#include "renderers/LineArrayComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The working surface: the picture of the rigging system, the number of
    modules and the rigging mode, the splay-angle table, the in-position table
    and the two array views, the grid view above the close-up.

    It is the one listener of the line array: whatever changed the model, the
    notification brings every table and view up to date. As the OpenGL host
    of both views it makes every frame take the array's lock first, so that a
    frame never sees the array half-changed.

    Element "RiggingComponent" (format version 1), no attributes; its children
    are the line array and the two views.
*/
class RiggingCalcComponent final : public juce::TextEditor::Listener
    , public ILineArray::Listener
    , public juce::ComboBox::Listener
    , public OpenGL::OpenGLComponentHost
    , public PersistentObjectBase
{
public:
    explicit RiggingCalcComponent (std::shared_ptr<ILineArrayController> controller);
    ~RiggingCalcComponent() override;

    void textEditorTextChanged (juce::TextEditor& editor) override;

    void numberOfModulesChanged (int count) override;
    void splayAnglesChanged() override;
    void aimingAngleChanged() override;
    void riggingModeChanged() override;

    void comboBoxChanged (juce::ComboBox* comboBox) override;

    void paint (juce::Graphics& g) override;
    void layoutChildren() override;

    juce::String getTypeName() const override;
    void saveAttributes (juce::XmlElement& element) const override;
    void restoreAttributes (const juce::XmlElement& element) override;

    /** "Single pick point (hole N)" for the hole the aiming angle uses. */
    juce::String getSinglePickPointItemText() const;

    /** Gives both views the one cache of part models. */
    void setModelRepository (std::shared_ptr<OpenGL::ModelRepository> repository);

    // The parts, for the owner and the tests.
    juce::TextEditor& getNumberOfModulesEditor() noexcept { return numberOfModulesEditor; }
    juce::ComboBox& getRiggingModeComboBox() noexcept { return riggingModeComboBox; }
    SplayAngleTable& getSplayAngleTable() noexcept { return splayAngleTable; }
    InPositionTable& getInPositionTable() noexcept { return inPositionTable; }
    juce::ImageComponent& getRiggingImage() noexcept { return riggingImage; }
    LineArrayComponent& getGridView() noexcept { return *gridView; }
    LineArrayComponent& getCloseUpView() noexcept { return *closeUpView; }
    juce::Label& getNumberOfModulesLabel() noexcept { return numberOfModulesLabel; }
    juce::Label& getRiggingModeLabel() noexcept { return riggingModeLabel; }

private:
    void updateControlsFromModel();
    void selectModeInBox (int mode);
    void showHoleInSinglePickPointItem();
    void repaintLoadsAndViews();

    juce::Label numberOfModulesLabel;
    juce::TextEditor numberOfModulesEditor;
    SplayAngleTable splayAngleTable;
    juce::ImageComponent riggingImage;
    std::shared_ptr<LineArrayComponent> gridView;
    std::shared_ptr<LineArrayComponent> closeUpView;
    InPositionTable inPositionTable;
    juce::Label riggingModeLabel;
    juce::ComboBox riggingModeComboBox;
    std::shared_ptr<ILineArrayController> controller;
    CompactTextLookAndFeel selectorLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RiggingCalcComponent)
};
