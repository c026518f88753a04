#include "app/RiggingCalcComponent.h"

#include "model/RiggingModes.h"
#include <VdlResources.h>

namespace
{
/** A rectangle from its edges; an edge that passes its opposite one gives
    an empty side at the opposite edge. */
juce::Rectangle<int> fromEdges (int left, int top, int right, int bottom)
{
    const auto x = left > right ? right : left;
    const auto y = top > bottom ? bottom : top;
    return { x, y, juce::jmax (0, right - left), juce::jmax (0, bottom - top) };
}

juce::Image loadRiggingPicture()
{
    juce::MemoryInputStream stream (VdlResources::RiggingSystem_png,
                                    static_cast<size_t> (VdlResources::RiggingSystem_pngSize),
                                    false);
    return juce::ImageFileFormat::loadFrom (stream);
}
} // namespace

RiggingCalcComponent::RiggingCalcComponent (std::shared_ptr<ILineArrayController> controllerToUse)
    // Both views keep their scenes, multisampled, in buffers of their own.
    : OpenGL::OpenGLComponentHost (false)
    , PersistentObjectBase (1)
    , numberOfModulesLabel (juce::String(), juce::String())
    , numberOfModulesEditor (juce::String(), 0)
    , splayAngleTable (controllerToUse)
    , riggingImage (juce::String())
    , gridView (std::make_shared<LineArrayComponent> (controllerToUse, true, 0))
    , closeUpView (std::make_shared<LineArrayComponent> (controllerToUse, false, 1))
    , inPositionTable (std::static_pointer_cast<IInPositionTableController> (controllerToUse))
    , riggingModeLabel (juce::String(), juce::String())
    , riggingModeComboBox (juce::String())
    , controller (std::move (controllerToUse))
{
    jassert (controller != nullptr);

    // Every frame reads the array through both views; with the array's lock
    // taken first, no frame sees a change half made.
    setFrameLock (&controller->getLock());

    setOpaque (true);

    // A keystroke repaints the editor and its caret, and the change it posts
    // the tables and both views: one frame for all of it.
    setGatheringRepaints (true);

    addAndMakeVisible (numberOfModulesLabel);
    numberOfModulesLabel.setText ("Number of Modules", juce::dontSendNotification);
    numberOfModulesLabel.attachToComponent (&numberOfModulesEditor, true);

    addAndMakeVisible (numberOfModulesEditor);
    numberOfModulesEditor.setInputRestrictions (2, "0123456789");
    numberOfModulesEditor.setJustification (juce::Justification::centred);
    numberOfModulesEditor.addListener (this);

    addAndMakeVisible (splayAngleTable);
    addAndMakeVisible (inPositionTable);

    // A picture that does not decode leaves the component empty; nothing
    // depends on it.
    riggingImage.setImage (loadRiggingPicture());
    addAndMakeVisible (riggingImage);

    for (auto* view : { gridView.get(), closeUpView.get() })
    {
        addChild (std::weak_ptr<IPersistent> (view == gridView.get() ? gridView : closeUpView));
        addAndMakeVisible (view);
        addOpenGLComponent (view);
    }

    addAndMakeVisible (riggingModeLabel);
    riggingModeLabel.setText ("Rigging:", juce::dontSendNotification);
    riggingModeLabel.attachToComponent (&riggingModeComboBox, true);
    addAndMakeVisible (riggingModeComboBox);
    riggingModeComboBox.addListener (this);

    // "Single pick point (hole 27)" fits the box whole only a little smaller.
    riggingModeComboBox.setLookAndFeel (&selectorLook);

    addChild (std::weak_ptr<IPersistent> (controller));
    controller->addListener (this);

    updateControlsFromModel();
}

RiggingCalcComponent::~RiggingCalcComponent()
{
    // The render thread must be done with the views before any of them goes.
    shutdown();

    riggingModeComboBox.setLookAndFeel (nullptr);

    // Only this panel's children share the controller today, so the array
    // goes with them; should anything else keep it, it must not call back
    // into a panel that is gone.
    controller->removeListener (this);
}

void RiggingCalcComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != &numberOfModulesEditor)
        return;

    if (! controller->setNumberOfModules (editor.getText().getIntValue()))
        editor.setText (juce::String (controller->getNumberOfModules()), false);
}

void RiggingCalcComponent::numberOfModulesChanged (int count)
{
    if (count != numberOfModulesEditor.getText().getIntValue())
        numberOfModulesEditor.setText (juce::String (count), false);

    splayAngleTable.setNumRows (count);
    repaintLoadsAndViews();
}

void RiggingCalcComponent::splayAnglesChanged()
{
    splayAngleTable.updateContent();
    splayAngleTable.repaint();
    repaintLoadsAndViews();
}

void RiggingCalcComponent::aimingAngleChanged()
{
    if (controller->getRiggingMode() == RiggingMode::singlePickPoint)
        showHoleInSinglePickPointItem();

    splayAngleTable.updateContent();
    splayAngleTable.repaint();
    repaintLoadsAndViews();
}

void RiggingCalcComponent::riggingModeChanged()
{
    const auto mode = controller->getRiggingMode();

    // The box hears of it later and passes the same mode back, which the
    // array takes without doing anything.
    selectModeInBox (mode);

    if (mode == RiggingMode::singlePickPoint)
        showHoleInSinglePickPointItem();

    splayAngleTable.updateContent();
    splayAngleTable.repaint();
    inPositionTable.repaint();

    gridView->updateRiggingMode();
    closeUpView->updateRiggingMode();
}

void RiggingCalcComponent::comboBoxChanged (juce::ComboBox* comboBox)
{
    if (comboBox != &riggingModeComboBox)
        return;

    // An empty box answers 0, which is no mode at all.
    const auto mode = riggingModeComboBox.getSelectedId();

    if (RiggingMode::isValid (mode))
        controller->setRiggingMode (mode);
}

void RiggingCalcComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void RiggingCalcComponent::layoutChildren()
{
    const auto width = getWidth();
    const auto height = getHeight();

    riggingImage.setBounds (10, 5, 450, 135);

    // The labels follow their components to the left; the pairs are placed
    // so that each label starts where the layout wants it.
    numberOfModulesEditor.setBounds (200, riggingImage.getBottom() + 10, 30, 25);
    const auto modulesLabelRight = numberOfModulesLabel.getRight();
    numberOfModulesLabel.setTopLeftPosition (riggingImage.getX(), numberOfModulesLabel.getY());
    numberOfModulesEditor.setTopLeftPosition (numberOfModulesEditor.getX() + numberOfModulesLabel.getRight() - modulesLabelRight,
                                              numberOfModulesEditor.getY());

    riggingModeComboBox.setBounds (numberOfModulesEditor.getBounds());
    const auto modeLabelRight = riggingModeLabel.getRight();
    riggingModeLabel.setTopLeftPosition (numberOfModulesEditor.getRight() + 15, riggingModeLabel.getY());
    const auto comboLeft = riggingModeComboBox.getX() + riggingModeLabel.getRight() - modeLabelRight;
    riggingModeComboBox.setBounds (fromEdges (comboLeft, riggingModeComboBox.getY(), riggingImage.getRight(), riggingModeComboBox.getBottom()));

    inPositionTable.setBounds (fromEdges (numberOfModulesLabel.getX(), height - 155, riggingModeComboBox.getRight(), height - 155 + 145));
    splayAngleTable.setBounds (fromEdges (inPositionTable.getX(), numberOfModulesLabel.getBottom() + 10, inPositionTable.getRight(), inPositionTable.getY() - 10));
    closeUpView->setBounds (fromEdges (splayAngleTable.getRight() + 10, height - 220, width - 10, height - 220 + 210));
    gridView->setBounds (fromEdges (closeUpView->getX(), 5, closeUpView->getRight(), closeUpView->getY() - 10));
}

juce::String RiggingCalcComponent::getTypeName() const
{
    return "RiggingComponent";
}

void RiggingCalcComponent::saveAttributes (juce::XmlElement&) const
{
}

void RiggingCalcComponent::restoreAttributes (const juce::XmlElement&)
{
}

juce::String RiggingCalcComponent::getSinglePickPointItemText() const
{
    const auto hole = controller->getNumberOfPickPoints() - controller->getPickPointForAimingAngle (controller->getModuleAngle (1));
    return "Single pick point (hole " + juce::String (hole) + ")";
}

void RiggingCalcComponent::setModelRepository (std::shared_ptr<OpenGL::ModelRepository> repository)
{
    gridView->setModelRepository (repository);
    closeUpView->setModelRepository (std::move (repository));
}

void RiggingCalcComponent::updateControlsFromModel()
{
    const auto count = controller->getNumberOfModules();
    numberOfModulesEditor.setText (juce::String (count), false);
    splayAngleTable.setNumRows (count);

    riggingModeComboBox.addItem ("Single pick point", RiggingMode::singlePickPoint);
    riggingModeComboBox.addItem ("Front-back", RiggingMode::frontBack);
    riggingModeComboBox.addItem ("Ground stack", RiggingMode::groundStack);
    selectModeInBox (controller->getRiggingMode());
}

void RiggingCalcComponent::selectModeInBox (int mode)
{
    // A mode that the box has no item for would leave it with none selected,
    // and the box would then pass "no mode" back to the array: it keeps
    // showing what it showed.
    if (RiggingMode::isValid (mode))
        riggingModeComboBox.setSelectedId (mode, juce::sendNotificationAsync);
}

void RiggingCalcComponent::showHoleInSinglePickPointItem()
{
    riggingModeComboBox.changeItemText (RiggingMode::singlePickPoint, getSinglePickPointItemText());
    riggingModeComboBox.setSelectedId (RiggingMode::singlePickPoint, juce::dontSendNotification);
}

void RiggingCalcComponent::repaintLoadsAndViews()
{
    inPositionTable.repaint();

    // The views keep their scenes between frames; the array they show changed.
    gridView->invalidateScene();
    closeUpView->invalidateScene();
}
