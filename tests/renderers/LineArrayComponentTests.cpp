/*
 * Tests of LineArrayComponent's 2D view: how its zoom (pixels per inch) and pan (a user offset in
 * pixels) set the visible area, the grid paths and the grid labels, and how resizes, rigging-mode
 * switches, wheel steps and right-button drags change them. Each test builds a view through
 * ViewFixture, either the 600 by 400 grid view or a fixture given the grid flag, view type, size
 * and rigging mode, then drives it with synthetic mouse and wheel events. State is set through
 * restoreAttributes on a hand-built XmlElement. The last tests cover the developer-mode toggle and
 * the load bubble it enables on a module click.
 */
#include "tests/renderers/LineArrayComponentTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace ArrayViewTesting;

namespace
{
// Checks all four edges of getVisibleArea with a float tolerance, so a world area that is only
// rounded differently still passes.
void expectArea (const LineArrayComponent& view, float left, float right, float top, float bottom)
{
    const auto area = view.getVisibleArea();
    EXPECT_FLOAT_EQ (area.left, left);
    EXPECT_FLOAT_EQ (area.right, right);
    EXPECT_FLOAT_EQ (area.top, top);
    EXPECT_FLOAT_EQ (area.bottom, bottom);
}

// Returns the inclusive run from 'from' to 'to'; the sign of step picks the direction, so steps
// (50, -200, -50) gives 50, 0, -50, -100, -150, -200, and steps (-200, 100, 10) gives 31 values.
std::vector<float> steps (float from, float to, float step)
{
    std::vector<float> values;

    for (auto v = from; step > 0 ? v <= to : v >= to; v += step)
        values.push_back (v);

    return values;
}

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
// Shift, ctrl and the left button together, the only combination the developer-mode test expects
// to toggle that mode.
const juce::ModifierKeys developerClick { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier };

// The element takes the view's type name and the view writes its own attributes into it; the
// caller owns the result and can hand it to restoreFromXml.
std::unique_ptr<juce::XmlElement> save (const LineArrayComponent& view)
{
    auto element = std::make_unique<juce::XmlElement> (view.getTypeName());
    view.saveToXml (element.get());
    return element;
}

// One mouseDown then a single mouseDrag with the right button held; the drag event carries 'from'
// as its down position, so the pan moves by to - from in one step.
void rightDrag (LineArrayComponent& view, juce::Point<float> from, juce::Point<float> to)
{
    view.mouseDown (mouseEvent (view, from, rightButton));
    view.mouseDrag (mouseEvent (view, to, rightButton, from));
}
} // namespace

//==============================================================================
TEST (ArrayViewProjection, InitialGridViewOf600By400ShowsItsGridAndLabels)
{
    // At 600 by 400 the default zoom of 2 shows 300 inches across (-200 to 100) and 200 inches
    // down (15 to -185).
    auto f = ViewFixture::gridView();
    const auto& view = *f.view;

    EXPECT_FLOAT_EQ (view.getPixelsPerInch(), 2.0f);
    EXPECT_EQ (view.getUserOffset(), juce::Point<int>());
    expectArea (view, -200.0f, 100.0f, 15.0f, -185.0f);

    // Every line of this grid falls on the edge between two pixels; it is
    // drawn on the centre of the pixel that begins there, half a pixel (a
    // quarter inch) to the right of a vertical edge and below a horizontal one.
    constexpr auto halfPixel = 0.25f;

    // The major path holds the vertical axis at x = 0 first, then one horizontal line every 50
    // inches, 1 + 6 = 7 segments.
    const auto major = segmentsOf (view.getMajorGridPath());
    ASSERT_EQ (major.size(), 7u);
    EXPECT_THAT ((std::vector<float> { major[0].x1, major[0].y1, major[0].x2, major[0].y2 }),
                 testing::ElementsAre (halfPixel, 15.0f, halfPixel, -185.0f));

    // The y values run from 50 to -200, so the first and last major lines lie above the top (15)
    // and below the bottom (-185); each spans the full visible width.
    const auto majorYs = steps (50.0f, -200.0f, -50.0f);
    for (size_t i = 0; i < majorYs.size(); ++i)
    {
        const auto& s = major[i + 1];
        EXPECT_EQ (s.x1, -200.0f);
        EXPECT_EQ (s.x2, 100.0f);
        EXPECT_FLOAT_EQ (s.y1, majorYs[i] - halfPixel);
        EXPECT_FLOAT_EQ (s.y2, majorYs[i] - halfPixel);
    }

    const auto minor = segmentsOf (view.getMinorGridPath());
    // 31 verticals are (100 - (-200)) / 10 + 1 and 20 horizontals are (10 - (-180)) / 10 + 1, all
    // of which the minor path must hold, verticals first.
    const auto verticalXs = steps (-200.0f, 100.0f, 10.0f);
    const auto horizontalYs = steps (10.0f, -180.0f, -10.0f);
    ASSERT_EQ (verticalXs.size(), 31u);
    ASSERT_EQ (horizontalYs.size(), 20u);
    ASSERT_EQ (minor.size(), verticalXs.size() + horizontalYs.size());

    for (size_t i = 0; i < verticalXs.size(); ++i)
    {
        EXPECT_FLOAT_EQ (minor[i].x1, verticalXs[i] + halfPixel);
        EXPECT_FLOAT_EQ (minor[i].x2, verticalXs[i] + halfPixel);
        EXPECT_EQ (minor[i].y1, 15.0f);
        EXPECT_EQ (minor[i].y2, -185.0f);
    }

    for (size_t i = 0; i < horizontalYs.size(); ++i)
    {
        // The horizontal minor lines follow all the verticals, so their index is offset by the 31
        // verticals.
        const auto& s = minor[verticalXs.size() + i];
        EXPECT_FLOAT_EQ (s.y1, horizontalYs[i] - halfPixel);
        EXPECT_FLOAT_EQ (s.y2, horizontalYs[i] - halfPixel);
        EXPECT_EQ (s.x1, -200.0f);
        EXPECT_EQ (s.x2, 100.0f);
    }

    // The six y texts come first, top to bottom, then the nine x texts, left to right, 50 inches
    // apart.
    EXPECT_THAT (toStrings (view.getGridLabelTexts()),
                 testing::ElementsAre ("50", "0", "-50", "-100", "-150", "-200",
                                       "-270", "-220", "-170", "-120", "-70", "-20", "30", "80", "130"));

    // Placement: the y labels left of the axis just above their line, the x
    // labels centred below y = 0; every one at resolution factor 1.
    const auto labels = view.getGridLabels();
    ASSERT_EQ (labels.size(), 15);
    EXPECT_EQ (view.getLabelScale(), 1.0f);

    // Vertex 0 and vertex 3 are taken as the two opposite corners of the label's quad, in world
    // inches.
    const auto expectCorners = [] (const OpenGL::Label& label, float x1, float y1, float x2, float y2)
    {
        const auto v = label.getVertices();
        ASSERT_EQ (v.size(), 4);
        EXPECT_EQ (v[0].x, x1);
        EXPECT_EQ (v[0].y, y1);
        EXPECT_EQ (v[3].x, x2);
        EXPECT_EQ (v[3].y, y2);
    };

    // Label 2 is "-50": its right edge stops 2 inches left of the axis and its bottom sits on the
    // y = -50 line, 15 inches wide and 7 high.
    expectCorners (*labels[2], -17.0f, -43.0f, -2.0f, -50.0f);
    // Label 6 is "-270": 10 inches wide centred on x = -270, hanging from y = 0 down to -7.
    expectCorners (*labels[6], -275.0f, 0.0f, -265.0f, -7.0f);

    // At factor 1 every label image is 64 by 32, the 50 by 17 pixel label rounded up to powers of
    // two.
    for (auto* label : labels)
    {
        EXPECT_EQ (label->getImage().getWidth(), 64);
        EXPECT_EQ (label->getImage().getHeight(), 32);
    }
}

TEST (ArrayViewProjection, IsTheOrthographicProjectionOfTheVisibleArea)
{
    auto f = ViewFixture::gridView();
    // glm::ortho takes left, right, bottom, top, near, far, so the visible area's bottom (-185)
    // comes before its top (15).
    const auto expected = glm::ortho (-200.0f, 100.0f, -185.0f, 15.0f, -100.0f, 100.0f);
    EXPECT_EQ (f.view->getProjection(), expected);
}

TEST (ArrayViewProjection, GroundStackViewIsMovedUpToItsGround)
{
    struct Case
    {
        const char* what;
        bool grid;
        int width, height;
        float left, right, top, bottom;
        int offsetY;
    };

    // The close-up stops at the ground, the grid view 10 inches below it;
    // the drag start moves with the pan.
    const Case cases[] = {
        { "close-up", false, 300, 500, -10.0f, 20.0f, 50.0f, 0.0f, 450 },
        { "grid view", true, 600, 400, -200.0f, 100.0f, 190.0f, -10.0f, 350 },
    };

    // The visible top is the mode's base top plus offsetY / zoom: the grid view's 15 + 350 / 2 =
    // 190, the close-up's 5 + 450 / 10 = 50, each with its bottom on or 10 inches below the
    // ground.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ViewFixture f (c.grid, c.grid ? gridViewType : closeUpViewType, c.width, c.height, 4);

        expectArea (*f.view, c.left, c.right, c.top, c.bottom);
        EXPECT_EQ (f.view->getUserOffset(), juce::Point<int> (0, c.offsetY));
        // The drag start offset is set with the pan, so a drag begun right after the view opens
        // starts from the moved view.
        EXPECT_EQ (f.view->getDragStartOffset(), juce::Point<int> (0, c.offsetY));
    }
}

TEST (ArrayViewProjection, HangingViewTopNeverExceeds20Inches)
{
    struct Case
    {
        const char* what;
        bool grid;
        int mode;
        const char* pan;
        float top;
        int offsetY;
    };

    // The grid view at zoom 2 has its top 15 inches above the pan, the
    // close-up at zoom 10 5 inches; a top of 20 is a pan of 10 and of 150.
    const Case cases[] = {
        { "grid view", true, 1, "0, 100", 20.0f, 10 },
        { "grid view, front-back", true, 2, "0, 100", 20.0f, 10 },
        { "grid view, just below", true, 1, "0, 9", 19.5f, 9 },
        { "close-up", false, 1, "0, 1000", 20.0f, 150 },
        { "close-up, front-back", false, 2, "0, 151", 20.0f, 150 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ViewFixture f (c.grid, c.grid ? gridViewType : closeUpViewType, 600, 400, c.mode);
        // Only userOffset is given, so each view keeps its default zoom while the pan is restored
        // and clamped.
        juce::XmlElement element ("LineArrayComponent");
        element.setAttribute ("userOffset", c.pan);
        f.view->restoreAttributes (element);

        // With top = base + offsetY / zoom capped at 20, the grid view's pan of 100 becomes 10 and
        // a pan of 9 gives 15 + 4.5 = 19.5; the close-up's 1000 and 151 both become 150.
        EXPECT_FLOAT_EQ (f.view->getVisibleArea().top, c.top);
        EXPECT_EQ (f.view->getUserOffset(), juce::Point<int> (0, c.offsetY));
    }
}

TEST (ArrayViewProjection, DragPastALimitContinuesFromTheLimit)
{
    auto f = ViewFixture::gridView();
    // A drag of 100 pixels down asks for an offset of (0, 100); the hanging view's top limit holds
    // it at 10.
    rightDrag (*f.view, { 100.0f, 100.0f }, { 100.0f, 200.0f });

    EXPECT_EQ (f.view->getUserOffset(), juce::Point<int> (0, 10));
    // The drag start is moved back to 10 - 100 = -90, so the offset stays drag start plus mouse
    // travel.
    EXPECT_EQ (f.view->getDragStartOffset(), juce::Point<int> (0, -90));

    // Back up by 30 pixels: the world follows at once instead of first
    // travelling the 90 pixels it was held back.
    f.view->mouseDrag (mouseEvent (*f.view, { 100.0f, 170.0f }, rightButton, juce::Point<float> (100.0f, 100.0f)));
    // Mouse travel is now 70 pixels from the down point: -90 + 70 = -20.
    EXPECT_EQ (f.view->getUserOffset(), juce::Point<int> (0, -20));
}

TEST (ArrayViewProjection, ResizeAfterTheFirstKeepsTheVisibleHeight)
{
    auto f = ViewFixture::gridView (600, 400);
    // The visible height of 200 inches is kept, so 800 pixels give 800 / 200 = 4 pixels per inch.
    f.view->setSize (600, 800);

    EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), 4.0f);
    const auto area = f.view->getVisibleArea();
    EXPECT_FLOAT_EQ (area.top, 15.0f);
    EXPECT_FLOAT_EQ (area.bottom, -185.0f);
    // The width of 600 pixels at zoom 4 is 150 inches, shown from -100 to 50.
    EXPECT_FLOAT_EQ (area.left, -100.0f);
}

TEST (ArrayViewProjection, AfterAResizeTheNextDragMovesThePictureByTheDragAndASaveBringsItBack)
{
    struct Case
    {
        const char* what;
        bool grid;
        int mode;
        float zoom;
        juce::Point<int> pan;
        int width, height, newWidth, newHeight;
    };

    // The first is the grid view of a window of 1580 by 920 made 1400 by 880.
    const Case cases[] = {
        { "grid view", true, 1, 3.5f, { 0, -300 }, 1100, 661, 920, 621 },
        { "grid view, front-back, grown", true, 2, 2.0f, { 40, -90 }, 600, 400, 700, 533 },
        { "close-up, ground stack", false, 4, 10.0f, { -25, 600 }, 300, 210, 300, 171 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ViewFixture f (c.grid, c.grid ? gridViewType : closeUpViewType, c.width, c.height, c.mode);
        // The rigging mode is updated before the attributes are restored so they land in an
        // already projected view.
        f.view->updateRiggingMode();
        juce::XmlElement element ("LineArrayComponent");
        element.setAttribute ("pixelsPerInch", c.zoom);
        element.setAttribute ("userOffset", c.pan.toString());
        f.view->restoreAttributes (element);

        const auto before = f.view->getVisibleArea();
        f.view->setSize (c.newWidth, c.newHeight);
        const auto resized = f.view->getVisibleArea();
        // The zoom is rescaled by the new height; for the first case 3.5 * 621 / 661 is about
        // 3.29.
        const auto zoom = f.view->getPixelsPerInch();

        // The same height of the world, to less than half a pixel.
        EXPECT_NEAR (resized.top, before.top, 0.5f / zoom);
        // 0.5 / zoom inches is half a pixel at the new zoom.
        EXPECT_NEAR (resized.bottom, before.bottom, 0.5f / zoom);

        // What is saved is what is shown.
        auto restored = ViewFixture (c.grid, c.grid ? gridViewType : closeUpViewType, c.newWidth, c.newHeight, c.mode);
        restored.view->updateRiggingMode();
        restored.view->restoreFromXml (save (*f.view).get());
        const auto shown = restored.view->getVisibleArea();
        EXPECT_FLOAT_EQ (shown.top, resized.top);
        EXPECT_FLOAT_EQ (shown.bottom, resized.bottom);
        EXPECT_FLOAT_EQ (shown.left, resized.left);

        // A drag of one pixel down and to the right moves the picture by one
        // pixel.
        rightDrag (*f.view, { 50.0f, 50.0f }, { 51.0f, 51.0f });
        const auto dragged = f.view->getVisibleArea();
        // A mouse step of (1, 1) raises the top by 1 / zoom and moves the left edge back by 1 /
        // zoom, as the offset's y follows the mouse and its x goes against it.
        EXPECT_NEAR ((dragged.top - resized.top) * zoom, 1.0f, 1.0e-3f);
        EXPECT_NEAR ((resized.left - dragged.left) * zoom, 1.0f, 1.0e-3f);
    }
}

TEST (ArrayViewProjection, AViewToldToKeepItsZoomAndPanKeepsThemThroughResizes)
{
    // As the window restores a document: the view is first 1 pixel high,
    // takes the saved zoom and pan, then grows with the window to its limits
    // and onto the screen.
    auto f = ViewFixture::gridView (405, 1);
    // While this flag is set a resize keeps the stored zoom and pan instead of rescaling to the
    // new height.
    f.view->setKeepsZoomAndPanOnResize (true);
    juce::XmlElement element ("LineArrayComponent");
    element.setAttribute ("pixelsPerInch", 2.0);
    element.setAttribute ("userOffset", "10, -40");
    f.view->restoreAttributes (element);

    for (const auto& [width, height] : { std::pair { 405, 226 }, std::pair { 405, 251 }, std::pair { 1100, 661 } })
    {
        f.view->setSize (width, height);
        EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), 2.0f) << width << " by " << height;
        EXPECT_EQ (f.view->getUserOffset(), juce::Point<int> (10, -40));
        // The top stays -40 / 2 + 15 = -5 at every height, since with the flag set the top is
        // pinned while the bottom moves with the height.
        EXPECT_FLOAT_EQ (f.view->getVisibleArea().top, -40.0f / 2.0f + 15.0f);
    }

    // From then on a resize keeps the visible height.
    f.view->setKeepsZoomAndPanOnResize (false);
    // Doubling 661 to 1322 pixels doubles the zoom to 4 so the 330.5 inches of height stay, and
    // the top stays at -5.
    f.view->setSize (1100, 1322);
    EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), 4.0f);
    EXPECT_FLOAT_EQ (f.view->getVisibleArea().top, -5.0f);
}

TEST (ArrayViewProjection, ResizeOfAViewFirstProjectedWithoutHeightDoesNotDivideByZero)
{
    auto f = ViewFixture::gridView (600, 0);
    f.view->updateRiggingMode();
    // With no height the first projection gives a visible area of zero height, the case a later
    // resize must not divide by.
    ASSERT_EQ (f.view->getVisibleArea().top, f.view->getVisibleArea().bottom);

    f.view->setSize (600, 400);

    EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), 2.0f);
    // The resize gives the same zoom and area a view first built at 600 by 400 has.
    expectArea (*f.view, -200.0f, 100.0f, 15.0f, -185.0f);
}

TEST (ArrayViewProjection, ResizeToNoWidthOrHeightChangesNothing)
{
    auto f = ViewFixture::gridView();
    // A zero width is ignored; the area stays that of the 600 by 400 view.
    f.view->setSize (0, 400);
    expectArea (*f.view, -200.0f, 100.0f, 15.0f, -185.0f);
}

TEST (ArrayViewProjection, ResizeNeverFitsTheHeightBelowTheSmallestZoom)
{
    struct Case
    {
        int height;
        float zoom;
    };

    // The grid view of 600 by 400 shows 200 inches of height at zoom 2.
    // Fitted into 20 pixels or fewer they would need a zoom of 0.1 or less,
    // which the view refuses as a wheel step would.
    const Case cases[] = {
        { 21, 0.105f },
        { 20, 2.0f },
        { 1, 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "height " << c.height);
        auto f = ViewFixture::gridView (600, 400);
        // 200 inches in 21 pixels need 0.105 pixels per inch, which is taken; 20 pixels would need
        // 0.1 and 1 pixel 0.005, both refused, so the zoom stays 2.
        f.view->setSize (600, c.height);

        EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), c.zoom);
        // A label every 50 inches across the width, and the y labels.
        EXPECT_LT ((float) f.view->getGridLabels().size(), 600.0f / c.zoom / 50.0f + 15.0f);

        // Grown again, the view shows what it showed before.
        f.view->setSize (600, 400);
        EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), 2.0f);
        expectArea (*f.view, -200.0f, 100.0f, 15.0f, -185.0f);
    }
}

TEST (ArrayViewProjection, LabelsGetAFinerImageAsTheViewZoomsInUpToTwentyTimes)
{
    struct Case
    {
        float zoom;
        float scale;
        int imageWidth, imageHeight;
    };

    // The label's 50 by 17 pixels times the factor, in powers of two.
    const Case cases[] = {
        { 2.0f, 1.0f, 64, 32 },
        { 3.9f, 1.0f, 64, 32 },
        { 6.5f, 3.0f, 256, 64 },
        { 100.0f, 20.0f, 1024, 512 },
    };

    // The images are 50 by 17 times the factor rounded up to powers of two: factor 3 gives 150 by
    // 51, so 256 by 64; factor 20 gives 1000 by 340, so 1024 by 512.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "zoom " << c.zoom);
        auto f = ViewFixture::gridView();
        juce::XmlElement element ("LineArrayComponent");
        element.setAttribute ("pixelsPerInch", c.zoom);
        f.view->restoreAttributes (element);

        EXPECT_EQ (f.view->getLabelScale(), c.scale);
        const auto labels = f.view->getGridLabels();
        ASSERT_FALSE (labels.isEmpty());

        for (auto* label : labels)
        {
            EXPECT_EQ (label->getImage().getWidth(), c.imageWidth);
            EXPECT_EQ (label->getImage().getHeight(), c.imageHeight);
        }
    }
}

TEST (ArrayViewProjection, LabelsArePooledAndReusedByARebuild)
{
    auto f = ViewFixture::gridView();
    const auto before = f.view->getGridLabels();

    // A rebuild at the same size and mode must produce the same label objects; juce::Array
    // equality compares the pointers, not the texts.
    f.view->updateRiggingMode();

    EXPECT_EQ (f.view->getGridLabels(), before);
    EXPECT_EQ (f.view->getNumberOfPooledLabels(), 0);

    // A smaller grid returns the labels it does not need to the pool.
    f.view->setSize (300, 400);
    // At 300 pixels wide fewer x labels are shown; the ones dropped sit in the pool, so shown plus
    // pooled still equals the 15 from before.
    EXPECT_EQ (f.view->getGridLabels().size() + f.view->getNumberOfPooledLabels(), before.size());
}

// A zoom moves the grid by a few labels: every text still shown keeps its
// label, and with it its image and texture.
TEST (ArrayViewProjection, AZoomKeepsTheLabelOfEveryTextStillShown)
{
    auto f = ViewFixture::gridView();
    auto& view = *f.view;
    const auto textsBefore = view.getGridLabelTexts();
    const auto labelsBefore = view.getGridLabels();

    // Wheel steps of 0.2 at the view's centre are taken until the label texts change, up to ten of
    // them.
    for (int step = 0; step < 10 && view.getGridLabelTexts() == textsBefore; ++step)
        view.mouseWheelMove (mouseEvent (view, { 300.0f, 200.0f }, {}), wheel (0.2f));

    const auto texts = view.getGridLabelTexts();
    const auto labels = view.getGridLabels();
    ASSERT_NE (texts, textsBefore);

    auto kept = 0;

    // Each text still shown is looked up among the old texts; only those found are checked for
    // keeping their label object.
    for (int i = 0; i < texts.size(); ++i)
    {
        const auto before = textsBefore.indexOf (texts[i]);

        if (before < 0)
            continue;

        EXPECT_EQ (labels[i], labelsBefore[before]) << texts[i];
        ++kept;
    }

    EXPECT_GT (kept, 0);
}

//==============================================================================
TEST (ArrayViewModes, EachModeKeepsItsZoomAndPan)
{
    auto f = ViewFixture::gridView();
    auto& view = *f.view;

    // A wheel step of 0.2 multiplies the zoom by 1.1, here from 2 to 2.2, and may move the pan to
    // keep the point under the mouse.
    view.mouseWheelMove (mouseEvent (view, { 300.0f, 200.0f }, {}), wheel (0.2f));
    const auto zoomOfMode1 = view.getPixelsPerInch();
    const auto panOfMode1 = view.getUserOffset();

    f.switchMode (2);
    EXPECT_EQ (view.getCurrentRiggingMode(), 2);
    // Mode 2 starts from its own defaults, zoom 2 and no pan, while mode 1's zoom and pan are
    // stored in its view state.
    EXPECT_FLOAT_EQ (view.getPixelsPerInch(), 2.0f);
    EXPECT_EQ (view.getUserOffset(), juce::Point<int>());
    EXPECT_FLOAT_EQ (view.getViewState (1).pixelsPerInch, zoomOfMode1);
    EXPECT_EQ (view.getViewState (1).userOffset, panOfMode1);

    f.switchMode (1);
    EXPECT_FLOAT_EQ (view.getPixelsPerInch(), zoomOfMode1);
    EXPECT_EQ (view.getUserOffset(), panOfMode1);
}

TEST (ArrayViewModes, UnknownModeUsesTheViewStateOfSinglePickPoint)
{
    auto f = ViewFixture::gridView();
    auto& view = *f.view;

    view.mouseWheelMove (mouseEvent (view, { 300.0f, 200.0f }, {}), wheel (0.2f));
    const auto zoomOfMode1 = view.getPixelsPerInch();

    f.switchMode (2);
    f.switchMode (3);

    // Mode 3 is reported as mode 1 and uses mode 1's zoom, so the earlier switch to mode 2 is
    // undone rather than kept.
    EXPECT_EQ (view.getCurrentRiggingMode(), 1);
    EXPECT_FLOAT_EQ (view.getPixelsPerInch(), zoomOfMode1);

    // Modes 1, 2 and 4 each have a view state with a positive zoom, mode 4 included although it
    // was never shown.
    for (auto mode : { 1, 2, 4 })
        EXPECT_GT (view.getViewState (mode).pixelsPerInch, 0.0f);

    // Mode 3 never gets a view state of its own; its entry still has a zoom of 0.
    EXPECT_EQ (view.getViewState (3).pixelsPerInch, 0.0f);
}

TEST (ArrayViewModes, UnchangedModeStillRecomputesTheView)
{
    auto f = ViewFixture::gridView();

    // A layout without height stores the new size without projecting; the
    // next mode update recomputes from it all the same.
    f.view->setSize (300, 0);
    // The mode is unchanged, yet the update still projects from the stored 300 by 0 size.
    f.view->updateRiggingMode();

    EXPECT_FLOAT_EQ (f.view->getVisibleArea().left, -100.0f);
    EXPECT_FLOAT_EQ (f.view->getVisibleArea().right, 50.0f);
    // 300 pixels at zoom 2 are 150 inches from -100 to 50; -100 is a multiple of 10, so the first
    // minor vertical lies on the left edge, drawn half a pixel (0.25 inch) to its right.
    EXPECT_FLOAT_EQ (segmentsOf (f.view->getMinorGridPath()).front().x1, -100.0f + 0.25f) << "on the centre of the first column";
}

//==============================================================================
TEST (ArrayViewWheel, StepsTheZoomByATenth)
{
    struct Case
    {
        float deltaY;
        bool reversed;
        float startZoom;
        float expectedZoom;
    };

    // A positive delta multiplies the zoom by 1.1 and a negative one by 0.9; a reversed wheel
    // swaps them, and a delta of 0 changes nothing.
    const Case cases[] = {
        { 0.2f, false, 2.0f, 2.0f * 1.1f },
        { -0.2f, false, 2.0f, 2.0f * 0.9f },
        { 0.2f, true, 2.0f, 2.0f * 0.9f },
        { -0.2f, true, 2.0f, 2.0f * 1.1f },
        { -0.2f, false, 0.105f, 0.105f }, // 0.0945 would be too small: ignored
        { 0.0f, false, 2.0f, 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "deltaY " << c.deltaY << (c.reversed ? " reversed" : "") << " from " << c.startZoom);

        auto f = ViewFixture::gridView();
        juce::XmlElement element ("LineArrayComponent");
        element.setAttribute ("pixelsPerInch", c.startZoom);
        f.view->restoreAttributes (element);

        const auto offsetBefore = f.view->getUserOffset();
        f.view->mouseWheelMove (mouseEvent (*f.view, { 123.0f, 45.0f }, {}), wheel (c.deltaY, c.reversed));

        EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), c.expectedZoom);

        // Where the zoom does not change, the pan must not move either.
        if (c.expectedZoom == c.startZoom)
        {
            EXPECT_EQ (f.view->getUserOffset(), offsetBefore);
        }
    }
}

TEST (ArrayViewWheel, KeepsTheWorldPointUnderTheMouseToThePixel)
{
    struct Case
    {
        bool grid;
        int riggingMode;
        juce::Point<int> mouse;
        float deltaY;
    };

    const Case cases[] = {
        { true, 1, { 300, 300 }, 0.2f },
        { true, 1, { 17, 10 }, -0.2f },
        { true, 2, { 599, 250 }, 0.6f },
        { false, 1, { 150, 400 }, 0.2f },
        { false, 4, { 10, 20 }, 0.2f },
        { false, 4, { 290, 100 }, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.riggingMode << " mouse " << c.mouse.toString() << " deltaY " << c.deltaY);

        ViewFixture f (c.grid, c.grid ? 0 : 1, c.grid ? 600 : 300, c.grid ? 400 : 500, c.riggingMode);
        auto& view = *f.view;

        // The wheel turned while the right button holds a drag.
        view.mouseDown (mouseEvent (view, c.mouse.toFloat(), rightButton));
        // The pan is taken after the right-button down so it can be compared after the wheel
        // steps.
        const auto panBefore = view.getUserOffset();

        // Several steps, as a wheel turns.
        for (int step = 0; step < 5; ++step)
        {
            // The world point under the mouse is read before each step and checked after it, so
            // the error cannot build up over the five steps.
            const auto before = view.screenToWorld (c.mouse);
            view.mouseWheelMove (mouseEvent (view, c.mouse.toFloat(), {}), wheel (c.deltaY));

            // The pan moves in whole pixels, so the point lands within half a
            // pixel of where it was (a tie, which a zoom step of 1.5 can make,
            // only by float rounding more): on the same pixel.
            constexpr auto halfPixel = 0.5f + 1.0e-3f;
            const auto area = view.getVisibleArea();
            const auto zoom = view.getPixelsPerInch();
            // A world point lies at screen x = (x - left) * zoom and screen y = (top - y) * zoom;
            // both must come back to the mouse pixel.
            EXPECT_NEAR ((before.x - area.left) * zoom, (float) c.mouse.x, halfPixel) << "step " << step;
            EXPECT_NEAR ((area.top - before.y) * zoom, (float) c.mouse.y, halfPixel) << "step " << step;
        }

        // The drag goes on from the zoomed view, not from where it began.
        const auto panAfterWheel = view.getUserOffset();
        ASSERT_NE (panAfterWheel, panBefore);
        // A drag to the down position adds no mouse travel, so the offset must equal the one after
        // the wheel steps: each step moved the drag start along with the pan.
        view.mouseDrag (mouseEvent (view, c.mouse.toFloat(), rightButton, c.mouse.toFloat()));
        EXPECT_EQ (view.getUserOffset(), panAfterWheel);
    }
}

TEST (ArrayViewWheel, ZoomBeyondTheLargestIsIgnored)
{
    struct Case
    {
        double from;
        float deltaY, expected;
    };

    // The largest zoom is 1000 pixels an inch; a step past it changes nothing,
    // one back from it is taken.
    const Case cases[] = { { 1000.0, 0.2f, 1000.0f }, { 950.0, 0.2f, 950.0f }, { 900.0, 0.2f, 990.0f }, { 1000.0, -0.2f, 900.0f } };

    // 1000 * 1.1 = 1100 and 950 * 1.1 = 1045 are past the limit and refused; 900 * 1.1 = 990 is
    // taken; 1000 * 0.9 = 900 is taken.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " by " << c.deltaY);
        auto f = ViewFixture::gridView();
        juce::XmlElement element ("LineArrayComponent");
        element.setAttribute ("pixelsPerInch", c.from);
        f.view->restoreAttributes (element);
        ASSERT_FLOAT_EQ (f.view->getPixelsPerInch(), (float) c.from);

        f.view->mouseWheelMove (mouseEvent (*f.view, { 10.0f, 10.0f }, {}), wheel (c.deltaY));
        EXPECT_FLOAT_EQ (f.view->getPixelsPerInch(), c.expected);
    }
}

//==============================================================================
TEST (ArrayViewPan, RightButtonDragMovesTheWorldWithTheMouse)
{
    auto f = ViewFixture::gridView();
    juce::XmlElement element ("LineArrayComponent");
    element.setAttribute ("userOffset", "5, 5");
    f.view->restoreAttributes (element);

    // The mouse moves (30, -20): the offset's x goes against the mouse, 5 - 30 = -25, its y with
    // it, 5 - 20 = -15.
    rightDrag (*f.view, { 200.0f, 200.0f }, { 230.0f, 180.0f });

    // The left edge is offsetX / zoom - 200, here -12.5 - 200.
    EXPECT_EQ (f.view->getUserOffset(), juce::Point<int> (-25, -15));
    EXPECT_FLOAT_EQ (f.view->getVisibleArea().left, -25.0f / 2.0f - 200.0f);
}

TEST (ArrayViewPan, LeftButtonDragPansNothing)
{
    auto f = ViewFixture::gridView();
    f.view->mouseDown (mouseEvent (*f.view, { 200.0f, 200.0f }, leftButton));
    // The left button is kept for picking modules, so this drag must leave pan and area untouched.
    f.view->mouseDrag (mouseEvent (*f.view, { 260.0f, 120.0f }, leftButton, juce::Point<float> (200.0f, 200.0f)));

    EXPECT_EQ (f.view->getUserOffset(), juce::Point<int>());
    expectArea (*f.view, -200.0f, 100.0f, 15.0f, -185.0f);
}

TEST (ArrayViewPan, PanStopsAtTenThousandInchesFromTheArray)
{
    struct Case
    {
        const char* what;
        float zoom;
        juce::Point<int> from;
        juce::Point<float> dragTo;
        juce::Point<int> expected;
    };

    // At zoom 2 ten thousand inches are 20000 pixels of pan; the drag goes
    // no farther, and the view still draws its grid there. Down and to the
    // left the hanging view's top limit does not hold it first.
    const Case cases[] = {
        { "right", 2.0f, { 19990, 0 }, { 100.0f, 200.0f }, { 20000, 0 } },
        { "left", 2.0f, { -19990, 0 }, { 300.0f, 200.0f }, { -20000, 0 } },
        { "down", 2.0f, { 0, -19990 }, { 200.0f, 100.0f }, { 0, -20000 } },
        { "right, zoomed in", 10.0f, { 99990, 0 }, { 100.0f, 200.0f }, { 100000, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto f = ViewFixture::gridView();
        juce::XmlElement element ("LineArrayComponent");
        element.setAttribute ("pixelsPerInch", c.zoom);
        element.setAttribute ("userOffset", c.from.toString());
        f.view->restoreAttributes (element);
        ASSERT_EQ (f.view->getUserOffset(), c.from);

        // The drag moves 100 pixels, asking for 20090 pixels of offset where 20000 (100000 at zoom
        // 10) is the limit.
        rightDrag (*f.view, { 200.0f, 200.0f }, c.dragTo);
        EXPECT_EQ (f.view->getUserOffset(), c.expected);
        EXPECT_FALSE (f.view->getGridLabelTexts().isEmpty());

        // Back by ten pixels at once: the drag goes on from the limit.
        f.view->mouseDrag (mouseEvent (*f.view, c.dragTo + (juce::Point<float> (200.0f, 200.0f) - c.dragTo) / 10.0f, rightButton, juce::Point<float> (200.0f, 200.0f)));
        EXPECT_EQ (f.view->getUserOffset(), c.from);
    }
}

//==============================================================================
TEST (ArrayViewDeveloperMode, OnlyAShiftCtrlLeftDoubleClickTogglesIt)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        bool toggles;
    };

    using MK = juce::ModifierKeys;
    const Case cases[] = {
        { "shift ctrl left", developerClick, true },
        { "shift left", MK (MK::shiftModifier | MK::leftButtonModifier), false },
        { "ctrl left", MK (MK::ctrlModifier | MK::leftButtonModifier), false },
        { "shift ctrl right", MK (MK::shiftModifier | MK::ctrlModifier | MK::rightButtonModifier), false },
        { "left", leftButton, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto f = ViewFixture::gridView();
        // Each double click is sent with a click count of 2; only the first case may leave
        // developer mode on.
        f.view->mouseDoubleClick (mouseEvent (*f.view, { 50.0f, 50.0f }, c.mods, {}, 2));
        EXPECT_EQ (f.view->isDeveloperMode(), c.toggles);
    }

    auto f = ViewFixture::gridView();
    // A second developer click turns the mode off again.
    f.view->mouseDoubleClick (mouseEvent (*f.view, { 50.0f, 50.0f }, developerClick, {}, 2));
    f.view->mouseDoubleClick (mouseEvent (*f.view, { 50.0f, 50.0f }, developerClick, {}, 2));
    EXPECT_FALSE (f.view->isDeveloperMode());
}

TEST (ArrayViewBubble, TextShowsWeightAndReversedRoundedForces)
{
    struct Case
    {
        int module;
        float weight;
        glm::vec3 front, rear;
        const char* expected;
    };

    // The weight reads rounded up (1233.2 as 1234, 88.01 as 89); the forces are shown with their
    // signs reversed.
    const Case cases[] = {
        { 3, 1233.2f, { 0.0f, 0.0f, 0.0f }, { -12.3f, 457.996f, 0.0f }, "Module 3 1234 lbs\nFront [0, 0]=0\nRear [13, -458]=459" },
        { 1, 100.0f, { 5.005f, -2.5f, 0.0f }, { 0.004f, -0.004f, 0.0f }, "Module 1 100 lbs\nFront [-5, 3]=6\nRear [0, 0]=0" },
        { 12, 88.01f, { -300.0f, 400.0f, 0.0f }, { 1.0f, 1.0f, 1.0f }, "Module 12 89 lbs\nFront [300, -400]=500\nRear [-1, -1]=2" },
        // Zeros, negative ones included, read without a sign.
        { 2, -0.0f, { -0.0f, -0.0f, 0.0f }, { 0.009f, -0.0f, 0.0f }, "Module 2 0 lbs\nFront [0, 0]=0\nRear [0, 0]=0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LineArrayComponent::makeBubbleText (c.module, c.weight, c.front, c.rear), juce::String (c.expected));
}

TEST (ArrayViewBubble, ClickOnAModuleInDeveloperModeShowsItsLoads)
{
    auto f = ViewFixture::gridView();
    auto& view = *f.view;
    // A pixel that shows module 3 is found through the controller so the click hits that module
    // whatever the layout.
    const auto onModule3 = findPixelOnItem (view, *f.controller, 3);
    ASSERT_TRUE (onModule3.has_value());

    view.mouseDown (mouseEvent (view, onModule3->toFloat(), leftButton));
    // Outside developer mode a click on a module creates no bubble at all.
    EXPECT_EQ (view.getBubble(), nullptr) << "no bubble outside developer mode";

    view.mouseDoubleClick (mouseEvent (view, { 5.0f, 5.0f }, developerClick, {}, 2));
    view.mouseDown (mouseEvent (view, onModule3->toFloat(), leftButton));

    ASSERT_NE (view.getBubble(), nullptr);
    EXPECT_EQ (view.getBubble()->getParentComponent(), &view);
    EXPECT_EQ (view.getBubble()->findColour (juce::BubbleComponent::backgroundColourId), juce::Colours::lightslategrey);

    glm::vec3 front, rear;
    f.controller->getLinkForces (3, front, rear);
    // The text is built from the controller's cumulative weight and link forces for module 3, so
    // the bubble shows the loads of the clicked module: one heading line, then front and rear,
    // three lines in all.
    EXPECT_EQ (view.getBubbleText(), LineArrayComponent::makeBubbleText (3, f.controller->getCumulativeWeight (3), front, rear));
    EXPECT_TRUE (view.getBubbleText().startsWith ("Module 3 "));
    EXPECT_EQ (juce::StringArray::fromLines (view.getBubbleText()).size(), 3);
}

TEST (ArrayViewBubble, ClickOnTheFrameOrOnNothingShowsNone)
{
    struct Case
    {
        const char* what;
        int item;
    };

    for (const auto& c : { Case { "frame", 0 }, Case { "nothing", -1 } })
    {
        SCOPED_TRACE (c.what);
        auto f = ViewFixture::gridView();
        // Item 0 is the frame and -1 no item; a pixel of each is found so the click lands where
        // the case intends.
        const auto pixel = findPixelOnItem (*f.view, *f.controller, c.item);
        ASSERT_TRUE (pixel.has_value());

        f.view->mouseDoubleClick (mouseEvent (*f.view, { 5.0f, 5.0f }, developerClick, {}, 2));
        f.view->mouseDown (mouseEvent (*f.view, pixel->toFloat(), leftButton));
        // Even in developer mode only a module click creates a bubble.
        EXPECT_EQ (f.view->getBubble(), nullptr);
    }
}
