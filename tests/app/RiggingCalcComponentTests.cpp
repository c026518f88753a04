/*
 * Tests the rigging panel over a real line array: what a new panel shows, how it lays out its
 * parts at a given size, how the module-count editor and the rigging-mode drop-down reach the
 * model, how model changes come back to the controls, and how saving and restoring an XML element
 * carry the array and both views. WatchedController forwards each mocked call to a real
 * controller, so calls can be counted while the numbers stay real. deliverPendingMessages drains
 * the framework's queue so that asynchronous notifications land before a check reads the controls.
 * A second group drives the panel through PanelUser and checks, after fixed and random sequences,
 * that the aiming-angle editor shows the model's angle and the in-position table shows that
 * angle's loads.
 */
#include "tests/support/MockLineArray.h"
#include "tests/support/XmlElements.h"

#include "app/CompactTextLookAndFeel.h"
#include "app/RiggingCalcComponent.h"
#include "app/TableCellComponents.h"
#include "model/Geometry.h"
#include "model/LineArray.h"
#include "model/LineArrayController.h"
#include "persistence/ShownNumbers.h"
#include "renderers/LineArrayComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using ::testing::_;
using ::testing::NiceMock;

namespace
{
// Builds a fresh controller over a new default array on each call, so panels made from separate
// calls share no array.
std::shared_ptr<ILineArrayController> makeController()
{
    return std::make_shared<LineArrayController> (std::make_shared<LineArray>());
}

/** Passes every call on to a real controller, so that the calls the panel
    makes can be watched while the numbers stay real. */
class WatchedController : public MockLineArrayController
{
public:
    // Gives each listed method a default action that runs the real controller. An EXPECT_CALL on
    // the same method still counts those calls and still lets them through.
    WatchedController()
    {
// Each lambda holds its own copy of the shared pointer, so the real controller lives as long as
// any default action does. decltype(auto) makes a method that returns a reference hand back that
// same reference.
#define VDL_FORWARD(method) \
    ON_CALL (*this, method).WillByDefault ([r = real] (auto&&... args) -> decltype (auto) { return r->method (std::forward<decltype (args)> (args)...); })

        VDL_FORWARD (getSplayAngle);
        VDL_FORWARD (setSplayAngle);
        VDL_FORWARD (getAllowedSplayAngles);
        VDL_FORWARD (getModuleAngle);
        VDL_FORWARD (setAimingAngle);
        VDL_FORWARD (getAimingAngleForPickPoint);
        VDL_FORWARD (getMinAimingAngle);
        VDL_FORWARD (getMaxAimingAngle);
        VDL_FORWARD (getPickPointForAimingAngle);
        VDL_FORWARD (getNumberOfPickPoints);
        VDL_FORWARD (getRiggingMode);
        VDL_FORWARD (setRiggingMode);
        VDL_FORWARD (getCumulativeWeight);
        VDL_FORWARD (getMaxRearLinkStress);
        VDL_FORWARD (getRearLinkLimit);
        VDL_FORWARD (getRearLinkDesignFactor);
        VDL_FORWARD (getMaxFrontLinkStress);
        VDL_FORWARD (getFrontLinkLimit);
        VDL_FORWARD (getFrontLinkDesignFactor);
        VDL_FORWARD (getFlybarMotorLoad);
        VDL_FORWARD (getPullupMotorLoad);
        VDL_FORWARD (getNetDesignFactor);
        VDL_FORWARD (setNumberOfModules);
        VDL_FORWARD (getNumberOfModules);
        VDL_FORWARD (getPickPointPosition);
        VDL_FORWARD (getModuleAngleOffset);
        VDL_FORWARD (getCentreOfGravity);
        VDL_FORWARD (getNextModuleOffset);
        VDL_FORWARD (getGroundStackOffset);
        VDL_FORWARD (getFrameAttachPoint);
        VDL_FORWARD (getRearLinkPin);
        VDL_FORWARD (getRearLinkLowerPin);
        // Listeners are registered on the real array, so the panel hears the real array's
        // notifications even though it was given the mock.
        VDL_FORWARD (addListener);
        VDL_FORWARD (removeListener);
        VDL_FORWARD (getLinkForces);
        VDL_FORWARD (hitTest);
        VDL_FORWARD (getItemBounds);
        VDL_FORWARD (getFrameAngle);
        VDL_FORWARD (getLock);
        VDL_FORWARD (getTypeName);
        VDL_FORWARD (saveAttributes);
        VDL_FORWARD (restoreAttributes);
        VDL_FORWARD (saveToXml);
        VDL_FORWARD (restoreFromXml);

#undef VDL_FORWARD
    }

private:
    // A default member initialiser runs before the constructor body, so the forwarding lambdas
    // capture a pointer that is already set.
    std::shared_ptr<ILineArrayController> real = makeController();
};

/** Delivers what the framework has posted: text-change messages of the
    editor and the drop-down's asynchronous notifications. Messages arrive in
    the order they were posted, so once a marker posted now has arrived, all
    of them have, however slow the machine. */
void deliverPendingMessages()
{
    // The posted lambda holds a copy of the shared pointer, so the flag is shared between the
    // message queue and this function.
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered]
                                     { *delivered = true; });

    // Each pass dispatches messages for at most 10 ms. The loop stops on the marker, not after a
    // fixed time, so a slow machine only takes more passes.
    while (! *delivered)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

// Gives the text the drop-down's first item carries in single-pick-point mode. For example,
// holeText (22) gives "Single pick point (hole 22)".
juce::String holeText (int hole)
{
    return "Single pick point (hole " + juce::String (hole) + ")";
}

class RiggingPanelTest : public ::testing::Test
{
protected:
    // The panel lays out its parts only once it has a size. The layout test below expects exactly
    // 1000 by 700.
    RiggingPanelTest()
    {
        panel.setSize (1000, 700);
    }

    juce::TextEditor& editor() { return panel.getNumberOfModulesEditor(); }
    juce::ComboBox& modes() { return panel.getRiggingModeComboBox(); }
    SplayAngleTable& splayTable() { return panel.getSplayAngleTable(); }

    // setText with true posts the editor's text-change message. The panel reads the new count only
    // once that message has been delivered.
    void type (const juce::String& text)
    {
        editor().setText (text, true);
        deliverPendingMessages();
    }

    // Members are built in declaration order and destroyed in reverse. The framework is therefore
    // up before the controller and panel exist, and still up while they are destroyed.
    juce::ScopedJuceInitialiser_GUI framework;
    std::shared_ptr<ILineArrayController> controller = makeController();
    RiggingCalcComponent panel { controller };
};

// The default array has 8 modules. The item IDs 1, 2 and 4 are the mode numbers the controller
// takes; there is no item with ID 3.
TEST_F (RiggingPanelTest, ANewPanelShowsTheDefaultArray)
{
    EXPECT_EQ (editor().getText(), "8");
    EXPECT_EQ (splayTable().getNumRows(), 8);

    ASSERT_EQ (modes().getNumItems(), 3);
    EXPECT_EQ (modes().getItemId (0), 1);
    EXPECT_EQ (modes().getItemId (1), 2);
    EXPECT_EQ (modes().getItemId (2), 4);
    EXPECT_EQ (modes().getItemText (1), "Front-back");
    EXPECT_EQ (modes().getItemText (2), "Ground stack");

    // The hole comes with the first notification of the aiming angle or the mode.
    EXPECT_EQ (modes().getSelectedId(), 1);
    EXPECT_EQ (modes().getText(), "Single pick point");

    EXPECT_EQ (panel.getNumberOfModulesLabel().getText(), "Number of Modules");
    EXPECT_EQ (panel.getRiggingModeLabel().getText(), "Rigging:");
    EXPECT_TRUE (panel.getRiggingImage().getImage().isValid());
}

// Traced at 1000 by 700: the left column runs from x 10 to 460 and the right column from 470 to
// 990. On the left sit the image (y 5 to 140), the editor row (y 150, 25 high), the splay table (y
// 185 to 535) and the loads (y 545 to 690). On the right, the grid view ends at 470 and the
// close-up runs from 480 to 690.
TEST_F (RiggingPanelTest, LaysOutThePartsAroundTheViews)
{
    EXPECT_EQ (panel.getInPositionTable().getBounds(), juce::Rectangle<int> (10, 545, 450, 145));
    EXPECT_EQ (splayTable().getBounds(), juce::Rectangle<int> (10, 185, 450, 350));
    EXPECT_EQ (panel.getCloseUpView().getBounds(), juce::Rectangle<int> (470, 480, 520, 210));
    EXPECT_EQ (panel.getGridView().getBounds(), juce::Rectangle<int> (470, 5, 520, 465));
    EXPECT_EQ (panel.getRiggingImage().getBounds(), juce::Rectangle<int> (10, 5, 450, 135));

    const auto& modulesLabel = panel.getNumberOfModulesLabel();
    ASSERT_GT (modulesLabel.getWidth(), 0);
    EXPECT_EQ (modulesLabel.getX(), 10);
    // The editor sits directly right of the label, at the label's full width. It is 30 px wide and
    // shares the row at y 150 with the drop-down.
    EXPECT_EQ (editor().getBounds(), juce::Rectangle<int> (10 + modulesLabel.getWidth(), 150, 30, 25));

    const auto& modeLabel = panel.getRiggingModeLabel();
    ASSERT_GT (modeLabel.getWidth(), 0);
    // A 15 px gap follows the editor, and the drop-down fills the space from the mode label to x
    // 460.
    EXPECT_EQ (modeLabel.getX(), editor().getRight() + 15);
    EXPECT_EQ (modes().getX(), modeLabel.getRight());
    EXPECT_EQ (modes().getRight(), 460);
    EXPECT_EQ (modes().getY(), 150);
    EXPECT_EQ (modes().getHeight(), 25);

    // Too low for the splay-angle table: it closes up above the loads.
    panel.setSize (1000, 300);
    // At 300 px high the loads keep their 145 px and end 10 px above the bottom, so they start at
    // 145. The empty splay table sits 10 px above them, at 135.
    EXPECT_EQ (splayTable().getHeight(), 0);
    EXPECT_EQ (splayTable().getY(), 135);
    EXPECT_EQ (panel.getInPositionTable().getBounds(), juce::Rectangle<int> (10, 145, 450, 145));
}

// Each typed count goes through to the model, and the splay table gets one row per module.
TEST_F (RiggingPanelTest, TypingANumberSetsTheNumberOfModules)
{
    type ("1");
    EXPECT_EQ (controller->getNumberOfModules(), 1);
    EXPECT_EQ (splayTable().getNumRows(), 1);

    type ("12");
    EXPECT_EQ (controller->getNumberOfModules(), 12);
    EXPECT_EQ (splayTable().getNumRows(), 12);
    EXPECT_EQ (editor().getText(), "12");
}

// Mode 4 is ground stack. The 12 is refused, the model keeps its 8 modules, and the editor goes
// back to showing the model's count.
TEST_F (RiggingPanelTest, ACountTheGroundStackCannotCarryIsRefused)
{
    ASSERT_TRUE (controller->setRiggingMode (4));

    type ("12");
    EXPECT_EQ (controller->getNumberOfModules(), 8);
    EXPECT_EQ (splayTable().getNumRows(), 8);
    EXPECT_EQ (editor().getText(), "8");
}

// An empty editor sets 0 modules, and the editor stays empty rather than showing "0".
TEST_F (RiggingPanelTest, AnEmptyEditorMeansNoModules)
{
    type ("");
    EXPECT_EQ (controller->getNumberOfModules(), 0);
    EXPECT_EQ (splayTable().getNumRows(), 0);
    EXPECT_EQ (editor().getText(), "");
}

// insertTextAtCaret goes through the editor's input filter, which setText does not. Letters are
// dropped and only two characters are taken, so "a1b2c3" becomes "12". The model hears of the
// count only after the posted text-change message is delivered.
TEST_F (RiggingPanelTest, TheEditorTakesTwoDigitsAtMost)
{
    // false clears the editor without posting a text-change message.
    editor().setText ({}, false);
    editor().insertTextAtCaret ("a1b2c3");
    EXPECT_EQ (editor().getText(), "12");

    deliverPendingMessages();
    EXPECT_EQ (controller->getNumberOfModules(), 12);
}

// The queue is drained after construction, so the panel's first notifications have passed before
// the expectation below is set.
TEST_F (RiggingPanelTest, ANewAimingAngleShowsItsHoleInTheFirstItem)
{
    auto watched = std::make_shared<NiceMock<WatchedController>>();
    RiggingCalcComponent watchedPanel (watched);
    deliverPendingMessages();

    // Updating the first item's text must not make the panel write a mode back to the array.
    EXPECT_CALL (*watched, setRiggingMode (_)).Times (0);

    // The aiming angle of pick point 10, which the user knows as hole 22.
    ASSERT_TRUE (watched->setAimingAngle (watched->getAimingAngleForPickPoint (10)));
    // The hole is the number of pick points minus the pick point of module 1's angle. With pick
    // point 10 this gives 22, matching the 32 minus hole used for pick points in the restart test.
    const auto hole = watched->getNumberOfPickPoints() - watched->getPickPointForAimingAngle (watched->getModuleAngle (1));
    EXPECT_EQ (hole, 22);

    auto& box = watchedPanel.getRiggingModeComboBox();
    EXPECT_EQ (box.getItemText (0), holeText (22));
    EXPECT_EQ (box.getText(), holeText (22));
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (watchedPanel.getSinglePickPointItemText(), holeText (22));

    // Once the queued notifications are delivered, the mode is still single pick point.
    deliverPendingMessages();
    EXPECT_EQ (watched->getRiggingMode(), 1);
}

// Choosing item 2 with a synchronous notification switches the model, the table's aiming-angle
// cell and both views at once. The first item keeps its hole text while the box shows
// "Front-back".
TEST_F (RiggingPanelTest, ChoosingFrontBackSwitchesTheEditorAndBothViews)
{
    ASSERT_TRUE (controller->setAimingAngle (controller->getAimingAngleForPickPoint (10)));
    ASSERT_EQ (modes().getItemText (0), holeText (22));
    // The type of the aiming-angle cell component shows which mode the table is in.
    ASSERT_NE (dynamic_cast<AimingAngleSinglePPTableCellComponent*> (splayTable().getCellComponent (SplayAngleTable::aimingAngleColumn, 0)), nullptr);

    modes().setSelectedId (2, juce::sendNotificationSync);

    EXPECT_EQ (controller->getRiggingMode(), 2);
    EXPECT_NE (dynamic_cast<AimingAngleFrontBackTableCellComponent*> (splayTable().getCellComponent (SplayAngleTable::aimingAngleColumn, 0)), nullptr);
    EXPECT_EQ (panel.getGridView().getCurrentRiggingMode(), 2);
    EXPECT_EQ (panel.getCloseUpView().getCurrentRiggingMode(), 2);
    EXPECT_EQ (modes().getItemText (0), holeText (22));
    EXPECT_EQ (modes().getText(), "Front-back");

    // After delivery nothing sends the mode back to 1, and the box keeps item 2.
    deliverPendingMessages();
    EXPECT_EQ (controller->getRiggingMode(), 2);
    EXPECT_EQ (modes().getSelectedId(), 2);
}

// A mode set directly on the model is shown in the box and in the grid view without any input on
// the panel.
TEST_F (RiggingPanelTest, AModeChangedInTheModelIsShownInTheBox)
{
    ASSERT_TRUE (controller->setRiggingMode (4));
    EXPECT_EQ (modes().getSelectedId(), 4);
    EXPECT_EQ (panel.getGridView().getCurrentRiggingMode(), 4);

    // The box passes the mode back to the model, which already has it.
    deliverPendingMessages();
    EXPECT_EQ (controller->getRiggingMode(), 4);
    EXPECT_EQ (modes().getSelectedId(), 4);

    // Back on one pick point, the first item shows the hole.
    ASSERT_TRUE (controller->setRiggingMode (1));
    EXPECT_EQ (modes().getSelectedId(), 1);
    EXPECT_EQ (modes().getText(), panel.getSinglePickPointItemText());
    // Back in mode 1, the first item is refilled with the default array's hole.
    EXPECT_EQ (panel.getSinglePickPointItemText(), holeText (27));
}

// A mode that the box has no item for (a damaged document once brought the
// array such a mode) leaves the box as it was: it must never answer "no
// mode" and pass 0, or any other number but a mode's, on to the array.
TEST_F (RiggingPanelTest, AModeTheBoxHasNoItemForLeavesItAsItWasAndReachesNoArray)
{
    using ::testing::AnyOf;
    using ::testing::Not;
    using ::testing::Return;

    // The two expectations cover disjoint sets of arguments: any number of calls with 1, 2 or 4,
    // and none with any other number.
    auto watched = std::make_shared<NiceMock<WatchedController>>();
    EXPECT_CALL (*watched, setRiggingMode (AnyOf (1, 2, 4))).Times (::testing::AnyNumber());
    EXPECT_CALL (*watched, setRiggingMode (Not (AnyOf (1, 2, 4)))).Times (0);

    RiggingCalcComponent watchedPanel (watched);
    auto& box = watchedPanel.getRiggingModeComboBox();
    ASSERT_TRUE (watched->setRiggingMode (2));
    deliverPendingMessages();
    ASSERT_EQ (box.getSelectedId(), 2);

    // Each mode without an item reaches the panel through both notifications. The box must keep
    // item 2 and its text each time.
    for (const int mode : { 3, 0, -1, 8 })
    {
        // ON_CALL replaces the forwarding default for getRiggingMode, so the panel reads a mode
        // the real array, still at 2, never had.
        ON_CALL (*watched, getRiggingMode()).WillByDefault (Return (mode));
        watchedPanel.riggingModeChanged();
        watchedPanel.aimingAngleChanged();
        deliverPendingMessages();
        EXPECT_EQ (box.getSelectedId(), 2) << "mode " << mode;
        EXPECT_EQ (box.getText(), "Front-back") << "mode " << mode;
    }

    // Nor does a box left without a selection.
    box.setSelectedId (0, juce::sendNotificationSync);
    deliverPendingMessages();

    // A panel made over such a model shows no mode until it hears of one.
    RiggingCalcComponent newPanel (watched);
    deliverPendingMessages();
    EXPECT_EQ (newPanel.getRiggingModeComboBox().getSelectedId(), 0);

    // Once the model answers 4 and the panel is told, the box selects item 4.
    ON_CALL (*watched, getRiggingMode()).WillByDefault (Return (4));
    newPanel.riggingModeChanged();
    deliverPendingMessages();
    EXPECT_EQ (newPanel.getRiggingModeComboBox().getSelectedId(), 4);
}

/** What does not read whole at the panel's size: every text whose width in
    the font it is drawn with passes the space it is drawn in, where the
    framework would cut it short or squeeze it. */
class TextsThatDoNotFit
{
public:
    // Checks each visible column's title against the width the title area leaves after the sort
    // arrow flags. A cell holding a drop-down or slider is checked through its labels. Every other
    // cell is checked by its painted text against the column width less 4. The title font is the
    // compact look's header font when that look is set, and otherwise a bold font half the header
    // height.
    void checkTable (const juce::String& tableName, juce::TableListBox& table, juce::TableListBoxModel& model,
                     std::function<juce::String (int row, int column)> paintedText, std::function<juce::Font (int column)> cellFont)
    {
        auto& header = table.getHeader();
        const auto titleFont = dynamic_cast<CompactTextLookAndFeel*> (&header.getLookAndFeel()) != nullptr
                                   ? CompactTextLookAndFeel::getHeaderFont (header.getHeight())
                                   : juce::Font (static_cast<float> (header.getHeight()) * 0.5f, juce::Font::bold);

        // true restricts both the count and the index-to-ID lookup to visible columns.
        for (int index = 0; index < header.getNumColumns (true); ++index)
        {
            const auto column = header.getColumnIdOfIndex (index, true);
            // The sort flags are passed so that the title area measured is the one drawn for a
            // sorted column.
            const auto flags = column == header.getSortColumnId() ? (header.isSortedForwards() ? juce::TableHeaderComponent::sortedForwards : juce::TableHeaderComponent::sortedBackwards) : 0;
            const auto area = CompactTextLookAndFeel::getHeaderTitleArea (header.getColumnWidth (column), header.getHeight(), flags);
            check (tableName + " title of column " + juce::String (column), header.getColumnName (column), titleFont, area.getWidth());

            for (int row = 0; row < model.getNumRows(); ++row)
            {
                // The framework puts a component of its own into a painted
                // cell too, for accessibility.
                auto* editor = table.getCellComponent (column, row);

                // These cells draw their text through child labels, so the painted-text path does
                // not apply to them.
                if (dynamic_cast<juce::ComboBox*> (editor) != nullptr || dynamic_cast<juce::Slider*> (editor) != nullptr)
                {
                    checkLabelsIn (*editor, tableName + " row " + juce::String (row) + " column " + juce::String (column));
                    continue;
                }

                // Painted into the cell less two pixels each side.
                check (tableName + " row " + juce::String (row) + " column " + juce::String (column), paintedText (row, column), cellFont (column), header.getColumnWidth (column) - 4);
            }
        }
    }

    /** The text of a drop-down or a slider is a label inside it. */
    void checkLabelsIn (juce::Component& component, const juce::String& where)
    {
        // Only visible labels are measured, against their bounds less their border, which is the
        // width left for the text.
        for (auto* child : component.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isVisible())
                check (where, label->getText(), label->getFont(), label->getBorderSize().subtractedFrom (label->getLocalBounds()).getWidth());
    }

    // Counts every text it measures. For each text whose float width in the given font exceeds the
    // width, it appends the place, the text and both widths to found.
    void check (const juce::String& where, const juce::String& text, const juce::Font& font, int width)
    {
        ++checked;
        const auto needed = font.getStringWidthFloat (text);

        if (needed > static_cast<float> (width))
            found << where << ": \"" << text << "\" needs " << needed << " of " << width << " px; ";
    }

    // Empty when every measured text fits.
    juce::String found;
    // Lets a test require a minimum number of measured texts, so a table without rows cannot pass
    // without checking anything.
    int checked = 0;
};

// This platform's fonts are wider than those the layout was drawn for.
TEST_F (RiggingPanelTest, AtTheSmallestSizeEveryTitleRowAndChoiceReadsWhole)
{
    // The panel is made visible at the size the test treats as smallest, so that the tables create
    // their cell components.
    panel.setSize (875, 556);
    panel.setVisible (true);

    auto& loads = panel.getInPositionTable();
    // The net design factor column is painted only in rows 1 and 2, with one decimal and its own
    // font. Every other cell's text comes from getCellText.
    const auto loadText = [&] (int row, int column)
    {
        if (column == InPositionTable::netDesignFactorColumn)
            return row == 1 || row == 2 ? InPositionTable::formatOneDecimal (controller->getNetDesignFactor()) : juce::String();

        return loads.getCellText (row, column);
    };
    const auto loadFont = [&] (int column)
    { return column == InPositionTable::netDesignFactorColumn ? InPositionTable::getNetDesignFactorFont() : loads.getCellFont(); };

    const auto splayText = [&] (int row, int column)
    { return splayTable().getPaintedText (row, column); };
    // Splay-table cells are measured in a 14-point plain font.
    const auto splayFont = [] (int)
    { return juce::Font (14.0f, juce::Font::plain); };

    // The entries run in order on the same controller, so each one builds on the array the
    // previous ones left. The first measures the default array, and the last ends in ground stack
    // with 8 modules.
    const std::function<void()> arrays[] = {
        [] {},
        [&]
        { ASSERT_TRUE (controller->setAimingAngle (controller->getAimingAngleForPickPoint (0))); },
        [&]
        { ASSERT_TRUE (controller->setNumberOfModules (0)); },
        [&]
        { ASSERT_TRUE (controller->setNumberOfModules (1)); },
        [&]
        { ASSERT_TRUE (controller->setNumberOfModules (40)); },
        [&]
        { ASSERT_TRUE (controller->setNumberOfModules (20)); ASSERT_TRUE (controller->setRiggingMode (2)); },
        [&]
        { ASSERT_TRUE (controller->setNumberOfModules (8)); ASSERT_TRUE (controller->setRiggingMode (4)); },
    };

    for (size_t i = 0; i < std::size (arrays); ++i)
    {
        arrays[i]();
        deliverPendingMessages();
        // Refreshes the rows and cell components before they are read.
        splayTable().updateContent();

        TextsThatDoNotFit texts;
        texts.checkTable ("in-position", loads, loads, loadText, loadFont);
        texts.checkTable ("splay-angle", splayTable(), splayTable(), splayText, splayFont);
        texts.checkLabelsIn (modes(), "rigging mode");
        texts.check ("modules label", panel.getNumberOfModulesLabel().getText(), panel.getNumberOfModulesLabel().getFont(),
                     panel.getNumberOfModulesLabel().getBorderSize().subtractedFrom (panel.getNumberOfModulesLabel().getLocalBounds()).getWidth());

        // At least 35 texts must have been measured for each array.
        EXPECT_GE (texts.checked, 35) << "array " << i;
        EXPECT_TRUE (texts.found.isEmpty()) << "array " << i << ": " << texts.found;
    }

    // An ASSERT inside one of the lambdas above returns only from that lambda. This check confirms
    // that the last entry, which sets ground stack, did run.
    EXPECT_EQ (modes().getText(), "Ground stack") << "the arrays above ran";
}

// The saved element has one attribute, version "1", and three children: the array first, then the
// two views.
TEST_F (RiggingPanelTest, SavesTheArrayAndBothViewsBelowItsVersion)
{
    juce::XmlElement element ("RiggingComponent");
    panel.saveToXml (&element);

    EXPECT_EQ (attributeNames (element), juce::StringArray ({ "version" }));
    EXPECT_EQ (attributeValues (element), juce::StringArray ({ "1" }));

    ASSERT_EQ (element.getNumChildElements(), 3);
    EXPECT_EQ (element.getChildElement (0)->getTagName(), "LineArray");
    EXPECT_EQ (element.getChildElement (1)->getTagName(), "LineArrayComponent");
    EXPECT_EQ (element.getChildElement (2)->getTagName(), "LineArrayComponent");
}

// With 0 modules, the hole last set is still named in the box, survives a save and restore into a
// fresh panel, and is kept when the modules come back.
TEST_F (RiggingPanelTest, WithoutModulesARestartNamesTheKeptHole)
{
    struct Case
    {
        int hole, modules;
    };

    // Hole 24 of the default array, and others of other counts; a new array
    // has hole 27.
    const Case cases[] = { { 24, 8 }, { 30, 8 }, { 20, 12 }, { 1, 8 }, { 32, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "hole " << c.hole << " of " << c.modules << " modules");

        auto lastController = makeController();
        RiggingCalcComponent last (lastController);
        ASSERT_TRUE (lastController->setNumberOfModules (c.modules));
        // The pick point is 32 minus the hole. Hole 24 uses pick point 8, hole 1 uses pick point
        // 31, and hole 32 uses pick point 0.
        ASSERT_TRUE (lastController->setAimingAngle (lastController->getAimingAngleForPickPoint (32 - c.hole)));
        ASSERT_EQ (last.getSinglePickPointItemText(), holeText (c.hole));

        // The user empties the editor: the box still names the hole.
        ASSERT_TRUE (lastController->setNumberOfModules (0));
        ASSERT_EQ (last.getRiggingModeComboBox().getText(), holeText (c.hole));

        juce::XmlElement element ("RiggingComponent");
        last.saveToXml (&element);

        // The next start.
        auto nextController = makeController();
        RiggingCalcComponent next (nextController);
        // The queue is drained after the restore, so the box shows what the restored array's
        // notifications set.
        next.restoreFromXml (&element);
        deliverPendingMessages();

        EXPECT_EQ (nextController->getNumberOfModules(), 0);
        EXPECT_EQ (next.getRiggingModeComboBox().getText(), holeText (c.hole));
        EXPECT_EQ (next.getSinglePickPointItemText(), holeText (c.hole));

        // And the modules bring the same hole back.
        ASSERT_TRUE (nextController->setNumberOfModules (c.modules));
        EXPECT_EQ (next.getRiggingModeComboBox().getText(), holeText (c.hole));
    }
}

// A restore sets the model and brings the editor, the splay table and the box into line with it,
// with no queue delivery needed.
TEST_F (RiggingPanelTest, ARestoredArrayIsShownInTheControls)
{
    auto otherController = makeController();
    RiggingCalcComponent other (otherController);
    ASSERT_TRUE (otherController->setNumberOfModules (12));
    ASSERT_TRUE (otherController->setRiggingMode (2));

    juce::XmlElement element ("RiggingComponent");
    other.saveToXml (&element);
    panel.restoreFromXml (&element);

    EXPECT_EQ (controller->getNumberOfModules(), 12);
    EXPECT_EQ (controller->getRiggingMode(), 2);
    EXPECT_EQ (editor().getText(), "12");
    EXPECT_EQ (splayTable().getNumRows(), 12);
    EXPECT_EQ (modes().getSelectedId(), 2);
}

// In front-back mode a document that differs only in splay angles leaves the
// aiming angle as it was: the panel must still show its splay angles, the
// editor's new limits and the loads they give.
TEST_F (RiggingPanelTest, ARestoreThatChangesOnlySplayAnglesIsShown)
{
    // The panel starts in front-back mode, with its notifications delivered.
    ASSERT_TRUE (controller->setRiggingMode (2));
    deliverPendingMessages();

    auto otherController = makeController();
    RiggingCalcComponent other (otherController);
    ASSERT_TRUE (otherController->setRiggingMode (2));
    // Splay angles are module-numbered. Setting modules 3 and 8 to 0 leaves module 1's angle
    // unchanged but moves the maximum aiming angle, as the two asserts below confirm.
    ASSERT_TRUE (otherController->setSplayAngle (3, 0));
    ASSERT_TRUE (otherController->setSplayAngle (8, 0));
    ASSERT_EQ (otherController->getModuleAngle (1), controller->getModuleAngle (1));
    ASSERT_NE (otherController->getMaxAimingAngle(), controller->getMaxAimingAngle());

    juce::XmlElement element ("RiggingComponent");
    other.saveToXml (&element);
    panel.restoreFromXml (&element);

    EXPECT_EQ (controller->getSplayAngle (3), 0);
    // Module 3 is row 2 of the table.
    auto* dropDown = dynamic_cast<TableCellComboBoxComponent*> (splayTable().getCellComponent (SplayAngleTable::splayAngleColumn, 2));
    ASSERT_NE (dropDown, nullptr);
    EXPECT_EQ (dropDown->getText(), "0");

    auto* aiming = dynamic_cast<AimingAngleFrontBackTableCellComponent*> (splayTable().getCellComponent (SplayAngleTable::aimingAngleColumn, 0));
    ASSERT_NE (aiming, nullptr);
    // The editor's maximum follows the restored array's maximum, rounded down to a tenth by
    // Geometry::tenthAtOrBelow.
    EXPECT_EQ (aiming->getMaximum(), Geometry::tenthAtOrBelow (controller->getMaxAimingAngle()));
}

TEST_F (RiggingPanelTest, TheFirstViewElementIsTheGridViewsAndTheSecondTheCloseUps)
{
    juce::XmlElement element ("RiggingComponent");
    panel.saveToXml (&element);
    ASSERT_EQ (element.getNumChildElements(), 3);

    // The two view elements are given different pixel-per-inch values, so that a swap between the
    // views would show.
    element.getChildElement (1)->setAttribute (LineArrayComponent::pixelsPerInchId, 1.25);
    element.getChildElement (2)->setAttribute (LineArrayComponent::pixelsPerInchId, 3.5);

    auto otherController = makeController();
    RiggingCalcComponent other (otherController);
    other.setSize (1000, 700);
    other.restoreFromXml (&element);

    EXPECT_FLOAT_EQ (other.getGridView().getPixelsPerInch(), 1.25f);
    EXPECT_FLOAT_EQ (other.getCloseUpView().getPixelsPerInch(), 3.5f);
}
} // namespace

//==============================================================================
// The aiming angle as a user meets it in front-back and ground-stack modes:
// the editor shows an angle and the in-position table the loads, and the two
// must belong together after whatever led there.
namespace
{
/** What the panel shows of the array's aiming angle and loads. */
struct Shown
{
    // Each field holds the text as displayed, plus the net factor's background colour, so the
    // fields compare the way a user would read them.
    juce::String aimingAngle, secondModule, totalWeight, rear, rearFactor, front, frontFactor, net;
    juce::Colour netColour;

    // Compares every field, so that EXPECT_EQ on two Shown values fails on any difference.
    // operator<< prints the values when it does.
    bool operator== (const Shown& other) const
    {
        return aimingAngle == other.aimingAngle && secondModule == other.secondModule && totalWeight == other.totalWeight && rear == other.rear && rearFactor == other.rearFactor && front == other.front && frontFactor == other.frontFactor && net == other.net && netColour == other.netColour;
    }
};

std::ostream& operator<< (std::ostream& stream, const Shown& s)
{
    return stream << "aiming " << s.aimingAngle << ", module 2 " << s.secondModule << ", weight " << s.totalWeight
                  << ", rear " << s.rear << " (" << s.rearFactor << "), front " << s.front << " (" << s.frontFactor
                  << "), net " << s.net << " " << s.netColour.toDisplayString (false);
}

/** A panel over a real array, used through its controls the way the
    framework delivers a user's input to them. */
class PanelUser
{
public:
    // Holds a reference only, so the panel must outlive the PanelUser.
    explicit PanelUser (RiggingCalcComponent& panelToUse)
        : panel (panelToUse)
    {
    }

    void typeNumberOfModules (int count)
    {
        // A count of 0 is typed as an empty editor, which the panel reads as no modules.
        panel.getNumberOfModulesEditor().setText (count == 0 ? juce::String() : juce::String (count), true);
        deliverPendingMessages();
    }

    void chooseMode (int mode)
    {
        // The selection is made with a synchronous notification, then the queued messages are
        // delivered.
        panel.getRiggingModeComboBox().setSelectedId (mode, juce::sendNotificationSync);
        deliverPendingMessages();
    }

    /** Chooses a splay angle in a module's drop-down; false when its row
        has no drop-down on screen. */
    bool chooseSplayAngle (int module, int degrees)
    {
        auto& table = panel.getSplayAngleTable();
        // The table creates cell components only for rows on screen, so the row is scrolled into
        // view first. Module n is row n minus 1.
        table.scrollToEnsureRowIsOnscreen (module - 1);
        auto* dropDown = dynamic_cast<TableCellComboBoxComponent*> (table.getCellComponent (SplayAngleTable::splayAngleColumn, module - 1));

        if (dropDown == nullptr)
            return false;

        // Selects the item whose text is the number of degrees. If no item has that text, nothing
        // is selected, but the method still returns true.
        for (int i = 0; i < dropDown->getNumItems(); ++i)
            if (dropDown->getItemText (i) == juce::String (degrees))
                dropDown->setSelectedItemIndex (i, juce::sendNotificationSync);

        deliverPendingMessages();
        return true;
    }

    // Gives row 0's aiming-angle cell as a slider, or null when that cell is not a slider.
    juce::Slider* aimingEditor()
    {
        auto& table = panel.getSplayAngleTable();
        table.scrollToEnsureRowIsOnscreen (0);
        return dynamic_cast<juce::Slider*> (table.getCellComponent (SplayAngleTable::aimingAngleColumn, 0));
    }

    /** Clicks the editor's "+" or "-" button. */
    bool press (bool increment)
    {
        auto* slider = aimingEditor();

        if (slider == nullptr)
            return false;

        // "-" left of "+".
        std::vector<juce::Button*> buttons;

        for (auto* child : slider->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                buttons.push_back (button);

        // Proceeds only when the slider has exactly two buttons.
        if (buttons.size() != 2)
            return false;

        // Sorting by x puts "-" first and "+" second.
        std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b)
                   { return a->getX() < b->getX(); });
        auto* left = buttons[0];
        auto* right = buttons[1];

        (increment ? right : left)->triggerClick();
        deliverPendingMessages();
        return true;
    }

    /** Types an angle into the editor's text box and leaves it. */
    bool typeAimingAngle (const juce::String& text)
    {
        auto* slider = aimingEditor();

        if (slider == nullptr)
            return false;

        // The first child label is the slider's text box. Setting it with a synchronous
        // notification makes the slider take the typed value as if the user had left the box.
        for (auto* child : slider->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
            {
                label->setText (text, juce::sendNotificationSync);
                deliverPendingMessages();
                return true;
            }

        return false;
    }

    juce::String aimingText()
    {
        auto* slider = aimingEditor();

        if (slider == nullptr)
            return {};

        for (auto* child : slider->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();

        return {};
    }

    // The second module's angle is the painted text of row 1. The weight, rear and front values
    // come from rows 0, 1 and 2 of the loads table. The net factor is read from controllerLoads,
    // which must be set first, because calling an empty std::function throws.
    Shown shown()
    {
        auto& loads = panel.getInPositionTable();
        const auto net = controllerLoads().getNetDesignFactor();
        using Column = InPositionTable::ColumnIds;

        return { aimingText(),
                 panel.getSplayAngleTable().getPaintedText (1, SplayAngleTable::aimingAngleColumn),
                 loads.getCellText (0, Column::loadColumn),
                 loads.getCellText (1, Column::loadColumn),
                 loads.getCellText (1, Column::designFactorColumn),
                 loads.getCellText (2, Column::loadColumn),
                 loads.getCellText (2, Column::designFactorColumn),
                 InPositionTable::formatOneDecimal (net),
                 InPositionTable::getNetDesignFactorColours (net).background };
    }

    // Set by UsedPanel to return its own controller.
    std::function<const ILineArrayController&()> controllerLoads;

private:
    RiggingCalcComponent& panel;
};

/** A rigging element with that line array, as a document carries it. */
std::unique_ptr<juce::XmlElement> riggingDocument (const juce::String& lineArray)
{
    // Wraps the line array in a version 1 rigging element, the same shape saveToXml writes.
    return juce::parseXML ("<RiggingComponent version=\"1\">" + lineArray + "</RiggingComponent>");
}

/** A straight array of 28 modules below a first one at 20 degrees. */
juce::String longStraightArray (const juce::String& aimingAngle)
{
    // One speaker at 20 degrees, followed by 27 at 0, makes 28 to match modules="28". type 1 is
    // single pick point.
    juce::String speakers = "<Speaker version=\"1\" splayAngle=\"20\"/>";

    for (int i = 2; i <= 28; ++i)
        speakers << "<Speaker version=\"1\" splayAngle=\"0\"/>";

    return "<LineArray version=\"3\" modules=\"28\" type=\"1\" hangingModules=\"-1\" aimingAngleHanging=\"" + aimingAngle + "\" aimingAngleGround=\"0\">" + speakers + "</LineArray>";
}

/** The angle the editor shows is the model's, and the loads shown are those
    of that angle: taking the shown angle from the editor, as one step of its
    buttons and one back does, changes nothing on screen nor in the model. */
void expectTheLoadsOfTheShownAngle (PanelUser& user, ILineArrayController& controller, const std::string& where)
{
    // Checks only front-back and ground-stack modes with at least one module, because only then
    // does the aiming-angle cell hold this editor.
    const auto mode = controller.getRiggingMode();

    if ((mode != 2 && mode != 4) || controller.getNumberOfModules() == 0)
        return;

    auto* editor = user.aimingEditor();
    ASSERT_NE (dynamic_cast<AimingAngleFrontBackTableCellComponent*> (editor), nullptr) << where;

    const auto before = user.shown();
    const auto angle = controller.getModuleAngle (1);
    const auto front = controller.getMaxFrontLinkStress();
    const auto rear = controller.getMaxRearLinkStress();
    // The model's angle reads as the editor's text.
    EXPECT_EQ (ShownNumbers::withDecimals (angle, 1), before.aimingAngle) << where << ": " << before;

    // Up and back, or down and back at the top of the range.
    const auto atTop = editor->getValue() + editor->getInterval() > editor->getMaximum();
    ASSERT_TRUE (user.press (! atTop));
    ASSERT_TRUE (user.press (atTop));

    // The round trip changes nothing on screen or in the model only if the angle shown was already
    // the model's angle.
    EXPECT_EQ (user.shown(), before) << where;
    EXPECT_EQ (controller.getModuleAngle (1), angle) << where;
    EXPECT_EQ (controller.getMaxFrontLinkStress(), front) << where;
    EXPECT_EQ (controller.getMaxRearLinkStress(), rear) << where;
}

/** A panel of its own over a new array with its defaults. */
struct UsedPanel
{
    // The panel is sized and shown so that the tables create their cell components. The lambda
    // holds this, so the UsedPanel must stay where it was made.
    UsedPanel()
    {
        panel.setSize (1000, 700);
        panel.setVisible (true);
        user.controllerLoads = [this]() -> const ILineArrayController&
        { return *controller; };
        // Delivers the panel's first notifications before any step runs.
        deliverPendingMessages();
    }

    // Built in declaration order: the controller, then the panel over it, then the user over the
    // panel.
    std::shared_ptr<ILineArrayController> controller = makeController();
    RiggingCalcComponent panel { controller };
    PanelUser user { panel };
};
} // namespace

using AimingAngleAsShown = RiggingPanelTest;

// Each case runs on a new panel over a default array. It checks the exact texts and colour shown,
// then checks that a step of the editor and back changes nothing. The second case presses "-" five
// times, from the default hole 27 to hole 32. Only the first case, with a net factor of 4.0,
// expects a red background.
TEST_F (AimingAngleAsShown, EachWayIntoTheseModesShowsTheLoadsOfTheShownAngle)
{
    const struct Case
    {
        // Used as the trace label and as the where text in failure messages.
        const char* name;
        // The user actions of the case, run against the panel's controls or directly on the panel
        // for restores.
        std::function<void (PanelUser&, RiggingCalcComponent&)> steps;
        // Everything the panel should show once the steps have run.
        Shown expected;
    } cases[] = {
        { "20 modules, then front-back",
          [] (PanelUser& u, RiggingCalcComponent&)
          { u.typeNumberOfModules (20); u.chooseMode (2); },
          { "22.1", "20.1", "1311", "4505", "4.0", "3550", "5.1", "4.0", juce::Colour (0xffff0000) } },
        { "down to hole 32, then front-back",
          [] (PanelUser& u, RiggingCalcComponent&)
          { for (int i = 0; i < 5; ++i) u.press (false); u.chooseMode (2); },
          { "-7.7", "-9.7", "546", "1158", "15.5", "649", "27.8", "15.5", juce::Colours::white } },
        { "front-back",
          [] (PanelUser& u, RiggingCalcComponent&)
          { u.chooseMode (2); },
          { "-3.6", "-5.6", "546", "966", "18.6", "459", "39.2", "18.6", juce::Colours::white } },
        { "ground stack restored at 2.36 degrees",
          [] (PanelUser&, RiggingCalcComponent& p)
          { p.restoreFromXml (riggingDocument ("<LineArray version=\"3\" type=\"4\" aimingAngleGround=\"2.36\"/>").get()); },
          { "2.4", "4.4", "569", "910", "19.8", "405", "44.5", "19.8", juce::Colours::white } },
        { "28 modules hung at 2.1663 degrees, then front-back",
          [] (PanelUser& u, RiggingCalcComponent& p)
          { p.restoreFromXml (riggingDocument (longStraightArray ("2.1663")).get()); u.chooseMode (2); },
          { "2.1", "2.1", "1821", "325", "55.5", "1791", "10.1", "10.1", juce::Colours::white } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UsedPanel used;
        c.steps (used.user, used.panel);
        EXPECT_EQ (used.user.shown(), c.expected);
        expectTheLoadsOfTheShownAngle (used.user, *used.controller, c.name);
    }
}

// Any sequence of what a user can do on the panel, restarts included, ends
// with the editor showing the model's angle and the loads of that angle.
TEST_F (AimingAngleAsShown, EverySequenceOfPanelOperationsShowsTheLoadsOfTheShownAngle)
{
    // Module counts a count step or a document step draws from, from none up to the editor's
    // two-digit limit.
    const int counts[] = { 0, 1, 5, 8, 12, 20, 28, 40, 99 };
    // A fixed seed makes each sequence repeat from run to run, and done records its steps for the
    // failure messages.
    juce::Random random (20261216);

    for (int sequence = 0; sequence < 30; ++sequence)
    {
        UsedPanel used;
        auto& user = used.user;
        auto& model = *used.controller;
        std::string done;
        juce::String saved;

        for (int step = 0; step < 10; ++step)
        {
            // Kinds 0 to 7 are a count, a mode, "+" presses, "-" presses, a splay angle, a
            // restart, a typed angle and a document. Kind 4 with fewer than 2 modules falls
            // through to the final else and becomes a document step.
            const auto kind = random.nextInt (8);

            if (kind == 0)
            {
                const auto count = counts[random.nextInt ((int) std::size (counts))];
                done += " count " + std::to_string (count);
                user.typeNumberOfModules (count);
            }
            else if (kind == 1)
            {
                const int modes[] = { 1, 2, 4 };
                const auto mode = modes[random.nextInt (3)];
                done += " mode " + std::to_string (mode);
                user.chooseMode (mode);
            }
            else if (kind == 2 || kind == 3)
            {
                const auto increment = kind == 2;
                const auto presses = 1 + random.nextInt (4);
                done += std::string (" ") + (increment ? "+" : "-") + "x" + std::to_string (presses);

                for (int i = 0; i < presses; ++i)
                    user.press (increment);
            }
            else if (kind == 4 && model.getNumberOfModules() >= 2)
            {
                // Picks a module from 2 to the module count; module 1 is never chosen.
                const auto module = 2 + random.nextInt (model.getNumberOfModules() - 1);
                const auto allowed = model.getAllowedSplayAngles (module);
                const auto degrees = allowed[random.nextInt (allowed.size())];
                done += " splay " + std::to_string (module) + "=" + std::to_string (degrees);
                EXPECT_TRUE (user.chooseSplayAngle (module, degrees)) << done;
                EXPECT_EQ (model.getSplayAngle (module), degrees) << done;
            }
            else if (kind == 6)
            {
                // A typed angle, with more decimals than the editor shows.
                const auto angle = juce::String (random.nextDouble() * 50.0 - 15.0, 3);
                done += " typed " + angle.toStdString();
                const auto hasEditor = user.typeAimingAngle (angle);

                // In single-pick-point mode the typed angle is not compared with the model.
                if (hasEditor && model.getRiggingMode() != 1)
                {
                    auto* editor = user.aimingEditor();
                    // The model's angle must lie within 0.0501 of the typed angle clamped to the
                    // editor's range. This allows the angle to be rounded to a tenth.
                    EXPECT_NEAR (model.getModuleAngle (1), juce::jlimit (editor->getMinimum(), editor->getMaximum(), angle.getDoubleValue()), 0.0501) << done;
                }
            }
            else if (kind == 5)
            {
                // A restart: what was saved at an earlier step, or now.
                if (saved.isEmpty() || random.nextBool())
                {
                    // Saves the panel as it is now. Otherwise the restart reuses the text saved at
                    // an earlier step.
                    juce::XmlElement element ("RiggingComponent");
                    used.panel.saveToXml (&element);
                    saved = element.toString();
                }

                done += " restart";
                // A restart restores the saved text into the same panel.
                used.panel.restoreFromXml (juce::parseXML (saved).get());
            }
            else
            {
                // A document from elsewhere, at an angle no editor offers.
                const int modes[] = { 1, 2, 4 };
                const auto mode = modes[random.nextInt (3)];
                const auto count = counts[random.nextInt ((int) std::size (counts))];
                // Draws angles from -9 to 15 with four decimals and uses each for both the hanging
                // and the ground angle.
                const auto angle = juce::String (random.nextDouble() * 24.0 - 9.0, 4);
                done += " document " + std::to_string (count) + " modules, mode " + std::to_string (mode) + ", " + angle.toStdString();
                used.panel.restoreFromXml (riggingDocument ("<LineArray version=\"3\" modules=\"" + juce::String (count) + "\" type=\"" + juce::String (mode) + "\" aimingAngleHanging=\"" + angle + "\" aimingAngleGround=\"" + angle + "\"/>")
                                               .get());
            }

            // After every step, the editor must show the model's angle and the loads of that
            // angle.
            expectTheLoadsOfTheShownAngle (user, model, done);
        }
    }
}
