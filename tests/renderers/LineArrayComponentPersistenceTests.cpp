/*
 * Tests how LineArrayComponent writes its zoom and pan to XML and reads them back. It checks the
 * names and order of the attributes and version 2, and the separate states of rigging modes 1, 2
 * and 4. It also checks the fallbacks for missing attributes, the lenient parsing of offset texts,
 * and the rejection of zooms and pans out of range. Each case builds fresh views with ViewFixture,
 * and save and parse make elements as a document holds them.
 */
#include "tests/renderers/LineArrayComponentTestSupport.h"
#include "tests/support/XmlElements.h"

#include "persistence/AttributeValues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ArrayViewTesting;

namespace
{
std::unique_ptr<juce::XmlElement> save (const LineArrayComponent& view)
{
    // The element is named after the view's type name, as a document stores it, before the view
    // fills in its attributes.
    auto element = std::make_unique<juce::XmlElement> (view.getTypeName());
    view.saveToXml (element.get());
    return element;
}

std::unique_ptr<juce::XmlElement> parse (const char* text)
{
    // juce::parseXML returns null for text it cannot parse, so the tests pass only well-formed
    // literals.
    return juce::parseXML (juce::String (text));
}
} // namespace

TEST (ArrayViewPersistence, WritesVersion2ThenTheEightAttributesInTheirOrder)
{
    auto f = ViewFixture::gridView();
    const auto element = save (*f.view);

    EXPECT_EQ (f.view->getTypeName(), "LineArrayComponent");
    EXPECT_THAT (toStrings (attributeNames (*element)),
                 testing::ElementsAre ("version", "pixelsPerInch", "userOffset",
                                       "singlePickPoint_PPI", "singlePickPoint_userOffset",
                                       "frontBack_PPI", "frontBack_userOffset",
                                       "groundStack_PPI", "groundStack_userOffset"));
    // A new grid view has a zoom of 2 pixels per inch and no pan.
    EXPECT_EQ (element->getStringAttribute ("version"), "2");
    EXPECT_EQ (element->getStringAttribute ("pixelsPerInch"), "2");
    EXPECT_EQ (element->getStringAttribute ("userOffset"), "0, 0");
    EXPECT_EQ (element->getStringAttribute ("groundStack_userOffset"), "0, 0");

    // The close-up starts its front-back entry at 10 pixels per inch, unlike the grid view's 2.
    auto closeUp = ViewFixture::closeUp (300, 500);
    EXPECT_EQ (save (*closeUp.view)->getStringAttribute ("frontBack_PPI"), "10");
}

TEST (ArrayViewPersistence, SavingInFrontBackAfterZoomingWritesTheEntryAsItWasEntered)
{
    auto f = ViewFixture::gridView();
    f.switchMode (2);
    // The view is zoomed and panned in mode 2 after switching to it. The front-back entry still
    // holds the 2 it had on entry, and only pixelsPerInch and userOffset take the new values.
    f.view->mouseWheelMove (mouseEvent (*f.view, { 300.0f, 200.0f }, {}), wheel (0.2f));
    f.view->mouseDown (mouseEvent (*f.view, { 100.0f, 100.0f }, juce::ModifierKeys::rightButtonModifier));
    f.view->mouseDrag (mouseEvent (*f.view, { 112.0f, 140.0f }, juce::ModifierKeys::rightButtonModifier, juce::Point<float> (100.0f, 100.0f)));

    const auto element = save (*f.view);
    const auto zoom = f.view->getPixelsPerInch();

    EXPECT_EQ (element->getStringAttribute ("pixelsPerInch"), AttributeValues::formatDouble (zoom));
    // The zoom is the float 2.2 written as a double, so every digit of its binary value appears.
    EXPECT_EQ (element->getStringAttribute ("pixelsPerInch"), "2.2000000476837158203");
    EXPECT_EQ (element->getStringAttribute ("userOffset"), f.view->getUserOffset().toString());
    EXPECT_EQ (element->getStringAttribute ("frontBack_PPI"), "2");
    EXPECT_EQ (element->getStringAttribute ("frontBack_userOffset"), "0, 0");
}

TEST (ArrayViewPersistence, RestoresTheEightAttributes)
{
    auto f = ViewFixture::gridView();
    const auto element = parse (R"(<LineArrayComponent version="2" pixelsPerInch="3.5" userOffset="12, -40"
                                     singlePickPoint_PPI="1.5" singlePickPoint_userOffset="1, 2"
                                     frontBack_PPI="2.5" frontBack_userOffset="3, 4"
                                     groundStack_PPI="4.5" groundStack_userOffset="-5, 6"/>)");
    f.view->restoreFromXml (element.get());

    EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), 3.5f);
    EXPECT_EQ (f.view->getUserOffset(), juce::Point<int> (12, -40));

    struct Expected
    {
        int mode;
        float zoom;
        juce::Point<int> offset;
    };

    // The mode numbers follow the attribute names: 1 is single pick point, 2 is front-back and 4
    // is ground stack.
    for (const auto& e : { Expected { 1, 1.5f, { 1, 2 } }, Expected { 2, 2.5f, { 3, 4 } }, Expected { 4, 4.5f, { -5, 6 } } })
    {
        EXPECT_FLOAT_EQ (f.view->getViewState (e.mode).pixelsPerInch, e.zoom) << e.mode;
        EXPECT_EQ (f.view->getViewState (e.mode).userOffset, e.offset) << e.mode;
    }

    // The current mode does not change, and the view shows the restored zoom and pan.
    EXPECT_EQ (f.view->getCurrentRiggingMode(), 1);
    // Worked: -40 / 3.5 + 15 = 3.571 inches, so the restored pan of -40 pixels moves the top by
    // -11.43 inches at 3.5 pixels per inch.
    EXPECT_FLOAT_EQ (f.view->getVisibleArea().top, -40.0f / 3.5f + 15.0f);
    // Worked: 12 / 3.5 - 600 / 3.5 * 2/3 = 3.43 - 114.29 = -110.86 inches.
    EXPECT_FLOAT_EQ (f.view->getVisibleArea().left, 12.0f / 3.5f - 600.0f / 3.5f * 0.6666667f);

    // And the document comes out as it went in.
    auto restoredAgain = ViewFixture::gridView();
    restoredAgain.view->restoreFromXml (save (*f.view).get());
    // The second argument false makes the comparison check attribute order as well, so a round
    // trip keeps the written order.
    EXPECT_TRUE (save (*restoredAgain.view)->isEquivalentTo (save (*f.view).get(), false));
}

TEST (ArrayViewPersistence, MissingPerModeAttributesTakeTheRestoredZoomAndPan)
{
    auto f = ViewFixture::gridView();
    // Only the general zoom and pan are given, and every per-mode state takes them.
    const auto element = parse (R"(<LineArrayComponent version="2" pixelsPerInch="3" userOffset="12, -40"/>)");
    f.view->restoreFromXml (element.get());

    for (auto mode : { 1, 2, 4 })
    {
        EXPECT_FLOAT_EQ (f.view->getViewState (mode).pixelsPerInch, 3.0f) << mode;
        EXPECT_EQ (f.view->getViewState (mode).userOffset, juce::Point<int> (12, -40)) << mode;
    }
}

TEST (ArrayViewPersistence, MissingAttributesKeepTheCurrentValues)
{
    auto f = ViewFixture::gridView();
    f.view->mouseWheelMove (mouseEvent (*f.view, { 300.0f, 200.0f }, {}), wheel (0.2f));
    const auto zoom = f.view->getPixelsPerInch();
    const auto offset = f.view->getUserOffset();

    // Neither an element without attributes nor a null element changes anything, and an unvisited
    // mode reports the current zoom.
    f.view->restoreFromXml (parse ("<LineArrayComponent/>").get());
    f.view->restoreFromXml (nullptr);

    EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), zoom);
    EXPECT_EQ (f.view->getUserOffset(), offset);
    EXPECT_FLOAT_EQ (f.view->getViewState (4).pixelsPerInch, zoom);
}

TEST (ArrayViewPersistence, UserOffsetTextsAreReadLeniently)
{
    struct Case
    {
        const char* text;
        juce::Point<int> expected;
    };

    // These cases show the parsing rules: one number fills both x and y, text with no digits gives
    // 0, and "1, 2, 3" keeps the first and last numbers.
    const Case cases[] = {
        { "12, -40", { 12, -40 } },
        { "25", { 25, 25 } },
        { "no digits", { 0, 0 } },
        { "", { 0, 0 } },
        { "  -7,8", { -7, 8 } },
        { "1, 2, 3", { 1, 3 } },
        { "4x, y", { 4, 0 } },
        { "  19999 , -20000", { 19999, -20000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto f = ViewFixture::closeUp();
        juce::XmlElement element ("LineArrayComponent");
        element.setAttribute ("userOffset", c.text);
        element.setAttribute ("frontBack_userOffset", c.text);
        f.view->restoreAttributes (element);

        // The close-up in single pick point: the top limit of 20 inches holds
        // the pan's y at 150 pixels at most.
        EXPECT_EQ (f.view->getViewState (2).userOffset, c.expected);
        EXPECT_EQ (f.view->getViewState (1).userOffset, c.expected);
        // Only the current view's y is held to 150 pixels; the stored state keeps the parsed
        // value.
        EXPECT_EQ (f.view->getUserOffset(), juce::Point<int> (c.expected.x, juce::jmin (c.expected.y, 150)));
    }
}

TEST (ArrayViewPersistence, ZoomThatIsNotAFiniteNumberAboveATenthAndAtMostAThousandKeepsTheCurrentOne)
{
    // "1e400" overflows a float, while "1e30", "3e38" and "1000.01" are finite but above the limit
    // of 1000.
    for (const auto* text : { "0", "0.1", "-3", "nan", "inf", "-inf", "1e400", "junk", "1e30", "1000.01", "3e38" })
    {
        SCOPED_TRACE (text);
        auto f = ViewFixture::gridView();
        juce::XmlElement element ("LineArrayComponent");
        element.setAttribute ("pixelsPerInch", text);
        element.setAttribute ("groundStack_PPI", text);
        element.setAttribute ("frontBack_PPI", "5");
        f.view->restoreAttributes (element);

        // The grid view keeps its zoom of 2, while the valid front-back value 5 is still taken, so
        // each attribute is accepted or rejected on its own.
        EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), 2.0f);
        EXPECT_FLOAT_EQ (f.view->getViewState (4).pixelsPerInch, 2.0f);
        EXPECT_FLOAT_EQ (f.view->getViewState (2).pixelsPerInch, 5.0f);

        const auto area = f.view->getVisibleArea();
        EXPECT_TRUE (std::isfinite (area.left) && std::isfinite (area.right) && std::isfinite (area.top) && std::isfinite (area.bottom));
    }
}

TEST (ArrayViewPersistence, PanFartherThanTenThousandInchesAtItsZoomKeepsTheCurrentOne)
{
    struct Case
    {
        const char* zoom;
        const char* pan;
        bool taken;
    };

    const auto fourHundredDigits = juce::String::repeatedString ("9", 400);
    const auto hugeNegative = "-" + fourHundredDigits + ", 0";
    const auto hugePositive = "0, " + fourHundredDigits;

    // A pan is taken while pixels divided by zoom stay within 10000 inches: 20000 / 2 and 5000 /
    // 0.5 give exactly 10000, as does 10000000 / 1000. Texts that do not fit in an int are
    // rejected.
    const Case cases[] = {
        { "2", "20000, -20000", true },
        { "2", "20001, 0", false },
        { "2", "0, -20001", false },
        { "0.5", "5000, 0", true },
        { "0.5", "5001, 0", false },
        { "2", "2147483647, 0", false },
        { "2", "0, -2147483648", false },
        { "2", hugeNegative.toRawUTF8(), false },
        { "1000", "10000000, 0", true },
        { "1000", hugePositive.toRawUTF8(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.pan << " at " << c.zoom);
        auto f = ViewFixture::gridView();
        juce::XmlElement element ("LineArrayComponent");
        element.setAttribute ("pixelsPerInch", c.zoom);
        element.setAttribute ("userOffset", c.pan);
        element.setAttribute ("groundStack_PPI", c.zoom);
        element.setAttribute ("groundStack_userOffset", c.pan);
        element.setAttribute ("frontBack_PPI", "5");
        element.setAttribute ("frontBack_userOffset", "7, 8");
        f.view->restoreAttributes (element);

        // getIntValue reads the leading integer, which is the x of the pan.
        const auto expected = c.taken ? juce::String (c.pan).getIntValue() : 0;
        EXPECT_EQ (f.view->getViewState (4).userOffset.x, expected);
        EXPECT_EQ (f.view->getUserOffset().x, expected);
        EXPECT_EQ (f.view->getViewState (2).userOffset, juce::Point<int> (7, 8));

        const auto area = f.view->getVisibleArea();
        // Whatever is taken or kept, the visible area stays within 10000 inches plus one view's
        // extent of the origin.
        EXPECT_LE (std::abs (area.left), 10000.0f + 600.0f / f.view->getPixelsPerInch());
        EXPECT_LE (std::abs (area.top), 10000.0f + 15.0f);
    }
}

TEST (ArrayViewPersistence, RestoreAfterTheRiggingModeGivesThatModeItsSavedView)
{
    // As at start-up: the array's mode reaches the view first, then the
    // view's own element.
    auto saved = ViewFixture::gridView();
    // The saved view zooms only in mode 4, so its single pick point entry stays at 2.
    saved.switchMode (4);
    saved.view->mouseWheelMove (mouseEvent (*saved.view, { 300.0f, 200.0f }, {}), wheel (0.2f));
    const auto document = save (*saved.view);

    auto f = ViewFixture::gridView();
    f.switchMode (4);
    // The document is restored into a view already in mode 4, so that mode's saved zoom and pan
    // become the current ones.
    f.view->restoreFromXml (document.get());

    EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), saved.view->getPixelsPerInch());
    EXPECT_EQ (f.view->getUserOffset(), saved.view->getUserOffset());

    f.switchMode (1);
    EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), 2.0f);
}
