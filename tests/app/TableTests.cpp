/*
 * Tests the in-position load table and the splay-angle table. Most tests run against a nice mock
 * of the line-array controller whose default answers the fixture constructor sets; others use a
 * real controller over a default array, so the figures come from the model itself. A test reads a
 * table through its cell text, its painted text, the editors that refreshComponentForCell hands
 * out, and pixel snapshots of what it paints. The mock's getRiggingMode reads the fixture's
 * riggingMode field at call time, so a test switches mode by assigning it before it builds a table
 * or refreshes an editor.
 */
#include "tests/support/MockLineArray.h"

#include "app/InPositionTable.h"
#include "app/SplayAngleTable.h"
#include "app/TableCellComponents.h"
#include "model/LineArray.h"
#include "model/LineArrayController.h"
#include "persistence/ShownNumbers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

namespace
{
// Loads and factors that must read "inf", whether shown as whole numbers or to one decimal.
constexpr float infinity = std::numeric_limits<float>::infinity();
// Greyed rows' text must come within three steps per channel of this colour, by isCloseTo; the
// normal text colour of the look and feel must not.
const juce::Colour grey (0xff808080);

// Ten angles, so a splay drop-down has ten items with IDs 1 to 10: 6 degrees sits at index 3 and
// has ID 4, and 20 degrees sits at index 9 and has ID 10.
juce::Array<int> allowedSplayAngles()
{
    return { 0, 2, 4, 6, 8, 10, 12, 14, 16, 20 };
}

// Takes the whole component at scale 1, with its child components painted in because of the true
// argument.
juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// Two images of different sizes are unequal before any pixel is read; otherwise every pixel must
// match exactly, with no tolerance.
bool imagesAreEqual (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// Looks only at direct children and returns the first Label found, which is the text box of a
// slider or the text of a combo box in these tests; it returns null when there is none.
juce::Label* findLabel (juce::Component& component)
{
    for (auto* child : component.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

/** A click as the framework delivers it to the editor's mouse listeners. */
juce::MouseEvent leftClick (juce::Component& target)
{
    // One time stamp serves as both the event time and the mouse-down time, so the event reads as
    // a fresh press.
    const auto now = juce::Time::getCurrentTime();
    // A point just inside the target, used both as the position and as the mouse-down position, so
    // the event carries no drag distance.
    const juce::Point<float> position (2.0f, 2.0f);

    // The target is both the event component and the originator. The click count is 1 and the last
    // argument says the mouse was not dragged, so the event is a plain single press.
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             now,
             position,
             now,
             1,
             false };
}

// Gives each test the GUI framework, a shared nice mock with believable defaults, and a rigging
// mode the mock reports. Calls with no expectation on them pass quietly.
class TableTest : public ::testing::Test
{
protected:
    // Defaults are set here once; a test overrides them with its own ON_CALL or EXPECT_CALL before
    // it builds a table.
    TableTest()
    {
        auto& mock = *controller;

        ON_CALL (mock, getAllowedSplayAngles (_)).WillByDefault (Return (allowedSplayAngles()));
        // Splay grows by two degrees per module: module 4 gives 6 and module 6 gives 10. The splay
        // column shows module row + 1, so row 3 reads 6.
        ON_CALL (mock, getSplayAngle (_)).WillByDefault ([] (int module)
                                                         { return 2 * (module - 1); });
        // Module 1 is at -3.94, module 2 at -2.44 ("-2.4"), module 3 at -0.94 ("-0.9") and module
        // 8 at -3.94 + 10.5 = 6.56 ("6.6").
        ON_CALL (mock, getModuleAngle (_)).WillByDefault ([] (int module)
                                                          { return -3.94f + 1.5f * static_cast<float> (module - 1); });
        // Pick points 0 to 31, which set the single-pick-point editor's range.
        ON_CALL (mock, getNumberOfPickPoints()).WillByDefault (Return (32));
        // Pick point i aims at 0.5 i - 6 degrees: point 4 gives -4.0, point 9 gives -1.5 and point
        // 31 gives 9.5.
        ON_CALL (mock, getAimingAngleForPickPoint (_)).WillByDefault ([] (int index)
                                                                      { return 0.5f * static_cast<float> (index) - 6.0f; });
        // The inverse of the line above, rounded and clamped to 0..31: -3.94 gives (2.06 x 2) =
        // 4.12, so point 4, and 1.2 gives 14.4, so point 14.
        ON_CALL (mock, getPickPointForAimingAngle (_)).WillByDefault ([] (float degrees)
                                                                      { return juce::jlimit (0, 31, juce::roundToInt ((degrees + 6.0f) * 2.0f)); });
        // These limits are what the front-back editor rounds inwards: -5.8 is already on a tenth
        // and stays, and 12.37 becomes 12.3.
        ON_CALL (mock, getMinAimingAngle()).WillByDefault (Return (-5.8f));
        ON_CALL (mock, getMaxAimingAngle()).WillByDefault (Return (12.37f));
        // Captures this rather than the value, so a change to riggingMode shows on the next call
        // even after a table exists.
        ON_CALL (mock, getRiggingMode()).WillByDefault ([this]
                                                        { return riggingMode; });
        // Writes succeed unless a test says otherwise, as
        // ARefusedAimingAngleIsPutBackIntoItsEditor does.
        ON_CALL (mock, setSplayAngle (_, _)).WillByDefault (Return (true));
        ON_CALL (mock, setAimingAngle (_)).WillByDefault (Return (true));
    }

    /** Showing values must never write one back. */
    void expectNoChange()
    {
        // Zero-times expectations stay in force for the rest of the test, so even a nice mock
        // fails the test if any of the four setters is reached.
        EXPECT_CALL (*controller, setSplayAngle (_, _)).Times (0);
        EXPECT_CALL (*controller, setAimingAngle (_)).Times (0);
        EXPECT_CALL (*controller, setRiggingMode (_)).Times (0);
        EXPECT_CALL (*controller, setNumberOfModules (_)).Times (0);
    }

    /** The loads of the in-position table, each of them distinct. */
    void setLoads (float netDesignFactor = 18.66f)
    {
        // With every value distinct, a cell that reads the wrong getter shows. Rounded up to whole
        // pounds, 545.2 reads 546, 964.01 reads 965, 12000.25 reads 12001 and 0.2 reads 1. To one
        // decimal, 18.66 reads 18.7 and 18.64 reads 18.6. Only the net design factor takes the
        // parameter.
        auto& mock = *controller;
        ON_CALL (mock, getCumulativeWeight (0)).WillByDefault (Return (545.2f));
        ON_CALL (mock, getMaxRearLinkStress()).WillByDefault (Return (964.01f));
        ON_CALL (mock, getRearLinkLimit()).WillByDefault (Return (18000.0f));
        ON_CALL (mock, getRearLinkDesignFactor()).WillByDefault (Return (18.66f));
        ON_CALL (mock, getMaxFrontLinkStress()).WillByDefault (Return (458.5f));
        ON_CALL (mock, getFrontLinkLimit()).WillByDefault (Return (12000.25f));
        ON_CALL (mock, getFrontLinkDesignFactor()).WillByDefault (Return (18.64f));
        ON_CALL (mock, getFlybarMotorLoad()).WillByDefault (Return (0.2f));
        ON_CALL (mock, getPullupMotorLoad()).WillByDefault (Return (33.0f));
        ON_CALL (mock, getNetDesignFactor()).WillByDefault (Return (netDesignFactor));
    }

    // Declared before the mock, so the framework is set up first and torn down last, after every
    // table built in a test is gone.
    juce::ScopedJuceInitialiser_GUI framework;
    // Shared, so a table built with it and the expectations set on it act on the same object.
    std::shared_ptr<NiceMock<MockLineArrayController>> controller = std::make_shared<NiceMock<MockLineArrayController>>();
    // Mode 1 is the single-pick-point mode; the tests also use 2 and 4, where the aiming editor
    // takes degrees.
    int riggingMode = 1;
};

/** A table over a real array with its defaults. */
struct RealArray
{
    // A real controller over a default array. Tests that need values the model itself computes or
    // refuses use this in place of the mock.
    std::shared_ptr<ILineArrayController> controller = std::make_shared<LineArrayController> (std::make_shared<LineArray>());
};

//==============================================================================
using InPositionTableTest = TableTest;

// Five rows always, whatever the loads. Column IDs run from 1 in display order, so index i has ID
// i + 1.
TEST_F (InPositionTableTest, HasFiveRowsUnderItsFiveColumns)
{
    InPositionTable table (controller);
    EXPECT_EQ (table.getNumRows(), 5);

    auto& header = table.getHeader();
    ASSERT_EQ (header.getNumColumns (true), 5);

    const char* const names[] = { "In Position:", "lbs", "Limit", "Design Factor", "Net Design Factor" };

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (header.getColumnIdOfIndex (i, true), i + 1);
        EXPECT_EQ (header.getColumnName (i + 1), names[i]);
    }
}

// Row first, then column. SplayAngleTable::getCellText and refreshComponentForCell take their
// arguments in other orders, and the loops pass the fields to match each call.
struct CellText
{
    int row;
    int column;
    const char* text;
};

// Loads are rounded up rather than to nearest: 0.2 reads 1, not 0. Rows 0, 3 and 4 have no limit
// or design factor, so their columns 3 and 4 are empty.
TEST_F (InPositionTableTest, LoadsAreRoundedUpToWholePoundsAndFactorsToOneDecimal)
{
    setLoads();
    InPositionTable table (controller);

    const CellText cells[] = {
        { 0, 1, "Total Weight" },
        { 0, 2, "546" },
        { 0, 3, "" },
        { 0, 4, "" },
        { 1, 1, "Max Rear Link Stress" },
        { 1, 2, "965" },
        { 1, 3, "18000" },
        { 1, 4, "18.7" },
        { 2, 1, "Max Front Link Stress" },
        { 2, 2, "459" },
        { 2, 3, "12001" },
        { 2, 4, "18.6" },
        { 3, 1, "Flybar Motor" },
        { 3, 2, "1" },
        { 3, 3, "" },
        { 3, 4, "" },
        { 4, 1, "Pullup Motor" },
        { 4, 2, "33" },
        { 4, 3, "" },
        { 4, 4, "" },
        // The net design factor is painted, never given as cell text; nor is
        // anything outside the table.
        { 1, 5, "" },
        { 2, 5, "" },
        { 5, 1, "" },
        { -1, 2, "" },
        { 0, 6, "" },
    };

    // The message names the failing cell, because one loop checks every case.
    for (const auto& cell : cells)
        EXPECT_EQ (table.getCellText (cell.row, cell.column), cell.text) << "row " << cell.row << ", column " << cell.column;
}

// Each getter shown in a cell returns infinity here. Both formatters must give "inf" rather than a
// huge number or a failure.
TEST_F (InPositionTableTest, InfiniteValuesReadInf)
{
    auto& mock = *controller;
    ON_CALL (mock, getCumulativeWeight (0)).WillByDefault (Return (infinity));
    ON_CALL (mock, getMaxRearLinkStress()).WillByDefault (Return (infinity));
    ON_CALL (mock, getRearLinkLimit()).WillByDefault (Return (infinity));
    ON_CALL (mock, getRearLinkDesignFactor()).WillByDefault (Return (infinity));
    ON_CALL (mock, getFrontLinkDesignFactor()).WillByDefault (Return (infinity));
    ON_CALL (mock, getFlybarMotorLoad()).WillByDefault (Return (infinity));

    InPositionTable table (controller);

    const CellText cells[] = {
        { 0, 2, "inf" },
        { 1, 2, "inf" },
        { 1, 3, "inf" },
        { 1, 4, "inf" },
        { 2, 4, "inf" },
        { 3, 2, "inf" },
    };

    for (const auto& cell : cells)
        EXPECT_EQ (table.getCellText (cell.row, cell.column), cell.text) << "row " << cell.row << ", column " << cell.column;

    // A finite value that is already whole is shown as it is.
    EXPECT_EQ (InPositionTable::formatWholeNumber (18000.0f), "18000");
    EXPECT_EQ (InPositionTable::formatOneDecimal (infinity), "inf");
}

// Values come from the real model's default array. The front link limit and its factor differ from
// the mock's, and the pull-up motor carries 0, so only row 4 is greyed.
TEST_F (InPositionTableTest, TheDefaultArrayReadsItsLoads)
{
    RealArray array;
    InPositionTable table (array.controller);

    const CellText cells[] = {
        { 0, 2, "546" },
        { 1, 2, "965" },
        { 1, 3, "18000" },
        { 1, 4, "18.7" },
        { 2, 2, "459" },
        { 2, 3, "18000" },
        { 2, 4, "39.3" },
        { 3, 2, "546" },
        { 4, 2, "0" },
    };

    for (const auto& cell : cells)
        EXPECT_EQ (table.getCellText (cell.row, cell.column), cell.text) << "row " << cell.row << ", column " << cell.column;

    // A net factor of 18.7 is at least 10, so its text is green.
    const auto net = array.controller->getNetDesignFactor();
    EXPECT_EQ (InPositionTable::formatOneDecimal (net), "18.7");
    EXPECT_EQ (InPositionTable::getNetDesignFactorColours (net).text, juce::Colour (0xff008000));

    EXPECT_FALSE (table.isRowGreyed (1));
    EXPECT_FALSE (table.isRowGreyed (2));
    EXPECT_FALSE (table.isRowGreyed (3));
    EXPECT_TRUE (table.isRowGreyed (4)) << "the pull-up motor carries nothing when hung from one point";
}

// With no modules no link carries load: stress reads 0, the limit stays, and stress over limit
// gives an infinite factor that is shown as "inf".
TEST_F (InPositionTableTest, AnArrayWithoutModulesLoadsNoLinkAndIsSafe)
{
    RealArray array;
    ASSERT_TRUE (array.controller->setNumberOfModules (0));
    InPositionTable table (array.controller);

    for (const int row : { 1, 2 })
    {
        EXPECT_TRUE (table.isRowGreyed (row)) << "row " << row;
        EXPECT_EQ (table.getCellText (row, 2), "0") << "row " << row;
        EXPECT_EQ (table.getCellText (row, 3), "18000") << "row " << row;
        EXPECT_EQ (table.getCellText (row, 4), "inf") << "row " << row;
    }

    const auto net = array.controller->getNetDesignFactor();
    EXPECT_EQ (InPositionTable::formatOneDecimal (net), "inf");

    // An infinite net factor gets the same white and green as any factor of 10 or more.
    const auto colours = InPositionTable::getNetDesignFactorColours (net);
    EXPECT_EQ (colours.background, juce::Colours::white);
    EXPECT_EQ (colours.text, juce::Colour (0xff008000));
}

/** The colour of the most opaque pixel the cell's text leaves on a clear image. */
juce::Colour textColourOfCell (InPositionTable& table, int row, int column)
{
    // Cleared to transparent, so only what paintCell draws has any alpha.
    juce::Image image (juce::Image::ARGB, 160, 22, true);

    {
        // The Graphics goes out of scope before the pixels are read back.
        juce::Graphics g (image);
        table.paintCell (g, row, column, image.getWidth(), image.getHeight(), false);
    }

    // Antialiased edges are partly transparent, so the most opaque pixel is the one that carries
    // the text colour itself.
    juce::Colour strongest = juce::Colours::transparentBlack;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                strongest = image.getPixelAt (x, y);

    return strongest;
}

// The alpha floor of 100 rejects faint edge pixels and the transparent black an empty cell leaves.
// Three steps per channel allow for rounding in the renderer.
bool isCloseTo (juce::Colour actual, juce::Colour expected)
{
    const auto near = [] (juce::uint8 a, juce::uint8 b)
    { return std::abs (static_cast<int> (a) - static_cast<int> (b)) <= 3; };
    return actual.getAlpha() > 100 && near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue());
}

// Each case builds a new table over the same mock with new loads, then checks both isRowGreyed and
// the colour actually painted in every non-empty text column.
TEST_F (InPositionTableTest, RowsThatCarryNothingAreGreyed)
{
    struct Case
    {
        const char* name;
        float rear, front, flybar, weight, pullup;
        std::set<int> greyRows;
    };

    // Only exactly nothing is greyed: the smallest load is still a load. Row
    // 0 never is, and the pull-up motor always is.
    const Case cases[] = {
        { "everything loaded", 900.0f, 400.0f, 500.0f, 546.0f, 30.0f, { 4 } },
        { "no rear link load", 0.0f, 400.0f, 500.0f, 546.0f, 30.0f, { 1, 4 } },
        { "no front link load", 900.0f, 0.0f, 500.0f, 546.0f, 30.0f, { 2, 4 } },
        { "no flybar motor load", 900.0f, 400.0f, 0.0f, 546.0f, 30.0f, { 3, 4 } },
        { "nothing at all", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, { 1, 2, 3, 4 } },
        { "almost nothing", 1.0e-6f, 1.0e-6f, 1.0e-6f, 0.0f, 0.0f, { 4 } },
    };

    for (const auto& c : cases)
    {
        auto& mock = *controller;
        ON_CALL (mock, getMaxRearLinkStress()).WillByDefault (Return (c.rear));
        ON_CALL (mock, getMaxFrontLinkStress()).WillByDefault (Return (c.front));
        ON_CALL (mock, getFlybarMotorLoad()).WillByDefault (Return (c.flybar));
        // Any module, so whichever module the table asks for its weight, it gets the case's
        // weight.
        ON_CALL (mock, getCumulativeWeight (_)).WillByDefault (Return (c.weight));
        ON_CALL (mock, getPullupMotorLoad()).WillByDefault (Return (c.pullup));
        ON_CALL (mock, getRearLinkLimit()).WillByDefault (Return (18000.0f));
        ON_CALL (mock, getFrontLinkLimit()).WillByDefault (Return (18000.0f));

        InPositionTable table (controller);
        // The text colour an ungreyed row must use comes from the table's own look and feel.
        const auto normalText = table.getLookAndFeel().findColour (juce::ListBox::textColourId);
        ASSERT_FALSE (isCloseTo (normalText, grey)) << "the look and feel must tell the two apart";

        for (int row = 0; row < 5; ++row)
        {
            const auto greyed = c.greyRows.count (row) != 0;
            EXPECT_EQ (table.isRowGreyed (row), greyed) << c.name << ", row " << row;

            // Every text column of the row, the label included.
            for (const int column : { 1, 2, 3 })
            {
                // An empty cell paints nothing, so its colour cannot be compared.
                if (table.getCellText (row, column).isEmpty())
                    continue;

                const auto colour = textColourOfCell (table, row, column);
                EXPECT_TRUE (isCloseTo (colour, greyed ? grey : normalText))
                    << c.name << ", row " << row << ", column " << column << ": " << colour.toDisplayString (true);
            }
        }
    }
}

TEST_F (InPositionTableTest, NetDesignFactorColoursWarnBelowTenAndAlarmBelowSeven)
{
    struct Case
    {
        float value;
        juce::uint32 background, text;
        const char* shown;
    };

    const Case cases[] = {
        { 6.99f, 0xffff0000, 0xffffffff, "7.0" },
        { 7.0f, 0xffffff00, 0xff000000, "7.0" },
        { 9.99f, 0xffffff00, 0xff000000, "10.0" },
        { 10.0f, 0xffffffff, 0xff008000, "10.0" },
        { 0.0f, 0xff808080, 0xff000000, "0.0" },
        { infinity, 0xffffffff, 0xff008000, "inf" },
        { -1.0f, 0xffff0000, 0xffffffff, "-1.0" },
    };

    for (const auto& c : cases)
    {
        const auto colours = InPositionTable::getNetDesignFactorColours (c.value);
        EXPECT_EQ (colours.background, juce::Colour (c.background)) << c.value;
        EXPECT_EQ (colours.text, juce::Colour (c.text)) << c.value;
        EXPECT_EQ (InPositionTable::formatOneDecimal (c.value), c.shown) << c.value;
    }

    // A factor that is not a number must not look safe.
    const auto notANumber = InPositionTable::getNetDesignFactorColours (std::numeric_limits<float>::quiet_NaN());
    // NaN fails every comparison, so it must land on the red case rather than on the white one.
    EXPECT_EQ (notANumber.background, juce::Colour (0xffff0000));
    EXPECT_EQ (notANumber.text, juce::Colour (0xffffffff));
}

TEST_F (InPositionTableTest, TheNetDesignFactorFillsOneCellOverTheTwoLinkRows)
{
    // One value for each colour case: red (6.5), yellow (8), white (18.66) and grey (0).
    for (const auto value : { 6.5f, 8.0f, 18.66f, 0.0f })
    {
        setLoads (value);
        InPositionTable table (controller);
        table.setVisible (true);
        // Large enough to show all five rows and columns, so every cell is painted in the
        // snapshot.
        table.setSize (450, 145);

        const auto colours = InPositionTable::getNetDesignFactorColours (value);
        const auto rowBackground = table.getLookAndFeel().findColour (juce::ListBox::backgroundColourId);
        // If the factor's background matched the row background, the edge check below would pass
        // for an unpainted cell.
        ASSERT_NE (rowBackground, colours.background);

        const auto image = snapshot (table);
        const auto top = table.getCellPosition (InPositionTable::netDesignFactorColumn, 1, true);
        const auto bottom = table.getCellPosition (InPositionTable::netDesignFactorColumn, 2, true);
        // The two link rows must touch for their union to be one unbroken area.
        ASSERT_EQ (top.getBottom(), bottom.getY());
        ASSERT_GT (top.getWidth(), 20);

        // Its edges are the background colour all the way down both rows,
        // and the text crosses the line between them: one cell, not two.
        const auto cell = top.getUnion (bottom);

        // Two pixel columns at each side, top to bottom of both rows. A border or a second cell
        // would break the background where the rows meet.
        for (int y = cell.getY(); y < cell.getBottom(); ++y)
            for (const int x : { cell.getX(), cell.getX() + 1, cell.getRight() - 2, cell.getRight() - 1 })
                ASSERT_EQ (image.getPixelAt (x, y), colours.background) << value << " at " << x << ", " << y;

        const auto hasText = [&] (juce::Rectangle<int> area)
        {
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (isCloseTo (image.getPixelAt (x, y), colours.text))
                        return true;

            return false;
        };

        // Text within two pixels of each side of the row boundary means one label drawn across it,
        // not two labels centred in two rows.
        EXPECT_TRUE (hasText (top.withTop (top.getBottom() - 2))) << value;
        EXPECT_TRUE (hasText (bottom.withHeight (2))) << value;

        // The rows outside the merged cell show only the plain row background in that column.
        for (const int row : { 0, 3, 4 })
        {
            const auto other = table.getCellPosition (InPositionTable::netDesignFactorColumn, row, true);

            for (int y = other.getY(); y < other.getBottom(); ++y)
                for (int x = other.getX(); x < other.getRight(); ++x)
                    ASSERT_EQ (image.getPixelAt (x, y), rowBackground) << value << ", row " << row << " at " << x << ", " << y;
        }
    }
}

// Selecting rows 1 and 3 in turn must leave the snapshot equal, pixel for pixel, to the one taken
// with no selection.
TEST_F (InPositionTableTest, ASelectedRowLooksLikeAnyOther)
{
    setLoads();
    InPositionTable table (controller);
    table.setVisible (true);
    table.setSize (450, 145);

    const auto unselected = snapshot (table);

    for (const int row : { 1, 3 })
    {
        table.selectRow (row);
        ASSERT_TRUE (table.isRowSelected (row));
        EXPECT_TRUE (imagesAreEqual (snapshot (table), unselected)) << "row " << row;
    }
}

//==============================================================================
using SplayAngleTableTest = TableTest;

// The row count comes only from setNumRows; asking the controller for its module count is an error
// here. Cells exist for rows 0 to count - 1 and for no row beyond.
TEST_F (SplayAngleTableTest, HasTheRowsItIsGivenAndNeverCountsTheModules)
{
    EXPECT_CALL (*controller, getNumberOfModules()).Times (0);
    expectNoChange();

    SplayAngleTable table (controller);
    table.setVisible (true);
    table.setSize (450, 350);

    auto& header = table.getHeader();
    ASSERT_EQ (header.getNumColumns (true), 3);
    EXPECT_EQ (header.getColumnName (1), "Module Number");
    EXPECT_EQ (header.getColumnName (2), "Splay Angle");
    EXPECT_EQ (header.getColumnName (3), "Aiming Angle");

    // A row counts as present when any of its three columns holds a component.
    const auto hasCells = [&table] (int row)
    {
        for (const int column : { 1, 2, 3 })
            if (table.getCellComponent (column, row) != nullptr)
                return true;

        return false;
    };

    EXPECT_EQ (table.getNumRows(), 0);
    EXPECT_FALSE (hasCells (0));

    table.setNumRows (8);
    EXPECT_EQ (table.getNumRows(), 8);
    EXPECT_TRUE (hasCells (7));
    EXPECT_FALSE (hasCells (8));

    table.setNumRows (3);
    EXPECT_EQ (table.getNumRows(), 3);
    EXPECT_TRUE (hasCells (2));
    EXPECT_FALSE (hasCells (3));

    table.setNumRows (0);
    EXPECT_EQ (table.getNumRows(), 0);
    EXPECT_FALSE (hasCells (0));
}

// At 350 pixels high, 40 rows overflow and bring a vertical scroll bar, while 8 do not. Going back
// to 8 must remove it, and the header must always fit the width left, so no horizontal bar
// appears.
TEST_F (SplayAngleTableTest, ColumnsShareTheWidthLeftBesideTheScrollBarThatMoreRowsBring)
{
    SplayAngleTable table (controller);
    table.setVisible (true);
    table.setSize (450, 350);

    for (const int rows : { 8, 40, 8 })
    {
        table.setNumRows (rows);

        EXPECT_EQ (table.getViewport()->getVerticalScrollBar().isVisible(), rows == 40) << rows << " rows";
        EXPECT_FALSE (table.getViewport()->getHorizontalScrollBar().isVisible()) << rows << " rows";
        EXPECT_LE (table.getHeader().getTotalWidth(), table.getVisibleContentWidth()) << rows << " rows";
    }
}

// Module numbers are 1-based. Row 0 paints "N/A" for splay, and the other rows paint no splay
// text. Aiming angles are module angles to one decimal. Column 4 does not exist and paints
// nothing.
TEST_F (SplayAngleTableTest, PaintsModuleNumbersAndAngles)
{
    SplayAngleTable table (controller);
    table.setNumRows (8);

    const CellText cells[] = {
        { 0, 1, "1" },
        { 0, 2, "N/A" },
        { 0, 3, "-3.9" },
        { 1, 1, "2" },
        { 1, 2, "" },
        { 1, 3, "-2.4" },
        { 7, 1, "8" },
        { 7, 2, "" },
        { 7, 3, "6.6" },
        { 0, 4, "" },
    };

    for (const auto& cell : cells)
        EXPECT_EQ (table.getPaintedText (cell.row, cell.column), cell.text) << "row " << cell.row << ", column " << cell.column;
}

// getCellText takes the column first. Row r edits module r + 1: row 1 reads splay 2, row 3 reads
// 6, and row 2 aims at -0.94, shown as "-0.9". Column 1 has no editor text.
TEST_F (SplayAngleTableTest, EditorsReadTheSplayAndTheAngleOfTheRowsModule)
{
    SplayAngleTable table (controller);

    const CellText cells[] = {
        { 1, 2, "2" },
        { 3, 2, "6" },
        { 0, 3, "-3.9" },
        { 2, 3, "-0.9" },
        { 2, 1, "" },
        { 2, 4, "" },
    };

    for (const auto& cell : cells)
        EXPECT_EQ (table.getCellText (cell.column, cell.row), cell.text) << "row " << cell.row << ", column " << cell.column;
}

// Row 3 is module 4, so the allowed angles must be asked for module 4 exactly once. Its splay of 6
// selects ID 4, at index 3.
TEST_F (SplayAngleTableTest, SplayCellsOfAllButTheFirstRowAreDropDownsOfTheAllowedAngles)
{
    expectNoChange();
    EXPECT_CALL (*controller, getAllowedSplayAngles (4)).WillOnce (Return (allowedSplayAngles()));

    SplayAngleTable table (controller);
    table.setNumRows (8);

    // With no editor passed in, the call creates one; the unique_ptr owns it because no table
    // holds it.
    std::unique_ptr<juce::Component> cell (table.refreshComponentForCell (3, SplayAngleTable::splayAngleColumn, false, nullptr));
    auto* combo = dynamic_cast<TableCellComboBoxComponent*> (cell.get());
    ASSERT_NE (combo, nullptr);

    EXPECT_TRUE (combo->isTextEditable());
    ASSERT_EQ (combo->getNumItems(), 10);

    const auto angles = allowedSplayAngles();

    for (int i = 0; i < angles.size(); ++i)
    {
        EXPECT_EQ (combo->getItemId (i), i + 1);
        EXPECT_EQ (combo->getItemText (i), juce::String (angles[i]));
    }

    EXPECT_EQ (combo->getText(), "6");
    EXPECT_EQ (combo->getSelectedId(), 4);
    EXPECT_EQ (combo->getRow(), 3);
    EXPECT_EQ (combo->getColumnId(), SplayAngleTable::splayAngleColumn);

    // A row scrolled into view takes the editor over as it is.
    auto* reused = table.refreshComponentForCell (5, SplayAngleTable::splayAngleColumn, false, combo);
    // Row 5 is module 6, with splay 10, so ID 6 at index 5. The module 4 expectation above allows
    // one call only, so reusing the editor must not ask for module 4 again.
    EXPECT_EQ (reused, combo);
    EXPECT_EQ (combo->getRow(), 5);
    EXPECT_EQ (combo->getText(), "10");
    EXPECT_EQ (combo->getSelectedId(), 6);
    EXPECT_EQ (combo->getNumItems(), 10);
}

// Column 1, row 0 of the splay column, every aiming row but row 0, and column 4 take no editor. A
// component passed in for such a cell is deleted, and null comes back whether or not one was
// passed.
TEST_F (SplayAngleTableTest, CellsWithoutEditorDeleteWhatTheyAreGiven)
{
    SplayAngleTable table (controller);
    table.setNumRows (8);

    const CellText cells[] = {
        { 0, 1, "" },
        { 0, 2, "" },
        { 3, 1, "" },
        { 1, 3, "" },
        { 7, 3, "" },
        { 2, 4, "" },
    };

    for (const auto& cell : cells)
    {
        // Handed to the table, which deletes it; the SafePointer turns null once that happens.
        auto* existing = new juce::Slider();
        juce::Component::SafePointer<juce::Component> watched (existing);

        EXPECT_EQ (table.refreshComponentForCell (cell.row, cell.column, false, existing), nullptr) << "row " << cell.row << ", column " << cell.column;
        EXPECT_EQ (watched.getComponent(), nullptr) << "row " << cell.row << ", column " << cell.column;
        EXPECT_EQ (table.refreshComponentForCell (cell.row, cell.column, false, nullptr), nullptr);
    }

    // An editor of the wrong kind makes way for the right one.
    auto* slider = new AimingAngleSinglePPTableCellComponent (table, &table, controller);
    juce::Component::SafePointer<juce::Component> watched (slider);
    std::unique_ptr<juce::Component> combo (table.refreshComponentForCell (2, SplayAngleTable::splayAngleColumn, false, slider));
    EXPECT_EQ (watched.getComponent(), nullptr);
    EXPECT_NE (dynamic_cast<TableCellComboBoxComponent*> (combo.get()), nullptr);
}

// In mode 1 the slider's value is a pick point index, while its text is that point's angle.
TEST_F (SplayAngleTableTest, InSinglePickPointModeTheAimingCellStepsThroughThePickPoints)
{
    expectNoChange();

    SplayAngleTable table (controller);
    table.setNumRows (8);

    std::unique_ptr<juce::Component> cell (table.refreshComponentForCell (0, SplayAngleTable::aimingAngleColumn, false, nullptr));
    auto* slider = dynamic_cast<AimingAngleSinglePPTableCellComponent*> (cell.get());
    ASSERT_NE (slider, nullptr);

    // The range is 0 to 31 because the mock reports 32 pick points; steps are one point each.
    EXPECT_EQ (slider->getMinimum(), 0.0);
    EXPECT_EQ (slider->getMaximum(), 31.0);
    EXPECT_EQ (slider->getInterval(), 1.0);
    EXPECT_EQ (slider->getSliderStyle(), juce::Slider::IncDecButtons);
    EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::TextBoxLeft);
    EXPECT_EQ (slider->getTextBoxWidth(), 90);
    EXPECT_EQ (slider->getTextBoxHeight(), 22);
    EXPECT_TRUE (slider->isTextBoxEditable());
    EXPECT_EQ (slider->getRow(), 0);
    EXPECT_EQ (slider->getColumnId(), SplayAngleTable::aimingAngleColumn);

    // Module 1 at -3.94 degrees hangs from pick point 4, whose aiming angle
    // is -4.0: the box shows the pick point's angle, not the module's.
    EXPECT_EQ (slider->getValue(), 4.0);
    // The text box is found among the slider's direct children.
    auto* textBox = findLabel (*slider);
    ASSERT_NE (textBox, nullptr);
    EXPECT_EQ (textBox->getText(), "-4.0");
    EXPECT_EQ (slider->getTextFromValue (9.0), "-1.5");

    // This expectation gives the same answer the default formula would, (1.2 + 6) x 2 = 14.4
    // rounded to 14. It also requires that text is turned into a value by asking the controller.
    EXPECT_CALL (*controller, getPickPointForAimingAngle (1.2f)).WillOnce (Return (14));
    EXPECT_EQ (slider->getValueFromText ("1.2"), 14.0);
}

TEST_F (SplayAngleTableTest, InFrontBackAndGroundStackModesTheAimingCellTakesDegreesWithinTheModelsLimits)
{
    expectNoChange();

    for (const int mode : { 2, 4 })
    {
        riggingMode = mode;
        SplayAngleTable table (controller);
        table.setNumRows (8);

        std::unique_ptr<juce::Component> cell (table.refreshComponentForCell (0, SplayAngleTable::aimingAngleColumn, false, nullptr));
        auto* slider = dynamic_cast<AimingAngleFrontBackTableCellComponent*> (cell.get());
        ASSERT_NE (slider, nullptr) << "mode " << mode;

        // Rounded inwards, in the model's single precision: a limit already
        // on a tenth stays, any other moves inside.
        EXPECT_EQ (slider->getMinimum(), -5.8f) << "mode " << mode;
        // The test compares against the float constants, so the range is the model's float limits
        // widened, not the double 12.3.
        EXPECT_EQ (slider->getMaximum(), 12.3f) << "mode " << mode;
        EXPECT_EQ (static_cast<juce::Slider*> (slider)->getMinimum(), static_cast<double> (-5.8f)) << "mode " << mode;
        EXPECT_EQ (static_cast<juce::Slider*> (slider)->getMaximum(), static_cast<double> (12.3f)) << "mode " << mode;
        EXPECT_NEAR (slider->getInterval(), 0.1, 1.0e-6) << "mode " << mode;
        EXPECT_EQ (slider->getSliderStyle(), juce::Slider::IncDecButtons);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::TextBoxLeft);
        EXPECT_TRUE (slider->isTextBoxEditable());

        // Module 1's -3.94 shown to a tenth.
        EXPECT_NEAR (slider->getValue(), -3.9, 1.0e-4) << "mode " << mode;
        auto* textBox = findLabel (*slider);
        ASSERT_NE (textBox, nullptr);
        EXPECT_EQ (textBox->getText(), "-3.9") << "mode " << mode;
    }
}

// The same kind of editor passed back for the same mode is returned unchanged. After a mode change
// the old editor is deleted and one of the other kind comes back, in both directions.
TEST_F (SplayAngleTableTest, AModeChangeReplacesTheAimingEditorByTheOtherKind)
{
    expectNoChange();

    SplayAngleTable table (controller);
    table.setNumRows (8);

    auto* single = table.refreshComponentForCell (0, SplayAngleTable::aimingAngleColumn, false, nullptr);
    ASSERT_NE (dynamic_cast<AimingAngleSinglePPTableCellComponent*> (single), nullptr);
    EXPECT_EQ (table.refreshComponentForCell (0, SplayAngleTable::aimingAngleColumn, false, single), single);

    juce::Component::SafePointer<juce::Component> watchedSingle (single);
    riggingMode = 2;
    auto* frontBack = table.refreshComponentForCell (0, SplayAngleTable::aimingAngleColumn, false, single);
    EXPECT_EQ (watchedSingle.getComponent(), nullptr);
    ASSERT_NE (dynamic_cast<AimingAngleFrontBackTableCellComponent*> (frontBack), nullptr);
    EXPECT_EQ (table.refreshComponentForCell (0, SplayAngleTable::aimingAngleColumn, false, frontBack), frontBack);

    juce::Component::SafePointer<juce::Component> watchedFrontBack (frontBack);
    riggingMode = 1;
    std::unique_ptr<juce::Component> back (table.refreshComponentForCell (0, SplayAngleTable::aimingAngleColumn, false, frontBack));
    EXPECT_EQ (watchedFrontBack.getComponent(), nullptr);
    EXPECT_NE (dynamic_cast<AimingAngleSinglePPTableCellComponent*> (back.get()), nullptr);
}

// A strict mock with no defaults fails on any call not expected, getters included. Building the
// table and setting a cell must therefore call nothing but the one setter expected.
TEST_F (SplayAngleTableTest, TheModelHearsOfSplayAndAimingCellsOnly)
{
    struct Case
    {
        int column, row;
        const char* text;
        int module, degrees;
        float aimingAngle;
    };

    // Sentinels that mark a case in which the setter must not be called at all.
    constexpr int none = -1;
    constexpr float noAngle = 1000.0f;

    // Column 2 sets the splay of module row + 1, and text that is not a number sets 0. Column 3
    // sets the aiming angle, but only from row 0. Columns 1 and 4 set nothing.
    const Case cases[] = {
        { 2, 3, "20", 4, 20, noAngle },
        { 2, 1, "abc", 2, 0, noAngle },
        { 3, 0, "2.5", none, 0, 2.5f },
        { 3, 0, "-5.8", none, 0, -5.8f },
        { 3, 2, "1.0", none, 0, noAngle },
        { 1, 0, "5", none, 0, noAngle },
        { 4, 1, "5", none, 0, noAngle },
    };

    for (const auto& c : cases)
    {
        auto mock = std::make_shared<::testing::StrictMock<MockLineArrayController>>();
        SplayAngleTable table (mock);

        if (c.module != none)
            EXPECT_CALL (*mock, setSplayAngle (c.module, c.degrees)).WillOnce (Return (true));

        if (c.aimingAngle != noAngle)
            EXPECT_CALL (*mock, setAimingAngle (c.aimingAngle)).WillOnce (Return (true));

        // Column before row, as the table's own setter takes them.
        table.setCellValue (c.column, c.row, c.text);
        ::testing::Mock::VerifyAndClearExpectations (mock.get());
    }
}

// ID 10 is 20 degrees, and row 3 is module 4.
TEST_F (SplayAngleTableTest, ChoosingAnAngleInTheDropDownSetsIt)
{
    SplayAngleTable table (controller);
    table.setVisible (true);
    table.setSize (450, 350);
    table.setNumRows (8);

    auto* combo = dynamic_cast<TableCellComboBoxComponent*> (table.getCellComponent (SplayAngleTable::splayAngleColumn, 3));
    ASSERT_NE (combo, nullptr);

    EXPECT_CALL (*controller, setSplayAngle (4, 20)).WillOnce (Return (true));
    combo->setSelectedId (10, juce::sendNotificationSync);
}

// The real model refuses an angle not in its list, so the editor must fall back to the model's
// value. That editor is the same object in the same cell, and its ID is 3 (4 degrees at index 2).
TEST_F (SplayAngleTableTest, ARefusedSplayAngleIsPutBackIntoItsEditor)
{
    RealArray array;
    SplayAngleTable table (array.controller);
    table.setVisible (true);
    table.setSize (450, 350);
    table.setNumRows (8);

    auto* combo = dynamic_cast<TableCellComboBoxComponent*> (table.getCellComponent (SplayAngleTable::splayAngleColumn, 2));
    ASSERT_NE (combo, nullptr);
    ASSERT_EQ (array.controller->getSplayAngle (3), 4);
    ASSERT_EQ (combo->getText(), "4");

    // Three degrees is no hole of the rigging.
    combo->setText ("3", juce::sendNotificationSync);

    // Module 3 is row 2's module and keeps its old splay.
    EXPECT_EQ (array.controller->getSplayAngle (3), 4);
    EXPECT_EQ (combo->getText(), "4");
    EXPECT_EQ (combo->getSelectedId(), 3);
    EXPECT_EQ (table.getCellComponent (SplayAngleTable::splayAngleColumn, 2), combo);

    // One that is allowed is taken.
    combo->setText ("14", juce::sendNotificationSync);
    // 14 is in the list, so the model takes it.
    EXPECT_EQ (array.controller->getSplayAngle (3), 14);
}

// The mock refuses every aiming angle. In mode 1 the slider moves to pick point 9; in mode 2 it
// moves to 5 degrees. Either way the editor must return to what it showed.
TEST_F (SplayAngleTableTest, ARefusedAimingAngleIsPutBackIntoItsEditor)
{
    ON_CALL (*controller, setAimingAngle (_)).WillByDefault (Return (false));

    for (const int mode : { 1, 2 })
    {
        riggingMode = mode;
        SplayAngleTable table (controller);
        table.setVisible (true);
        table.setSize (450, 350);
        table.setNumRows (8);

        auto* slider = dynamic_cast<TableCellSliderComponent*> (table.getCellComponent (SplayAngleTable::aimingAngleColumn, 0));
        ASSERT_NE (slider, nullptr) << "mode " << mode;

        const auto shown = slider->getValue();
        const auto chosen = mode == 1 ? 9.0 : 5.0;

        // Pick point 9 stands for -1.5 degrees.
        EXPECT_CALL (*controller, setAimingAngle (mode == 1 ? -1.5f : 5.0f)).WillOnce (Return (false));
        // Sent synchronously, so the refusal and the restore happen before the checks below.
        slider->setValue (chosen, juce::sendNotificationSync);

        EXPECT_EQ (table.getCellComponent (SplayAngleTable::aimingAngleColumn, 0), slider) << "mode " << mode;
        EXPECT_NEAR (slider->getValue(), shown, 1.0e-4) << "mode " << mode;
        // The text after the restore: pick point 4's angle in mode 1, and module 1's angle to a
        // tenth in mode 2.
        EXPECT_EQ (findLabel (*slider)->getText(), mode == 1 ? "-4.0" : "-3.9") << "mode " << mode;
        ::testing::Mock::VerifyAndClearExpectations (controller.get());
    }
}

// No row is selected at first. A click on either editor selects that editor's row, and only that
// one.
TEST_F (SplayAngleTableTest, ClickingAnEditorSelectsItsRow)
{
    SplayAngleTable table (controller);
    table.setVisible (true);
    table.setSize (450, 350);
    table.setNumRows (8);

    auto* combo = dynamic_cast<TableCellComboBoxComponent*> (table.getCellComponent (SplayAngleTable::splayAngleColumn, 3));
    auto* slider = dynamic_cast<TableCellSliderComponent*> (table.getCellComponent (SplayAngleTable::aimingAngleColumn, 0));
    ASSERT_NE (combo, nullptr);
    ASSERT_NE (slider, nullptr);

    expectNoChange();
    ASSERT_EQ (table.getSelectedRow(), -1);

    // Into the drop-down's text, where a click edits rather than opens the list.
    auto* text = findLabel (*combo);
    // The combo box's label is a direct child, found by findLabel.
    ASSERT_NE (text, nullptr);
    // The event names the label as its component but is given to the combo box's mouseDown, which
    // is how the combo box hears clicks on its label.
    combo->mouseDown (leftClick (*text));
    EXPECT_EQ (table.getSelectedRow(), 3);

    slider->mouseDown (leftClick (*slider));
    // Selecting row 0 replaces row 3; it does not add to the selection.
    EXPECT_EQ (table.getSelectedRow(), 0);
    EXPECT_EQ (table.getNumSelectedRows(), 1);
}
//==============================================================================
// A value that rounds to zero reads "0.0" wherever it is shown: a minus in
// front of a zero would tell of a direction or a deficit that is not there.
TEST_F (TableTest, AZeroIsShownWithoutASign)
{
    // Rounding to a tenth gives "0.0" for -0.0 and -0.04, but -0.06 keeps its sign as "-0.1".
    // Rounding up gives ceil(-0.7) = -0, shown as "0", while 0.04 goes up to "1" and -1.2 goes up
    // to "-1".
    struct Case
    {
        float value;
        const char* oneDecimal;
        const char* wholeRoundedUp;
    };

    const Case cases[] = {
        { -0.0f, "0.0", "0" },
        { -0.04f, "0.0", "0" },
        { -0.7f, "-0.7", "0" },
        { 0.04f, "0.0", "1" },
        { -0.06f, "-0.1", "0" },
        { -1.2f, "-1.2", "-1" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (InPositionTable::formatOneDecimal (c.value), c.oneDecimal) << c.value;
        EXPECT_EQ (InPositionTable::formatWholeNumber (c.value), c.wholeRoundedUp) << c.value;
    }

    // The module angles of the splay-angle table and the aiming editors of
    // every mode.
    ON_CALL (*controller, getModuleAngle (_)).WillByDefault (Return (-0.04f));
    // Every module sits at -0.04 and every pick point at -0.0, so each mode shows a zero that
    // carries a sign.
    ON_CALL (*controller, getAimingAngleForPickPoint (_)).WillByDefault (Return (-0.0f));

    for (const int mode : { 1, 2, 4 })
    {
        riggingMode = mode;
        SplayAngleTable table (controller);
        table.setNumRows (3);

        // The painted text of row 2 and the editor text of row 1 both read the module angle.
        EXPECT_EQ (table.getPaintedText (2, SplayAngleTable::aimingAngleColumn), "0.0") << "mode " << mode;
        EXPECT_EQ (table.getCellText (SplayAngleTable::aimingAngleColumn, 1), "0.0") << "mode " << mode;

        std::unique_ptr<juce::Component> cell (table.refreshComponentForCell (0, SplayAngleTable::aimingAngleColumn, false, nullptr));
        auto* editor = dynamic_cast<juce::Slider*> (cell.get());
        ASSERT_NE (editor, nullptr);
        // Both the slider's own value and an explicit negative zero must format without a minus.
        EXPECT_EQ (editor->getTextFromValue (editor->getValue()), "0.0") << "mode " << mode;
        EXPECT_EQ (editor->getTextFromValue (-0.0), "0.0") << "mode " << mode;

        auto* textBox = findLabel (*editor);
        ASSERT_NE (textBox, nullptr);
        EXPECT_EQ (textBox->getText(), "0.0") << "mode " << mode;
    }
}

// Mode 4 over the default array. The text box must match the shared one-decimal formatter applied
// to module 1's angle, and must not begin with "-0".
TEST_F (TableTest, TheGroundStackAimingEditorOfADefaultArrayShowsItsAngleWithoutASign)
{
    RealArray array;
    ASSERT_TRUE (array.controller->setRiggingMode (4));

    SplayAngleTable table (array.controller);
    // The row count is the model's module count, since the table never asks for it itself.
    table.setNumRows (array.controller->getNumberOfModules());

    std::unique_ptr<juce::Component> cell (table.refreshComponentForCell (0, SplayAngleTable::aimingAngleColumn, false, nullptr));
    auto* editor = dynamic_cast<AimingAngleFrontBackTableCellComponent*> (cell.get());
    ASSERT_NE (editor, nullptr);
    auto* textBox = findLabel (*editor);
    ASSERT_NE (textBox, nullptr);

    EXPECT_FALSE (textBox->getText().startsWith ("-0")) << textBox->getText();
    EXPECT_EQ (textBox->getText(), ShownNumbers::withDecimals (array.controller->getModuleAngle (1), 1));
}

} // namespace
