// The rigging panel as a user meets it: the built application under its own
// X server, driven by real keyboard and mouse input, read back from the
// screen.
//
// There is no reading of text off the screen. What the screen must show is
// painted in this process instead, by the application's own panel over an
// array that the test puts in the expected state, and the two are compared
// part by part: every table cell, the editor and the drop-downs. The texts of
// that reference are checked against literals, so a wrong load can hide
// neither in the reference nor on the screen.

#include "tests/support/ApplicationEndToEnd.h"

#include "app/CompactTextLookAndFeel.h"
#include "app/InPositionTable.h"
#include "app/RiggingCalcComponent.h"
#include "app/SplayAngleTable.h"
#include "app/TableCellComponents.h"
#include "model/LineArray.h"
#include "model/LineArrayController.h"
#include "persistence/ShownNumbers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
using namespace EndToEnd;

// The panel is composited through OpenGL on the screen and painted by the
// software renderer here. Measured under Xvfb with llvmpipe, the two differ
// by at most 3 levels in any channel, while a total weight of 545 or 547
// painted over the screen's 546 differs by more than 48 levels in 28 and 37
// pixels. A pixel counts as different only beyond the threshold, and a part
// may have a few such pixels.
constexpr int differenceThreshold = 48;
constexpr int differingPixelsAllowed = 4;

constexpr auto paintTimeout = 30s;

constexpr int singlePickPoint = 1;
constexpr int frontBack = 2;
constexpr int groundStack = 4;

const juce::Colour viewBackground (0xffffebcd);

juce::Colour asColour (unsigned long pixel)
{
    return juce::Colour (static_cast<juce::uint32> (0xff000000u | pixel));
}

int channelDifference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

/** The application's panel over an array of the test's own, painted by the
    software renderer: what the window must show. */
class ReferencePanel
{
public:
    ReferencePanel (int width, int height)
        : array (std::make_shared<LineArray>())
        , controller (std::make_shared<LineArrayController> (array))
        , panel (std::make_unique<RiggingCalcComponent> (controller))
    {
        panel->setSize (width, height);
    }

    ILineArrayController& getController() { return *controller; }
    std::shared_ptr<ILineArrayController> getSharedController() { return controller; }
    RiggingCalcComponent& getPanel() { return *panel; }
    SplayAngleTable& getSplayTable() { return panel->getSplayAngleTable(); }
    InPositionTable& getLoadTable() { return panel->getInPositionTable(); }

    juce::Image paint() { return panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f); }

    /** Where a part of the panel is, in the panel's coordinates. */
    juce::Rectangle<int> boundsOf (juce::Component& part) const { return panel->getLocalArea (&part, part.getLocalBounds()); }

    /** A cell of the in-position table, in the panel's coordinates; the net
        design factor is one cell over rows 1 and 2. */
    juce::Rectangle<int> loadCell (int row, int column)
    {
        auto& table = getLoadTable();
        const auto origin = boundsOf (table).getPosition();

        if (column == InPositionTable::netDesignFactorColumn)
            return table.getCellPosition (column, 1, true).getUnion (table.getCellPosition (column, 2, true)) + origin;

        return table.getCellPosition (column, row, true) + origin;
    }

    /** The aiming-angle editor of the first row. */
    TableCellSliderComponent* getAimingEditor()
    {
        return dynamic_cast<TableCellSliderComponent*> (getSplayTable().getCellComponent (SplayAngleTable::aimingAngleColumn, 0));
    }

    /** The drop-down of a module's splay angle, while its row is shown. */
    TableCellComboBoxComponent* getSplayDropDown (int module)
    {
        return dynamic_cast<TableCellComboBoxComponent*> (getSplayTable().getCellComponent (SplayAngleTable::splayAngleColumn, module - 1));
    }

    /** The slider's text box, left of its buttons. */
    juce::Rectangle<int> aimingTextBox()
    {
        auto* editor = getAimingEditor();
        return editor != nullptr ? boundsOf (*editor).withWidth (90) : juce::Rectangle<int>();
    }

    /** Scrolls the splay-angle table as far down (1) or up (0) as it goes. */
    void scrollSplayTable (double proportion)
    {
        // The scroll bars are laid out for the new position only once it is
        // taken: the end is known after a first move.
        auto* viewport = getSplayTable().getViewport();
        viewport->setViewPositionProportionately (0.0, proportion);
        getSplayTable().updateContent();

        const auto range = viewport->getViewedComponent()->getHeight() - viewport->getViewHeight();
        viewport->setViewPosition (0, juce::roundToInt (proportion * range));
        getSplayTable().updateContent();
    }

private:
    std::shared_ptr<LineArray> array;
    std::shared_ptr<ILineArrayController> controller;
    std::unique_ptr<RiggingCalcComponent> panel;
};

/** The loads of an array with one figure changed, for proving that the
    comparison sees a single wrong digit. */
class AlteredLoads final : public IInPositionTableController
{
public:
    AlteredLoads (std::shared_ptr<IInPositionTableController> realLoads, float weightChange)
        : loads (std::move (realLoads))
        , change (weightChange)
    {
    }

    float getCumulativeWeight (int index) const override { return loads->getCumulativeWeight (index) + (index == 0 ? change : 0.0f); }
    float getMaxRearLinkStress() const override { return loads->getMaxRearLinkStress(); }
    float getRearLinkLimit() const override { return loads->getRearLinkLimit(); }
    float getRearLinkDesignFactor() const override { return loads->getRearLinkDesignFactor(); }
    float getMaxFrontLinkStress() const override { return loads->getMaxFrontLinkStress(); }
    float getFrontLinkLimit() const override { return loads->getFrontLinkLimit(); }
    float getFrontLinkDesignFactor() const override { return loads->getFrontLinkDesignFactor(); }
    float getFlybarMotorLoad() const override { return loads->getFlybarMotorLoad(); }
    float getPullupMotorLoad() const override { return loads->getPullupMotorLoad(); }
    float getNetDesignFactor() const override { return loads->getNetDesignFactor(); }

private:
    std::shared_ptr<IInPositionTableController> loads;
    float change;
};

/** A part of the panel that is compared on its own. */
struct Part
{
    juce::String name;
    juce::Rectangle<int> bounds;
};

int countDifferingPixels (const XSession::Image& screen, const juce::Image& reference, juce::Rectangle<int> area,
                          juce::Point<int> referenceOffset = {})
{
    int count = 0;
    area = area.getIntersection ({ 0, 0, screen.width, screen.height });

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDifference (asColour (screen.getPixel (x, y)),
                                   reference.getPixelAt (x + referenceOffset.x, y + referenceOffset.y)) > differenceThreshold)
                ++count;

    return count;
}

/** How many pixels of an area are within a few levels of a colour. */
int countPixelsOfColour (const XSession::Image& screen, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 8)
{
    int count = 0;
    area = area.getIntersection ({ 0, 0, screen.width, screen.height });

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDifference (asColour (screen.getPixel (x, y)), colour) <= tolerance)
                ++count;

    return count;
}

/** The brightest channel value in an area. */
int brightestChannel (const XSession::Image& screen, juce::Rectangle<int> area)
{
    int brightest = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = asColour (screen.getPixel (x, y));
            brightest = std::max ({ brightest, (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue() });
        }

    return brightest;
}

void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

juce::Image toImage (const XSession::Image& screen)
{
    juce::Image image (juce::Image::RGB, screen.width, screen.height, true);

    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            image.setPixelAt (x, y, asColour (screen.getPixel (x, y)));

    return image;
}

class RiggingPanelEndToEnd : public WithFrameworkOnTheSession<ApplicationEndToEnd>
{
protected:
    /** Starts with a document that gives the panel that size and, when one is
        given, that line array; waits for the window to have the size. */
    std::pair<SpawnedProcess*, XSession::WindowId> launchWithPanel (int width, int height, const juce::String& lineArray = {})
    {
        auto document = lastRunDocument (juce::String (width), juce::String (height));

        if (lineArray.isNotEmpty())
            document = document.replace ("\"/>\n  </MainWindow>",
                                         "\">\n      <RiggingComponent version=\"1\">\n" + lineArray + "\n      </RiggingComponent>\n    </MainComponent>\n  </MainWindow>");

        EXPECT_TRUE (getDataFolder().createDirectory().wasOk());
        EXPECT_TRUE (getLastRunFile().replaceWithText (document));

        auto started = launchAndWaitForWindow();

        if (started.second != 0 && ! session->waitForSize (started.second, width, height + menuBarHeight, resizeTimeout).has_value())
            ADD_FAILURE() << "the window did not take the stored size";

        return started;
    }

    std::optional<XSession::Image> grabPanel (XSession::WindowId window, int width, int height)
    {
        return session->grabImage (window, 0, menuBarHeight, width, height);
    }

    /** Every part that the panel's controls and tables show, each compared
        on its own. */
    static std::vector<Part> partsOf (ReferencePanel& reference)
    {
        std::vector<Part> parts;
        auto& panel = reference.getPanel();

        parts.push_back ({ "modules label", reference.boundsOf (panel.getNumberOfModulesLabel()) });
        // Inside its outline, which is drawn thicker while it has the focus.
        parts.push_back ({ "modules editor", reference.boundsOf (panel.getNumberOfModulesEditor()).reduced (3) });
        parts.push_back ({ "rigging label", reference.boundsOf (panel.getRiggingModeLabel()) });
        parts.push_back ({ "rigging mode", reference.boundsOf (panel.getRiggingModeComboBox()) });

        auto& loads = reference.getLoadTable();
        const auto loadBounds = reference.boundsOf (loads);
        parts.push_back ({ "in-position header", loadBounds.withHeight (loads.getHeader().getHeight()) });

        for (int row = 0; row < InPositionTable::numberOfRows; ++row)
            for (int column = InPositionTable::labelColumn; column < InPositionTable::netDesignFactorColumn; ++column)
                parts.push_back ({ "in-position row " + juce::String (row) + " column " + juce::String (column), reference.loadCell (row, column) });

        parts.push_back ({ "net design factor", reference.loadCell (1, InPositionTable::netDesignFactorColumn) });

        auto& splay = reference.getSplayTable();
        const auto splayBounds = reference.boundsOf (splay);
        const auto headerHeight = splay.getHeader().getHeight();
        parts.push_back ({ "splay-angle header", splayBounds.withHeight (headerHeight) });

        const auto body = splayBounds.withTrimmedTop (headerHeight);
        auto belowRows = body;

        for (int row = 0; row < splay.getNumRows(); ++row)
        {
            for (auto column : { SplayAngleTable::moduleNumberColumn, SplayAngleTable::splayAngleColumn, SplayAngleTable::aimingAngleColumn })
            {
                auto cell = (splay.getCellPosition (column, row, true) + splayBounds.getPosition()).getIntersection (body);

                // The aiming-angle editor's buttons light up under the
                // pointer; its value is in the text box.
                if (row == 0 && column == SplayAngleTable::aimingAngleColumn)
                    cell = reference.aimingTextBox().getIntersection (body);

                if (! cell.isEmpty())
                    parts.push_back ({ "module " + juce::String (row + 1) + " column " + juce::String (column), cell });

                belowRows = belowRows.withTop (std::max (belowRows.getY(), cell.getBottom()));
            }
        }

        if (belowRows.getHeight() > 0)
            parts.push_back ({ "splay-angle table below its rows", belowRows });

        return parts;
    }

    /** The parts that differ from the reference, with their counts. */
    static juce::String describeDifferences (const XSession::Image& screen, const juce::Image& reference, const std::vector<Part>& parts)
    {
        juce::String differences;

        for (const auto& part : parts)
        {
            const auto count = countDifferingPixels (screen, reference, part.bounds);

            if (count > differingPixelsAllowed)
                differences << part.name << " " << part.bounds.toString() << ": " << count << " pixels; ";
        }

        return differences;
    }

    /** Waits until the panel on the screen shows what the reference shows,
        part by part; fails with the parts that still differ and keeps both
        pictures for a look. Returns the matching screen. */
    std::optional<XSession::Image> expectPanelShows (XSession::WindowId window, ReferencePanel& reference, const juce::String& what,
                                                     std::optional<std::vector<Part>> onlyThese = std::nullopt)
    {
        const auto image = reference.paint();
        const auto parts = onlyThese.has_value() ? *onlyThese : partsOf (reference);
        std::optional<XSession::Image> screen;
        juce::String differences;

        const auto shown = waitWhileNudging (window, paintTimeout, [&]
                                             {
                                                 screen = grabPanel (window, image.getWidth(), image.getHeight());
                                                 differences = screen.has_value() ? describeDifferences (*screen, image, parts) : "no picture";
                                                 return differences.isEmpty(); });

        if (shown)
            return screen;

        const auto name = juce::File::createLegalFileName (what).replaceCharacter (' ', '-');
        writePng (image, root.getChildFile (name + "-expected.png"));

        if (screen.has_value())
            writePng (toImage (*screen), root.getChildFile (name + "-screen.png"));

        ADD_FAILURE() << what << ": the screen differs from the reference in " << differences;
        return std::nullopt;
    }

    /** Opens a drop-down by a click and moves its highlight from the current
        item by that many items (negative: up) before taking it with Return. */
    void chooseInDropDown (XSession::WindowId window, juce::Point<int> panelPoint, int steps)
    {
        std::vector<std::string> keys (static_cast<size_t> (std::abs (steps)), steps > 0 ? "Down" : "Up");
        keys.push_back ("Return");
        ASSERT_TRUE (chooseFromPopup (window, panelPoint.x, panelPoint.y + menuBarHeight, keys)) << "the drop-down did not open or close";
    }

    /** Chooses a rigging mode in the panel's drop-down, whose items are
        single pick point, front-back and ground stack in that order. */
    void chooseRiggingMode (XSession::WindowId window, ReferencePanel& reference, int fromMode, int toMode)
    {
        const auto position = [] (int mode)
        { return mode == singlePickPoint ? 0 : (mode == frontBack ? 1 : 2); };
        const auto box = reference.boundsOf (reference.getPanel().getRiggingModeComboBox());
        chooseInDropDown (window, box.getCentre(), position (toMode) - position (fromMode));
    }

    /** Replaces the module count in the panel's editor by typing, then
        leaves the editor with Tab, as a user moving on would. */
    void typeNumberOfModules (XSession::WindowId window, ReferencePanel& reference, const std::string& text)
    {
        const auto editor = reference.boundsOf (reference.getPanel().getNumberOfModulesEditor());
        ASSERT_TRUE (session->clickAt (window, editor.getCentreX(), editor.getCentreY() + menuBarHeight));
        ASSERT_TRUE (session->pressKeys ({ "ctrl+a" }));
        ASSERT_TRUE (session->typeText (text));
        ASSERT_TRUE (session->pressKeys ({ "Tab" }));
        session->movePointerWithin (window);
    }
};

juce::String loadText (ReferencePanel& reference, int row, int column)
{
    return reference.getLoadTable().getCellText (row, column);
}

//==============================================================================
TEST_F (RiggingPanelEndToEnd, FirstStartShowsTheDefaultArrayWithItsLoadsAndColours)
{
    ASSERT_FALSE (home.getChildFile ("Documents").exists());

    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    ReferencePanel reference (defaultWidth, defaultHeight);
    auto& panel = reference.getPanel();

    // What the reference shows, in literals.
    EXPECT_EQ (panel.getNumberOfModulesEditor().getText(), "8");
    EXPECT_EQ (reference.getSplayTable().getNumRows(), 8);
    EXPECT_EQ (panel.getRiggingModeComboBox().getSelectedId(), singlePickPoint);
    EXPECT_EQ (panel.getRiggingModeComboBox().getText(), "Single pick point");

    using Column = InPositionTable::ColumnIds;
    EXPECT_EQ (loadText (reference, 0, Column::labelColumn), "Total Weight");
    EXPECT_EQ (loadText (reference, 0, Column::loadColumn), "546");
    EXPECT_EQ (loadText (reference, 1, Column::labelColumn), "Max Rear Link Stress");
    EXPECT_EQ (loadText (reference, 1, Column::loadColumn), "965");
    EXPECT_EQ (loadText (reference, 1, Column::limitColumn), "18000");
    EXPECT_EQ (loadText (reference, 1, Column::designFactorColumn), "18.7");
    EXPECT_EQ (loadText (reference, 2, Column::labelColumn), "Max Front Link Stress");
    EXPECT_EQ (loadText (reference, 2, Column::loadColumn), "459");
    EXPECT_EQ (loadText (reference, 2, Column::limitColumn), "18000");
    EXPECT_EQ (loadText (reference, 2, Column::designFactorColumn), "39.3");
    EXPECT_EQ (loadText (reference, 3, Column::labelColumn), "Flybar Motor");
    EXPECT_EQ (loadText (reference, 3, Column::loadColumn), "546");
    EXPECT_EQ (loadText (reference, 4, Column::labelColumn), "Pullup Motor");
    EXPECT_EQ (loadText (reference, 4, Column::loadColumn), "0");
    EXPECT_EQ (InPositionTable::formatOneDecimal (reference.getController().getNetDesignFactor()), "18.7");

    const auto screen = expectPanelShows (window, reference, "first start");
    ASSERT_TRUE (screen.has_value());

    // The comparison tells 546 from 545 and 547: the same table, painted
    // with the total weight one pound off, must not pass for the screen.
    const auto weightCell = reference.loadCell (0, Column::loadColumn);
    const auto tableOrigin = reference.boundsOf (reference.getLoadTable()).getPosition();

    for (const auto change : { -1.0f, 1.0f })
    {
        InPositionTable altered (std::make_shared<AlteredLoads> (reference.getSharedController(), change));
        altered.setSize (reference.getLoadTable().getWidth(), reference.getLoadTable().getHeight());
        EXPECT_EQ (altered.getCellText (0, Column::loadColumn), change < 0 ? "545" : "547");

        const auto alteredImage = altered.createComponentSnapshot (altered.getLocalBounds(), true, 1.0f);
        EXPECT_GT (countDifferingPixels (*screen, alteredImage, weightCell, -tableOrigin), 3 * differingPixelsAllowed)
            << "a total weight of " << altered.getCellText (0, Column::loadColumn) << " would pass for the screen's";
        EXPECT_LE (countDifferingPixels (*screen, alteredImage, reference.loadCell (0, Column::labelColumn), -tableOrigin), differingPixelsAllowed);
    }

    // The net design factor of 18.7: green text on white.
    const auto netCell = reference.loadCell (1, Column::netDesignFactorColumn).reduced (2);
    EXPECT_GT (countPixelsOfColour (*screen, netCell, juce::Colours::white, 0), netCell.getWidth() * netCell.getHeight() / 2);
    EXPECT_GT (countPixelsOfColour (*screen, netCell, juce::Colour (0xff008000), 24), 40);

    // The pull-up motor carries nothing and is greyed, with its load; the
    // rows above are in the table's bright text colour.
    for (auto column : { Column::labelColumn, Column::loadColumn })
    {
        const auto greyed = reference.loadCell (4, column);
        EXPECT_GT (countPixelsOfColour (*screen, greyed, juce::Colour (0xff808080)), 5) << "column " << column;
        EXPECT_LE (brightestChannel (*screen, greyed), 0x90) << "column " << column;
        EXPECT_GT (brightestChannel (*screen, reference.loadCell (3, column)), 0xe0) << "column " << column;
    }

    closeAndExpectCleanExit (*app, window);
}

// Each row label, load and column title of the in-position table as the test
// draws it itself, whole, without the table's painting: on the screen of a
// first start (875 by 556, this platform's fonts) every one must look so.
TEST_F (RiggingPanelEndToEnd, AtTheSmallestSizeTheLoadsTitlesAndRowsReadWholeOnTheScreen)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    ReferencePanel reference (defaultWidth, defaultHeight);
    const auto screen = expectPanelShows (window, reference, "first start");
    ASSERT_TRUE (screen.has_value());

    auto& table = reference.getLoadTable();
    auto& header = table.getHeader();

    const auto drawWhole = [] (juce::Rectangle<int> cell, juce::Colour background, juce::Colour colour, const juce::Font& font,
                               const juce::String& text, juce::Rectangle<int> textArea, juce::Justification justification, bool cutToFit)
    {
        juce::Image image (juce::Image::RGB, cell.getWidth(), cell.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (background);
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, textArea, justification, cutToFit);
        return image;
    };

    juce::StringArray notWhole;
    const auto compare = [&] (const juce::String& name, juce::Rectangle<int> cell, const juce::Image& whole)
    {
        if (countDifferingPixels (*screen, whole, cell, -cell.getPosition()) > differingPixelsAllowed)
            notWhole.add (name);
    };

    const auto rowBackground = table.getLookAndFeel().findColour (juce::ListBox::backgroundColourId);
    const auto rowText = table.getLookAndFeel().findColour (juce::ListBox::textColourId);

    for (int row = 0; row < InPositionTable::numberOfRows; ++row)
    {
        for (int column = InPositionTable::labelColumn; column < InPositionTable::netDesignFactorColumn; ++column)
        {
            const auto cell = reference.loadCell (row, column);
            const auto colour = table.isRowGreyed (row) ? juce::Colour (0xff808080) : rowText;
            const auto text = table.getCellText (row, column);
            compare ("\"" + text + "\"", cell, drawWhole (cell, rowBackground, colour, table.getCellFont(), text, cell.withZeroOrigin().reduced (2, 0), juce::Justification::centred, false));
        }
    }

    const auto headerBounds = reference.boundsOf (header);
    const auto titleFont = CompactTextLookAndFeel::getHeaderFont (header.getHeight());

    // The header's own colour is see-through; what it looks like over the
    // table is taken from the top of a title, where no letter reaches.
    const auto painted = reference.paint();

    for (int index = 0; index < header.getNumColumns (true); ++index)
    {
        const auto column = header.getColumnIdOfIndex (index, true);
        const auto area = CompactTextLookAndFeel::getHeaderTitleArea (header.getColumnWidth (column), header.getHeight() - 1, 0);
        const auto cell = area + header.getColumnPosition (index).getPosition() + headerBounds.getPosition();
        compare ("\"" + header.getColumnName (column) + "\"", cell,
                 drawWhole (cell, painted.getPixelAt (cell.getX(), cell.getY() + 1), header.findColour (juce::TableHeaderComponent::textColourId),
                            titleFont, header.getColumnName (column), { 0, 0, area.getWidth(), header.getHeight() }, juce::Justification::centredLeft, false));
    }

    EXPECT_TRUE (notWhole.isEmpty()) << "not whole on the screen: " << notWhole.joinIntoString (", ");

    // The comparison sees a text cut short by a pixel.
    const auto label = reference.loadCell (2, InPositionTable::labelColumn);
    const auto text = table.getCellText (2, InPositionTable::labelColumn);
    const auto needed = static_cast<int> (std::ceil (table.getCellFont().getStringWidthFloat (text)));
    const auto cut = drawWhole (label, rowBackground, rowText, table.getCellFont(), text, label.withZeroOrigin().withSizeKeepingCentre (needed - 1, label.getHeight()), juce::Justification::centred, true);
    EXPECT_GT (countDifferingPixels (*screen, cut, label, -label.getPosition()), 3 * differingPixelsAllowed) << "\"" << text << "\" cut short would pass";

    closeAndExpectCleanExit (*app, window);
}

TEST_F (RiggingPanelEndToEnd, ModuleCountFollowsTheEditorAndTheGroundStackKeepsAtMostEight)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    ReferencePanel reference (defaultWidth, defaultHeight);
    auto& controller = reference.getController();
    ASSERT_TRUE (expectPanelShows (window, reference, "first start").has_value());

    typeNumberOfModules (window, reference, "12");
    ASSERT_TRUE (controller.setNumberOfModules (12));
    ASSERT_EQ (reference.getSplayTable().getNumRows(), 12);
    ASSERT_TRUE (expectPanelShows (window, reference, "twelve modules").has_value());

    // The ground-stack frame carries eight.
    chooseRiggingMode (window, reference, singlePickPoint, groundStack);
    ASSERT_TRUE (controller.setRiggingMode (groundStack));
    ASSERT_EQ (controller.getNumberOfModules(), 8);
    EXPECT_EQ (reference.getPanel().getNumberOfModulesEditor().getText(), "8");
    EXPECT_EQ (reference.getPanel().getRiggingModeComboBox().getText(), "Ground stack");
    ASSERT_TRUE (expectPanelShows (window, reference, "ground stack").has_value());

    // Typed as a user types it: the "1" is a count the frame takes, the "12"
    // that follows is not, and the editor goes back to the one module.
    typeNumberOfModules (window, reference, "12");
    ASSERT_TRUE (controller.setNumberOfModules (1));
    ASSERT_FALSE (controller.setNumberOfModules (12));
    EXPECT_EQ (reference.getPanel().getNumberOfModulesEditor().getText(), "1");
    EXPECT_EQ (reference.getSplayTable().getNumRows(), 1);
    ASSERT_TRUE (expectPanelShows (window, reference, "twelve refused on the ground").has_value());

    // Hung again, the array has its twelve modules back.
    chooseRiggingMode (window, reference, groundStack, singlePickPoint);
    ASSERT_TRUE (controller.setRiggingMode (singlePickPoint));
    ASSERT_EQ (controller.getNumberOfModules(), 12);
    EXPECT_EQ (reference.getPanel().getNumberOfModulesEditor().getText(), "12");
    ASSERT_TRUE (expectPanelShows (window, reference, "hung again").has_value());

    closeAndExpectCleanExit (*app, window);

    auto component = readLastRun();
    ASSERT_NE (component, nullptr);
    const auto* lineArray = getLineArray (*component);
    ASSERT_NE (lineArray, nullptr);
    EXPECT_EQ (lineArray->getStringAttribute ("modules"), "12");
    EXPECT_EQ (lineArray->getStringAttribute ("type"), "1");
}

TEST_F (RiggingPanelEndToEnd, SplayAngleChosenInTheDropDownChangesTheLoadsAndATypedAngleNotOfferedIsRefused)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    ReferencePanel reference (defaultWidth, defaultHeight);
    auto& controller = reference.getController();
    ASSERT_TRUE (expectPanelShows (window, reference, "first start").has_value());

    // Module 3 has 4 degrees; the list offers 0, 2, 4 ... 16, 20, so 10 is
    // three items further down.
    constexpr int module = 3;
    ASSERT_EQ (controller.getSplayAngle (module), 4);
    ASSERT_EQ (controller.getAllowedSplayAngles (module), juce::Array<int> ({ 0, 2, 4, 6, 8, 10, 12, 14, 16, 20 }));

    auto* dropDown = reference.getSplayDropDown (module);
    ASSERT_NE (dropDown, nullptr);
    EXPECT_EQ (dropDown->getText(), "4");
    const auto box = reference.boundsOf (*dropDown);

    const auto before = loadText (reference, 1, InPositionTable::loadColumn);
    chooseInDropDown (window, { box.getRight() - 12, box.getCentreY() }, 3);

    ASSERT_TRUE (controller.setSplayAngle (module, 10));
    EXPECT_EQ (dropDown->getText(), "10");
    EXPECT_NE (loadText (reference, 1, InPositionTable::loadColumn), before) << "the rear link load does not depend on the angle";
    ASSERT_TRUE (expectPanelShows (window, reference, "ten degrees").has_value());

    // Typed into the drop-down's text: 3 is not an angle the module offers,
    // so the drop-down shows the 10 again and the loads stay.
    ASSERT_TRUE (session->clickAt (window, box.getX() + 12, box.getCentreY() + menuBarHeight));
    std::this_thread::sleep_for (300ms);
    ASSERT_TRUE (session->typeText ("3"));

    // The typed text is on the screen before it is taken: the drop-down no
    // longer shows the 10.
    const auto tenImage = reference.paint();
    EXPECT_TRUE (waitWhileNudging (window, paintTimeout, [&]
                                   { const auto editing = grabPanel (window, defaultWidth, defaultHeight);
                                     return editing.has_value() && countDifferingPixels (*editing, tenImage, box) > 3 * differingPixelsAllowed; }))
        << "the typing did not reach the drop-down";

    ASSERT_TRUE (session->pressKeys ({ "Return" }));
    session->movePointerWithin (window);

    ASSERT_FALSE (controller.setSplayAngle (module, 3));
    ASSERT_EQ (controller.getSplayAngle (module), 10);
    ASSERT_TRUE (expectPanelShows (window, reference, "three refused").has_value());

    closeAndExpectCleanExit (*app, window);

    auto component = readLastRun();
    ASSERT_NE (component, nullptr);
    const auto* lineArray = getLineArray (*component);
    ASSERT_NE (lineArray, nullptr);
    const auto* speaker = lineArray->getChildElement (module - 1);
    ASSERT_NE (speaker, nullptr);
    EXPECT_EQ (speaker->getStringAttribute ("splayAngle"), "10");
}

TEST_F (RiggingPanelEndToEnd, AimingAngleEditorStepsThroughTheHolesOrThroughDegreesUpToTheLimits)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    ReferencePanel reference (defaultWidth, defaultHeight);
    auto& controller = reference.getController();
    auto& modeBox = reference.getPanel().getRiggingModeComboBox();
    ASSERT_TRUE (expectPanelShows (window, reference, "first start").has_value());

    ASSERT_EQ (controller.getNumberOfPickPoints(), 32);
    EXPECT_EQ (reference.getPanel().getSinglePickPointItemText(), "Single pick point (hole 27)");

    // The slider's buttons share what its 90-pixel text box leaves: "-", "+".
    const auto buttonAt = [&] (bool increment)
    {
        const auto slider = reference.boundsOf (*reference.getAimingEditor());
        const auto buttonWidth = (slider.getWidth() - 90) / 2;
        return juce::Point<int> (slider.getX() + 90 + buttonWidth / 2 + (increment ? buttonWidth : 0), slider.getCentreY() + menuBarHeight);
    };

    // One step of the slider is one hole: the selector names the new one.
    ASSERT_TRUE (session->clickAt (window, buttonAt (true).x, buttonAt (true).y));
    auto* holes = dynamic_cast<AimingAngleSinglePPTableCellComponent*> (reference.getAimingEditor());
    ASSERT_NE (holes, nullptr);
    holes->setValue (holes->getValue() + 1.0, juce::sendNotificationSync);
    EXPECT_EQ (modeBox.getText(), "Single pick point (hole 26)");
    EXPECT_EQ (modeBox.getSelectedId(), singlePickPoint);
    ASSERT_TRUE (expectPanelShows (window, reference, "hole 26").has_value());

    // Held down, the button repeats until the angle reaches the model's limit;
    // a further press leaves it there.
    const auto holdUntilLimit = [&] (bool increment, const juce::String& what)
    {
        const auto image = reference.paint();
        const auto parts = partsOf (reference);
        const auto button = buttonAt (increment);
        auto reached = false;

        for (int attempt = 0; attempt < 8 && ! reached; ++attempt)
        {
            ASSERT_TRUE (session->holdAt (window, button.x, button.y, 2500ms));
            reached = waitWhileNudging (window, 2s, [&]
                                        { const auto screen = grabPanel (window, defaultWidth, defaultHeight);
                                          return screen.has_value() && describeDifferences (*screen, image, parts).isEmpty(); });
        }

        ASSERT_TRUE (reached) << what << " never reached";
        ASSERT_TRUE (session->clickAt (window, button.x, button.y));
        std::this_thread::sleep_for (500ms);
        ASSERT_TRUE (expectPanelShows (window, reference, what + " and one step more").has_value());
    };

    chooseRiggingMode (window, reference, singlePickPoint, frontBack);
    ASSERT_TRUE (controller.setRiggingMode (frontBack));
    EXPECT_EQ (modeBox.getText(), "Front-back");
    ASSERT_TRUE (expectPanelShows (window, reference, "front-back").has_value());

    auto* degrees = dynamic_cast<AimingAngleFrontBackTableCellComponent*> (reference.getAimingEditor());
    ASSERT_NE (degrees, nullptr);

    // Hole 26's angle, -2.755, becomes the tenth the editor shows, and the
    // loads are those of -2.8: 926, 420 and 42.9 would be the hole's own.
    using Column = InPositionTable::ColumnIds;
    EXPECT_EQ (degrees->getTextFromValue (degrees->getValue()), "-2.8");
    EXPECT_EQ (ShownNumbers::withDecimals (controller.getModuleAngle (1), 1), "-2.8");
    EXPECT_EQ (loadText (reference, 1, Column::loadColumn), "928");
    EXPECT_EQ (loadText (reference, 1, Column::designFactorColumn), "19.4");
    EXPECT_EQ (loadText (reference, 2, Column::loadColumn), "422");
    EXPECT_EQ (loadText (reference, 2, Column::designFactorColumn), "42.7");

    EXPECT_EQ (juce::String (degrees->getMinimum(), 1), "-7.7");
    EXPECT_EQ (juce::String (degrees->getMaximum(), 1), "16.3");
    degrees->setValue (degrees->getMinimum(), juce::sendNotificationSync);
    EXPECT_EQ (degrees->getTextFromValue (degrees->getValue()), "-7.7");
    EXPECT_EQ (juce::String (controller.getModuleAngle (1), 1), "-7.7");
    holdUntilLimit (false, "the front-back minimum");

    chooseRiggingMode (window, reference, frontBack, groundStack);
    ASSERT_TRUE (controller.setRiggingMode (groundStack));
    EXPECT_EQ (modeBox.getText(), "Ground stack");
    ASSERT_TRUE (expectPanelShows (window, reference, "ground stack").has_value());

    degrees = dynamic_cast<AimingAngleFrontBackTableCellComponent*> (reference.getAimingEditor());
    ASSERT_NE (degrees, nullptr);
    EXPECT_EQ (juce::String (degrees->getMinimum(), 1), "-5.8");
    EXPECT_EQ (juce::String (degrees->getMaximum(), 1), "5.8");
    degrees->setValue (degrees->getMaximum(), juce::sendNotificationSync);
    EXPECT_EQ (degrees->getTextFromValue (degrees->getValue()), "5.8");
    holdUntilLimit (true, "the ground-stack maximum");

    closeAndExpectCleanExit (*app, window);
}

/** An array of that many modules, whose splay angles go round the list so
    that neighbours never share one. */
std::unique_ptr<juce::XmlElement> makeRiggingDocument (int modules)
{
    LineArray source;
    source.setNumberOfModules (modules);
    const auto angles = source.getAllowedSplayAngles (2);

    for (int module = 2; module <= modules; ++module)
        source.setSplayAngle (module, angles[(module * 7) % angles.size()]);

    auto rigging = std::make_unique<juce::XmlElement> ("RiggingComponent");
    rigging->setAttribute ("version", 1);
    source.saveToXml (rigging->createNewChildElement ("LineArray"));
    return rigging;
}

TEST_F (RiggingPanelEndToEnd, LongArrayShowsItsUnsafeNetDesignFactorInRedAndEveryScrolledRowItsOwnAngle)
{
    constexpr int modules = 40;
    const auto rigging = makeRiggingDocument (modules);
    const auto lineArray = rigging->getChildByName ("LineArray")->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());

    auto [app, window] = launchWithPanel (defaultWidth, defaultHeight, lineArray);
    ASSERT_NE (window, 0u);

    ReferencePanel reference (defaultWidth, defaultHeight);
    reference.getPanel().restoreFromXml (rigging.get());
    auto& controller = reference.getController();
    ASSERT_EQ (controller.getNumberOfModules(), modules);
    ASSERT_EQ (reference.getSplayTable().getNumRows(), modules);

    const auto netDesignFactor = controller.getNetDesignFactor();
    EXPECT_LT (netDesignFactor, 7.0f);
    EXPECT_EQ (InPositionTable::formatOneDecimal (netDesignFactor), "0.9");

    const auto screen = expectPanelShows (window, reference, "forty modules");
    ASSERT_TRUE (screen.has_value());

    // White text on red.
    const auto netCell = reference.loadCell (1, InPositionTable::netDesignFactorColumn).reduced (2);
    EXPECT_GT (countPixelsOfColour (*screen, netCell, juce::Colours::red, 0), netCell.getWidth() * netCell.getHeight() / 2);
    EXPECT_GT (countPixelsOfColour (*screen, netCell, juce::Colours::white, 24), 40);

    // The rows that scroll into view reuse the drop-downs of the rows that
    // left it; each must show its own module's angle.
    const auto table = reference.boundsOf (reference.getSplayTable());
    const auto wheelAt = juce::Point<int> (table.getX() + 40, table.getCentreY() + menuBarHeight);

    for (int module = 2; module <= 9; ++module)
        ASSERT_NE (controller.getSplayAngle (module), controller.getSplayAngle (module - 1));

    ASSERT_TRUE (session->turnWheelAt (window, wheelAt.x, wheelAt.y, 3, false));
    ASSERT_TRUE (waitWhileNudging (window, paintTimeout, [&]
                                   { const auto scrolled = grabPanel (window, defaultWidth, defaultHeight);
                                     return scrolled.has_value() && countDifferingPixels (*scrolled, reference.paint(), table) > 0; }))
        << "the table did not scroll";

    ASSERT_TRUE (session->turnWheelAt (window, wheelAt.x, wheelAt.y, 40, false));
    reference.scrollSplayTable (1.0);
    ASSERT_NE (reference.getSplayDropDown (modules), nullptr);
    EXPECT_EQ (reference.getSplayDropDown (modules)->getText(), juce::String (controller.getSplayAngle (modules)));
    ASSERT_TRUE (expectPanelShows (window, reference, "scrolled to the end").has_value());

    ASSERT_TRUE (session->turnWheelAt (window, wheelAt.x, wheelAt.y, 40, true));
    reference.scrollSplayTable (0.0);
    ASSERT_TRUE (expectPanelShows (window, reference, "scrolled back").has_value());

    closeAndExpectCleanExit (*app, window);
}

TEST_F (RiggingPanelEndToEnd, PanelAtAThousandBySevenHundredHasItsPartsWhereTheLayoutPutsThem)
{
    constexpr int width = 1000, height = 700;
    auto [app, window] = launchWithPanel (width, height);
    ASSERT_NE (window, 0u);

    ReferencePanel reference (width, height);
    auto& panel = reference.getPanel();

    // The layout in literals.
    EXPECT_EQ (reference.boundsOf (panel.getRiggingImage()), juce::Rectangle<int> (10, 5, 450, 135));
    const auto modulesLabel = reference.boundsOf (panel.getNumberOfModulesLabel());
    const auto modulesEditor = reference.boundsOf (panel.getNumberOfModulesEditor());
    const auto modeLabel = reference.boundsOf (panel.getRiggingModeLabel());
    const auto modeBox = reference.boundsOf (panel.getRiggingModeComboBox());
    EXPECT_EQ (modulesLabel.getPosition(), juce::Point<int> (10, 150));
    EXPECT_EQ (modulesEditor, juce::Rectangle<int> (modulesLabel.getRight(), 150, 30, 25));
    EXPECT_EQ (modeLabel.getX(), modulesEditor.getRight() + 15);
    EXPECT_EQ (modeBox.getX(), modeLabel.getRight());
    EXPECT_EQ (modeBox.getRight(), 460);

    const juce::Rectangle<int> loads (10, 545, 450, 145), splay (10, 185, 450, 350);
    const juce::Rectangle<int> closeUp (470, 480, 520, 210), grid (470, 5, 520, 465);
    EXPECT_EQ (reference.boundsOf (reference.getLoadTable()), loads);
    EXPECT_EQ (reference.boundsOf (reference.getSplayTable()), splay);
    EXPECT_EQ (reference.boundsOf (panel.getCloseUpView()), closeUp);
    EXPECT_EQ (reference.boundsOf (panel.getGridView()), grid);

    auto parts = partsOf (reference);
    parts.push_back ({ "picture", reference.boundsOf (panel.getRiggingImage()) });
    const auto screen = expectPanelShows (window, reference, "a thousand by seven hundred", parts);
    ASSERT_TRUE (screen.has_value());

    // On the screen itself: each view and table starts at its edge. The
    // pixels just outside are the panel's background all along the edge,
    // those just inside are not, anywhere; the views are filled with their
    // own colour.
    const auto background = panel.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);

    const auto expectEdges = [&] (const juce::String& name, juce::Rectangle<int> area)
    {
        const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> edges[] = {
            { area.withWidth (1), area.withX (area.getX() - 1).withWidth (1) },
            { area.withLeft (area.getRight() - 1), area.withX (area.getRight()).withWidth (1) },
            { area.withHeight (1), area.withY (area.getY() - 1).withHeight (1) },
            { area.withTop (area.getBottom() - 1), area.withY (area.getBottom()).withHeight (1) },
        };

        for (const auto& [inside, outside] : edges)
        {
            EXPECT_EQ (countPixelsOfColour (*screen, outside, background, 0), outside.getWidth() * outside.getHeight())
                << name << ": not the background just outside at " << outside.toString();
            EXPECT_EQ (countPixelsOfColour (*screen, inside, background, 0), 0)
                << name << ": the background just inside at " << inside.toString();
        }
    };

    expectEdges ("in-position table", loads);
    expectEdges ("splay-angle table", splay);
    expectEdges ("close-up", closeUp);
    expectEdges ("grid view", grid);

    for (const auto& [name, view] : { std::pair { "close-up", closeUp }, std::pair { "grid view", grid } })
        EXPECT_GT (countPixelsOfColour (*screen, view, viewBackground, 0), view.getWidth() * view.getHeight() / 3) << name;

    closeAndExpectCleanExit (*app, window);
}

/** The two views' elements of a saved main component, grid view first. */
std::vector<juce::String> savedViews (const juce::XmlElement& component)
{
    std::vector<juce::String> views;

    if (auto* panel = component.getChildByName ("RiggingComponent"))
        for (auto* view = panel->getChildByName ("LineArrayComponent"); view != nullptr; view = view->getNextElementWithTagName ("LineArrayComponent"))
            views.push_back (view->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()));

    return views;
}

TEST_F (RiggingPanelEndToEnd, QuitAndStartAgainBringBackTheArrayTheModeAndBothViewsAsTheyWere)
{
    constexpr int width = 1000, height = 700;
    const juce::Rectangle<int> closeUp (470, 480, 520, 210), grid (470, 5, 520, 465);

    const auto grabViews = [&] (XSession::WindowId window)
    {
        return std::pair { session->grabImage (window, grid.getX(), grid.getY() + menuBarHeight, grid.getWidth(), grid.getHeight()),
                           session->grabImage (window, closeUp.getX(), closeUp.getY() + menuBarHeight, closeUp.getWidth(), closeUp.getHeight()) };
    };

    const auto countChanged = [] (const std::optional<XSession::Image>& a, const std::optional<XSession::Image>& b)
    {
        if (! a.has_value() || ! b.has_value() || a->pixels.size() != b->pixels.size())
            return std::numeric_limits<int>::max();

        int count = 0;

        for (size_t i = 0; i < a->pixels.size(); ++i)
            if (channelDifference (asColour (a->pixels[i]), asColour (b->pixels[i])) > differenceThreshold)
                ++count;

        return count;
    };

    // A view is drawn a frame at a time: it is taken once two grabs agree.
    const auto settledViews = [&] (XSession::WindowId window)
    {
        auto last = grabViews (window);

        for (int attempt = 0; attempt < 20; ++attempt)
        {
            std::this_thread::sleep_for (300ms);
            session->movePointerWithin (window);
            auto next = grabViews (window);

            if (countChanged (last.first, next.first) == 0 && countChanged (last.second, next.second) == 0)
                return next;

            last = next;
        }

        ADD_FAILURE() << "the views never settled";
        return last;
    };

    ReferencePanel reference (width, height);
    auto& controller = reference.getController();
    const auto fittedZoom = reference.getPanel().getGridView().getPixelsPerInch();

    std::pair<std::optional<XSession::Image>, std::optional<XSession::Image>> before;
    std::vector<juce::String> viewsSaved;
    std::unique_ptr<juce::XmlElement> riggingSaved;

    {
        auto [app, window] = launchWithPanel (width, height);
        ASSERT_NE (window, 0u);
        ASSERT_TRUE (expectPanelShows (window, reference, "first start").has_value());

        typeNumberOfModules (window, reference, "10");
        ASSERT_TRUE (controller.setNumberOfModules (10));
        chooseRiggingMode (window, reference, singlePickPoint, frontBack);
        ASSERT_TRUE (controller.setRiggingMode (frontBack));
        ASSERT_TRUE (expectPanelShows (window, reference, "ten modules front-back").has_value());

        const auto untouched = settledViews (window);

        // Zoom into the grid view about its centre, pan the close-up.
        ASSERT_TRUE (session->turnWheelAt (window, grid.getCentreX(), grid.getCentreY() + menuBarHeight, 3, true));
        ASSERT_TRUE (session->dragWith (window, 3, closeUp.getCentreX(), closeUp.getCentreY() + menuBarHeight,
                                        closeUp.getCentreX() + 60, closeUp.getCentreY() + menuBarHeight - 40));

        ASSERT_TRUE (waitWhileNudging (window, paintTimeout, [&]
                                       { const auto now = grabViews (window);
                                         return countChanged (now.first, untouched.first) > 1000 && countChanged (now.second, untouched.second) > 1000; }))
            << "the wheel and the drag did not change both views";

        before = settledViews (window);
        quitFromMenuAndExpectCleanExit (*app, window);

        auto component = readLastRun();
        ASSERT_NE (component, nullptr);
        const auto* lineArray = getLineArray (*component);
        ASSERT_NE (lineArray, nullptr);
        EXPECT_EQ (lineArray->getStringAttribute ("modules"), "10");
        EXPECT_EQ (lineArray->getStringAttribute ("type"), "2");

        viewsSaved = savedViews (*component);
        ASSERT_EQ (viewsSaved.size(), 2u);

        const auto* panelElement = component->getChildByName ("RiggingComponent");
        ASSERT_NE (panelElement, nullptr);
        riggingSaved = std::make_unique<juce::XmlElement> (*panelElement);

        const auto* gridView = panelElement->getChildByName ("LineArrayComponent");
        const auto* closeUpView = gridView->getNextElementWithTagName ("LineArrayComponent");
        ASSERT_NE (closeUpView, nullptr);
        EXPECT_GT (gridView->getDoubleAttribute ("pixelsPerInch"), fittedZoom) << "the wheel did not zoom in";
        EXPECT_NE (closeUpView->getStringAttribute ("userOffset"), "0, 0") << "the drag did not pan";
    }

    {
        auto [app, window] = launchAndWaitForWindow();
        ASSERT_NE (window, 0u);
        ASSERT_TRUE (session->waitForSize (window, width, height + menuBarHeight, resizeTimeout).has_value());

        ReferencePanel restored (width, height);
        restored.getPanel().restoreFromXml (riggingSaved.get());
        EXPECT_EQ (restored.getPanel().getNumberOfModulesEditor().getText(), "10");
        EXPECT_EQ (restored.getPanel().getRiggingModeComboBox().getText(), "Front-back");
        ASSERT_TRUE (expectPanelShows (window, restored, "started again").has_value());

        const auto after = settledViews (window);
        EXPECT_LE (countChanged (before.first, after.first), differingPixelsAllowed) << "the grid view is not as it was";
        EXPECT_LE (countChanged (before.second, after.second), differingPixelsAllowed) << "the close-up is not as it was";

        closeAndExpectCleanExit (*app, window);
    }

    auto component = readLastRun();
    ASSERT_NE (component, nullptr);
    EXPECT_EQ (savedViews (*component), viewsSaved);
}

} // namespace
