// The built application, started as a user starts it: on an X display with a
// window manager, with a home folder of its own, used only from outside.

#include "tests/support/ApplicationEndToEnd.h"

#include "app/ComponentAbout.h"

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace
{
using namespace EndToEnd;
using namespace std::chrono_literals;

TEST_F (ApplicationEndToEnd, FirstStartShowsTheDefaultWindowAndCloseRequestSavesTheState)
{
    ASSERT_FALSE (home.getChildFile ("Documents").exists());

    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);

    EXPECT_TRUE (getDataFolder().isDirectory());
    ASSERT_TRUE (getLogFile().existsAsFile());
    EXPECT_FALSE (getLastRunFile().exists());

    // The file logger's banner: a line of asterisks, the welcome line and
    // the time the log started.
    const auto lines = readLines (getLogFile());
    const auto banner = lines.indexOf (juce::String::repeatedString ("*", 58));
    ASSERT_GE (banner, 0) << getLogFile().loadFileAsString();
    EXPECT_EQ (lines[banner + 1].trimEnd(), "Starting up version " + fileVersion);
    EXPECT_TRUE (lines[banner + 2].startsWith ("Log started: "));

    EXPECT_EQ (session->getTitle (window), applicationName.toStdString());

    // A new window may be framed at an interim size before it settles.
    const auto geometry = session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout);
    ASSERT_TRUE (geometry.has_value());
    EXPECT_EQ (geometry->width, defaultWidth);
    EXPECT_EQ (geometry->height, defaultWindowHeight);

    // Centred by the application; the window manager puts its frame where the
    // window asked to be, once it has heard of the frame's extents, which a
    // loaded machine can hold back after the size has settled.
    auto placed = *geometry;
    const auto centredLeft = (session->getScreenWidth() - placed.width) / 2;
    const auto centredTop = (session->getScreenHeight() - placed.height) / 2;
    waitUntil (resizeTimeout, [&]
               {
                   if (const auto now = session->getGeometry (window))
                       placed = *now;

                   return std::abs (placed.x - placed.frameLeft - centredLeft) <= 2
                       && std::abs (placed.y - placed.frameTop - centredTop) <= 2; });
    EXPECT_NEAR (placed.x - placed.frameLeft, centredLeft, 2);
    EXPECT_NEAR (placed.y - placed.frameTop, centredTop, 2);

    closeAndExpectCleanExit (*app, window);

    expectSavedSize (defaultWidth, defaultHeight);
    EXPECT_EQ (lastNonEmptyLine (getLogFile()), closingLine);
}

// A log of a megabyte and a half: at start it keeps its last 1048576 bytes,
// from the first line break among them, and the new banner follows.
TEST_F (ApplicationEndToEnd, ALogLongerThanAMebibyteIsCutToItsLastMebibyteFromALineBreak)
{
    constexpr int mebibyte = 1024 * 1024;

    juce::String old;
    old.preallocateBytes ((size_t) (3 * mebibyte / 2 + 100));

    for (int line = 0; old.length() < 3 * mebibyte / 2; ++line)
        old << "old line " << juce::String (line).paddedLeft ('0', 6) << " of an earlier run, written by a test to fill the log"
            << "\n";

    ASSERT_TRUE (getLogFile().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (getLogFile().replaceWithText (old, false, false, "\n"));

    // What must be left: from the first line break in the last mebibyte on.
    const auto cutAt = old.indexOfChar (old.length() - mebibyte, '\n');
    ASSERT_GT (cutAt, 0);
    const auto kept = old.substring (cutAt);
    ASSERT_LE (kept.length(), mebibyte);

    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    closeAndExpectCleanExit (*app, window);

    const auto log = getLogFile().loadFileAsString();
    EXPECT_TRUE (log.startsWith (kept)) << "the log begins with: " << log.substring (0, 80);
    EXPECT_TRUE (log.substring (kept.length()).trimStart().startsWith (juce::String::repeatedString ("*", 58))) << "no banner right after what was kept";
    EXPECT_EQ (countLines (getLogFile(), "Starting up version " + fileVersion), 1);
    EXPECT_EQ (lastNonEmptyLine (getLogFile()), closingLine);
}

TEST_F (ApplicationEndToEnd, ResizedWindowComesBackAtItsSize)
{
    {
        auto [app, window] = launchAndWaitForWindow();
        ASSERT_NE (window, 0u);

        ASSERT_TRUE (resize (window, 1200, 800 + menuBarHeight).has_value());

        closeAndExpectCleanExit (*app, window);
        expectSavedSize (1200, 800);
    }

    {
        auto [app, window] = launchAndWaitForWindow();
        ASSERT_NE (window, 0u);

        const auto geometry = session->waitForSize (window, 1200, 800 + menuBarHeight, resizeTimeout);
        ASSERT_TRUE (geometry.has_value());
        EXPECT_EQ (geometry->width, 1200);
        EXPECT_EQ (geometry->height, 800 + menuBarHeight);

        closeAndExpectCleanExit (*app, window);
        expectSavedSize (1200, 800);
    }
}

TEST_F (ApplicationEndToEnd, TwoInstancesRunSideBySideAndTheLastToQuitKeepsItsState)
{
    auto [first, firstWindow] = launchAndWaitForWindow();
    ASSERT_NE (firstWindow, 0u);
    auto [second, secondWindow] = launchAndWaitForWindow();
    ASSERT_NE (secondWindow, 0u);

    EXPECT_TRUE (first->isRunning());
    EXPECT_TRUE (second->isRunning());

    // One main window each, and nothing else: no message about the other one.
    EXPECT_EQ (session->getManagedWindows().size(), 2u);
    EXPECT_EQ (session->getWindowsOf (first->getPid()).size(), 1u);
    EXPECT_EQ (session->getWindowsOf (second->getPid()).size(), 1u);

    ASSERT_TRUE (resize (firstWindow, 1000, 700 + menuBarHeight).has_value());
    ASSERT_TRUE (resize (secondWindow, 1100, 650 + menuBarHeight).has_value());

    closeAndExpectCleanExit (*first, firstWindow);
    EXPECT_TRUE (second->isRunning());
    expectSavedSize (1000, 700);

    closeAndExpectCleanExit (*second, secondWindow);
    expectSavedSize (1100, 650);

    EXPECT_EQ (countLines (getLogFile(), "Starting up version " + fileVersion), 2);
    EXPECT_EQ (countLines (getLogFile(), closingLine), 2);
}

TEST_F (ApplicationEndToEnd, WindowCannotBeMadeSmallerThanItsMinimum)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);

    // The limits are the framework's: they hold for the whole window, frame
    // included, just as the user sees it. The window tells the window manager
    // its limits again after each change of size it makes itself, so a drag
    // is only tried once it has.
    const auto frame = session->getGeometry (window);
    ASSERT_TRUE (frame.has_value());
    const auto expectedHint = std::make_pair (minimumWidth - frame->frameLeft - frame->frameRight,
                                              minimumHeight - frame->frameTop - frame->frameBottom);

    for (auto waited = 0ms; waited < resizeTimeout && session->getMinimumSizeHint (window) != expectedHint; waited += 100ms)
    {
        session->movePointerWithin (window);
        std::this_thread::sleep_for (100ms);
    }

    ASSERT_EQ (session->getMinimumSizeHint (window), expectedHint);

    const auto geometry = resize (window, 400, 300, [] (const XSession::Geometry& g)
                                  { return g.width < defaultWidth; });

    ASSERT_TRUE (geometry.has_value());
    EXPECT_EQ (geometry->outerWidth(), minimumWidth);
    EXPECT_EQ (geometry->outerHeight(), minimumHeight);

    closeAndExpectCleanExit (*app, window);
    expectSavedSize (geometry->width, geometry->height - menuBarHeight);
}

struct UnusableDocument
{
    const char* name;
    const char* content;
};

class UnusableLastRun : public ApplicationEndToEnd
    , public ::testing::WithParamInterface<UnusableDocument>
{
};

TEST_P (UnusableLastRun, StartsWithTheDefaultsAndIsReplacedAtQuit)
{
    ASSERT_TRUE (getDataFolder().createDirectory().wasOk());
    ASSERT_TRUE (getLastRunFile().replaceWithText (GetParam().content));

    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);

    // A new window may be framed at an interim size before it settles.
    const auto geometry = session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout);
    ASSERT_TRUE (geometry.has_value());
    EXPECT_EQ (geometry->width, defaultWidth);
    EXPECT_EQ (geometry->height, defaultWindowHeight);

    closeAndExpectCleanExit (*app, window);
    expectSavedSize (defaultWidth, defaultHeight);
}

INSTANTIATE_TEST_SUITE_P (
    Documents,
    UnusableLastRun,
    ::testing::Values (
        UnusableDocument { "Garbage", "\x01\x7f<<VDL width=\"1300\" >>> not XML at all" },
        UnusableDocument { "Empty", "" },
        UnusableDocument { "Foreign",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Project version=\"1\"><MainWindow version=\"1\">"
                           "<MainComponent version=\"1\" width=\"1300\" height=\"900\"/>"
                           "</MainWindow></Project>\n" }),
    [] (const auto& parameter)
    { return std::string (parameter.param.name); });

struct StoredSize
{
    const char* name;
    const char* width;
    const char* height;
    int expectedWidth, expectedHeight;
};

class RestoredSize : public ApplicationEndToEnd
    , public ::testing::WithParamInterface<StoredSize>
{
};

// A width or height that no X11 window can have keeps the current one; the
// other one is still taken.
TEST_P (RestoredSize, IsTakenOnlyWhenAWindowCanHaveIt)
{
    ASSERT_TRUE (getDataFolder().createDirectory().wasOk());
    ASSERT_TRUE (getLastRunFile().replaceWithText (lastRunDocument (GetParam().width, GetParam().height)));

    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);

    const auto expectedWidth = GetParam().expectedWidth;
    const auto expectedHeight = GetParam().expectedHeight;

    const auto geometry = session->waitForSize (window, expectedWidth, expectedHeight + menuBarHeight, resizeTimeout);
    ASSERT_TRUE (geometry.has_value());
    EXPECT_EQ (geometry->width, expectedWidth);
    EXPECT_EQ (geometry->height, expectedHeight + menuBarHeight);

    closeAndExpectCleanExit (*app, window);
    expectSavedSize (expectedWidth, expectedHeight);
}

INSTANTIATE_TEST_SUITE_P (
    Documents,
    RestoredSize,
    ::testing::Values (
        StoredSize { "Usable", "1000", "700", 1000, 700 },
        StoredSize { "WidthAboveX11Range", "40000", "700", defaultWidth, 700 },
        StoredSize { "HeightAboveX11Range", "1000", "32768", 1000, defaultHeight },
        StoredSize { "ZeroHeight", "1000", "0", 1000, defaultHeight },
        StoredSize { "NegativeWidth", "-20", "650", defaultWidth, 650 },
        StoredSize { "BeyondInt", "99999999999", "-99999999999", defaultWidth, defaultHeight },
        // The limits hold the window, menu bar included, so the content is
        // the menu bar's height lower than the window.
        StoredSize { "BelowMinimum", "300", "200", minimumWidth, minimumHeight - menuBarHeight }),
    [] (const auto& parameter)
    { return std::string (parameter.param.name); });

/** True when the whole window, its frame included, lies on the screen. */
bool isWhollyOnScreen (const XSession& session, const XSession::Geometry& g)
{
    const auto left = g.x - g.frameLeft;
    const auto top = g.y - g.frameTop;
    return left >= 0 && top >= 0 && left + g.outerWidth() <= session.getScreenWidth() && top + g.outerHeight() <= session.getScreenHeight();
}

struct LargeSize
{
    const char* name;
    const char* width;
    const char* height;
    bool widthFits, heightFits;
};

class LargeRestoredSize : public ApplicationEndToEnd
    , public ::testing::WithParamInterface<LargeSize>
{
};

// The screen is 1600 by 1000. A window that the restored size grew about the
// corner where it was centred at its default size is moved back onto the
// screen; one that is larger than the screen, frame and menu bar included, is
// made as large as the screen. The largest size an X11 window can have once
// made every start crash in the first paint.
TEST_P (LargeRestoredSize, KeepsTheWindowWhollyOnTheScreen)
{
    ASSERT_TRUE (getDataFolder().createDirectory().wasOk());
    ASSERT_TRUE (getLastRunFile().replaceWithText (lastRunDocument (GetParam().width, GetParam().height)));

    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);

    const auto width = juce::String (GetParam().width).getIntValue();
    const auto height = juce::String (GetParam().height).getIntValue();
    std::optional<XSession::Geometry> geometry;

    const auto settled = waitWhileNudging (window, resizeTimeout, [&]
                                           {
                                               geometry = session->getGeometry (window);

                                               if (! geometry.has_value() || ! isWhollyOnScreen (*session, *geometry))
                                                   return false;

                                               const auto widthAsExpected = GetParam().widthFits ? geometry->width == width
                                                                                                 : geometry->outerWidth() == session->getScreenWidth();
                                               const auto heightAsExpected = GetParam().heightFits ? geometry->height == height + menuBarHeight
                                                                                                   : geometry->outerHeight() == session->getScreenHeight();
                                               return widthAsExpected && heightAsExpected; });

    ASSERT_TRUE (geometry.has_value());
    EXPECT_TRUE (settled) << "at " << geometry->x << ", " << geometry->y << ", " << geometry->width << " by " << geometry->height
                          << " in a frame of " << geometry->outerWidth() << " by " << geometry->outerHeight();
    EXPECT_TRUE (app->isRunning());

    closeAndExpectCleanExit (*app, window);
    expectSavedSize (geometry->width, geometry->height - menuBarHeight);
}

INSTANTIATE_TEST_SUITE_P (
    Documents,
    LargeRestoredSize,
    ::testing::Values (
        LargeSize { "GrownOffTheScreen", "1500", "900", true, true },
        LargeSize { "AsLargeAsTheScreen", "1600", "1000", false, false },
        LargeSize { "LargestX11Window", "32767", "32767", false, false },
        LargeSize { "TallAndNarrow", "900", "20000", true, false }),
    [] (const auto& parameter)
    { return std::string (parameter.param.name); });

/** A dock of the given height along the bottom of the session's screen, as
    a desktop's panel stands there: the window manager keeps it out of the
    work area. */
class BottomDock
{
public:
    BottomDock (const std::string& displayName, int screenWidth, int screenHeight, int height)
        : display (XOpenDisplay (displayName.c_str()))
    {
        if (display == nullptr)
            return;

        const auto root = DefaultRootWindow (display);
        XSetWindowAttributes attributes {};
        attributes.override_redirect = False;
        window = XCreateWindow (display, root, 0, screenHeight - height, (unsigned) screenWidth, (unsigned) height, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);

        const auto dockType = XInternAtom (display, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty (display, window, XInternAtom (display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&dockType), 1);

        // left, right, top, bottom, then the start and end of each.
        const long strut[] = { 0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, screenWidth - 1 };
        XChangeProperty (display, window, XInternAtom (display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (strut), 12);
        XChangeProperty (display, window, XInternAtom (display, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (strut), 4);
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~BottomDock()
    {
        if (display == nullptr)
            return;

        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    void mapAgain() const
    {
        if (display == nullptr)
            return;

        XUnmapWindow (display, window);
        XMapWindow (display, window);
        XSync (display, False);
    }

    /** The height of the work area of the first desktop, 0 while there is none. */
    int getWorkAreaHeight() const
    {
        if (display == nullptr)
            return 0;

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        int height = 0;

        if (XGetWindowProperty (display, DefaultRootWindow (display), XInternAtom (display, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
                                &type, &format, &count, &remaining, &data) == Success &&
            data != nullptr && format == 32 && count >= 4)
            height = (int) reinterpret_cast<const long*> (data)[3];

        if (data != nullptr)
            XFree (data);

        return height;
    }

private:
    Display* display;
    ::Window window = 0;
};

// With a dock of 100 pixels along the bottom of the 1600 by 1000 screen, a
// window restored at 1500 by 900 stays above the dock, made as tall as the
// space above it; one that fits there keeps its size.
TEST_F (ApplicationEndToEnd, ARestoredWindowStaysClearOfADock)
{
    const BottomDock dock (session->getDisplayName(), session->getScreenWidth(), session->getScreenHeight(), 100);
    const auto workAreaHeight = session->getScreenHeight() - 100;

    for (auto waited = 0ms; waited < resizeTimeout && dock.getWorkAreaHeight() != workAreaHeight; waited += 50ms)
    {
        std::this_thread::sleep_for (50ms);

        // A window manager still settling may miss the first mapping.
        if (waited % 1000ms == 500ms)
            dock.mapAgain();
    }

    ASSERT_EQ (dock.getWorkAreaHeight(), workAreaHeight) << "the window manager did not leave the dock out of the work area";

    for (const auto& [storedHeight, fits] : { std::pair { 900, false }, std::pair { 700, true } })
    {
        SCOPED_TRACE (testing::Message() << "stored height " << storedHeight);
        ASSERT_TRUE (getDataFolder().createDirectory().wasOk());
        ASSERT_TRUE (getLastRunFile().replaceWithText (lastRunDocument ("1500", juce::String (storedHeight))));

        auto [app, window] = launchAndWaitForWindow();
        ASSERT_NE (window, 0u);

        std::optional<XSession::Geometry> geometry;
        const auto settled = waitWhileNudging (window, resizeTimeout, [&]
                                               {
                                                   geometry = session->getGeometry (window);

                                                   if (! geometry.has_value())
                                                       return false;

                                                   const auto top = geometry->y - geometry->frameTop;
                                                   const auto clear = top >= 0 && top + geometry->outerHeight() <= workAreaHeight;
                                                   const auto tall = fits ? geometry->height == storedHeight + menuBarHeight
                                                                          : geometry->outerHeight() == workAreaHeight;
                                                   return clear && tall && geometry->width == 1500; });

        ASSERT_TRUE (geometry.has_value());
        EXPECT_TRUE (settled) << "at " << geometry->x << ", " << geometry->y << ", " << geometry->width << " by " << geometry->height
                              << " in a frame of " << geometry->outerWidth() << " by " << geometry->outerHeight();

        closeAndExpectCleanExit (*app, window);
        expectSavedSize (geometry->width, geometry->height - menuBarHeight);
    }
}

// A window manager may let the window be made smaller than its limits; the
// next start makes it as large as they are, and the views come back with the
// zoom and pan they had.
TEST_F (ApplicationEndToEnd, AWindowRestoredBelowItsLimitsGivesTheViewsTheirSavedZoomAndPan)
{
    for (const auto height : { 236, 461 })
    {
        SCOPED_TRACE (testing::Message() << "stored height " << height);
        ASSERT_TRUE (getDataFolder().createDirectory().wasOk());

        juce::String document;
        document << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
                 << "<VDL version=\"1\" appVersion=\"1.0.308.1\">\n"
                 << "  <MainWindow version=\"1\">\n"
                 << "    <MainComponent version=\"1\" width=\"875\" height=\"" << height << "\">\n"
                 << "      <RiggingComponent version=\"1\">\n"
                 << "        <LineArrayComponent version=\"2\" pixelsPerInch=\"2\" userOffset=\"0, -30\"/>\n"
                 << "        <LineArrayComponent version=\"2\" pixelsPerInch=\"10\" userOffset=\"5, 5\"/>\n"
                 << "      </RiggingComponent>\n"
                 << "    </MainComponent>\n"
                 << "  </MainWindow>\n"
                 << "</VDL>\n";
        ASSERT_TRUE (getLastRunFile().replaceWithText (document));

        auto [app, window] = launchAndWaitForWindow();
        ASSERT_NE (window, 0u);
        ASSERT_TRUE (waitWhileNudging (window, resizeTimeout, [&]
                                       { const auto g = session->getGeometry (window);
                                         return g.has_value() && g->height == minimumHeight; }));

        closeAndExpectCleanExit (*app, window);

        auto component = readLastRun();
        ASSERT_NE (component, nullptr);
        const auto* panel = component->getChildByName ("RiggingComponent");
        ASSERT_NE (panel, nullptr);
        const auto* grid = panel->getChildByName ("LineArrayComponent");
        ASSERT_NE (grid, nullptr);
        const auto* closeUp = grid->getNextElementWithTagName ("LineArrayComponent");
        ASSERT_NE (closeUp, nullptr);

        EXPECT_EQ (grid->getStringAttribute ("pixelsPerInch"), "2");
        EXPECT_EQ (grid->getStringAttribute ("userOffset"), "0, -30");
        EXPECT_EQ (closeUp->getStringAttribute ("pixelsPerInch"), "10");
        EXPECT_EQ (closeUp->getStringAttribute ("userOffset"), "5, 5");
    }
}

// The grid view at 3.5 pixels an inch, panned down by 300 pixels, in a
// window made smaller: the view shows the same height of the world, a drag of
// one pixel moves it by one pixel, and what is saved is what it shows.
TEST_F (ApplicationEndToEnd, AfterAResizeADragMovesTheGridViewByTheDragAndQuittingKeepsWhatItShows)
{
    ASSERT_TRUE (getDataFolder().createDirectory().wasOk());

    constexpr int width = 1500, height = 896, newHeight = 856;
    juce::String document;
    document << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
             << "<VDL version=\"1\" appVersion=\"1.0.308.1\">\n"
             << "  <MainWindow version=\"1\">\n"
             << "    <MainComponent version=\"1\" width=\"" << width << "\" height=\"" << height << "\">\n"
             << "      <RiggingComponent version=\"1\">\n"
             << "        <LineArrayComponent version=\"2\" pixelsPerInch=\"3.5\" userOffset=\"0, -300\"/>\n"
             << "      </RiggingComponent>\n"
             << "    </MainComponent>\n"
             << "  </MainWindow>\n"
             << "</VDL>\n";
    ASSERT_TRUE (getLastRunFile().replaceWithText (document));

    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, width, height + menuBarHeight, resizeTimeout).has_value());
    ASSERT_TRUE (resize (window, 1400, newHeight + menuBarHeight).has_value());

    // The grid view lies from 5 to 235 pixels above the content's bottom.
    const auto gridX = 470 + (1400 - 480) / 2;
    const auto gridY = menuBarHeight + 5 + (newHeight - 235) / 2;
    ASSERT_TRUE (session->dragWith (window, 3, gridX, gridY, gridX + 1, gridY + 1));

    closeAndExpectCleanExit (*app, window);

    auto component = readLastRun();
    ASSERT_NE (component, nullptr);
    const auto* panel = component->getChildByName ("RiggingComponent");
    ASSERT_NE (panel, nullptr);
    const auto* grid = panel->getChildByName ("LineArrayComponent");
    ASSERT_NE (grid, nullptr);

    // The same top at the zoom that fits the height of the world shown
    // before into the view's new height, to the nearest pixel of pan, then
    // one pixel up.
    const auto zoom = (float) grid->getDoubleAttribute ("pixelsPerInch");
    EXPECT_NEAR (zoom, 3.5f * (float) (newHeight - 235) / (float) (height - 235), 1.0e-4f);

    const auto top = -300.0f / 3.5f + 15.0f;
    const auto expectedY = juce::roundToInt ((top - 15.0f) * zoom) + 1;
    EXPECT_EQ (grid->getStringAttribute ("userOffset"), "-1, " + juce::String (expectedY));
}

// The menus are driven by a click on the menu's name and the arrow keys, so
// that the position of every item is part of what is checked: File's first
// item saves, the second loads, the one after the separator quits.
TEST_F (ApplicationEndToEnd, QuitFromTheFileMenuSavesTheStateAndClosesTheLog)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (resize (window, 1000, 700 + menuBarHeight).has_value());

    quitFromMenuAndExpectCleanExit (*app, window);

    expectSavedSize (1000, 700);
    EXPECT_EQ (lastNonEmptyLine (getLogFile()), closingLine);
}

// The project's array and mode are changed in the file itself, so that the
// load has to bring back a state that the window did not have before.
TEST_F (ApplicationEndToEnd, SavedProjectHoldsTheLastRunDocumentAndLoadingBringsItBack)
{
    const auto projects = root.getChildFile ("projects");
    ASSERT_TRUE (projects.createDirectory().wasOk());
    const auto project = projects.getChildFile ("Main Stage.vdl");
    juce::String saved;

    {
        auto [app, window] = launchAndWaitForWindow();
        ASSERT_NE (window, 0u);
        ASSERT_TRUE (resize (window, 1000, 700 + menuBarHeight).has_value());

        chooseMenuItem (window, fileMenuX, 1);
        const auto dialog = waitForDialog (*app, window, "Save Project File");
        ASSERT_TRUE (dialog.has_value()) << "no save dialog";
        chooseFileInBrowser (*dialog, project);

        ASSERT_TRUE (waitWhileNudging (window, startTimeout, [&]
                                       { return project.existsAsFile(); }));
        ASSERT_TRUE (waitForDialogToGo (*app, window, "Save Project File"));

        closeAndExpectCleanExit (*app, window);

        saved = project.loadFileAsString();
        EXPECT_EQ (saved, getLastRunFile().loadFileAsString());
    }

    // Another array and mode in the project; a size of its own; both views
    // zoomed and panned in that mode.
    auto changed = withAttribute (saved, "LineArray", "modules", "5");
    changed = withAttribute (changed, "LineArray", "type", "2");
    changed = withAttribute (changed, "MainComponent", "width", "1100");

    const std::pair<const char*, const char*> viewState[] = {
        { "pixelsPerInch", "3.25" },
        { "frontBack_PPI", "3.25" },
        { "userOffset", "40, -30" },
        { "frontBack_userOffset", "40, -30" },
    };

    for (const auto& [name, value] : viewState)
        changed = withAttribute (changed, "LineArrayComponent", name, value);

    ASSERT_TRUE (project.replaceWithText (changed));

    {
        auto [app, window] = launchAndWaitForWindow();
        ASSERT_NE (window, 0u);
        ASSERT_TRUE (session->waitForSize (window, 1000, 700 + menuBarHeight, resizeTimeout).has_value());
        ASSERT_TRUE (resize (window, 1200, 800 + menuBarHeight).has_value());

        chooseMenuItem (window, fileMenuX, 2);
        const auto dialog = waitForDialog (*app, window, "Load Project File");
        ASSERT_TRUE (dialog.has_value()) << "no load dialog";
        chooseFileInBrowser (*dialog, project);

        EXPECT_TRUE (waitWhileNudging (window, resizeTimeout, [&]
                                       { const auto g = session->getGeometry (window);
                                         return g.has_value() && g->width == 1100 && g->height == 700 + menuBarHeight; }));

        closeAndExpectCleanExit (*app, window);
    }

    auto component = readLastRun();
    ASSERT_NE (component, nullptr);
    EXPECT_EQ (component->getStringAttribute ("width"), "1100");
    EXPECT_EQ (component->getStringAttribute ("height"), "700");
    auto* lineArray = getLineArray (*component);
    ASSERT_NE (lineArray, nullptr);
    EXPECT_EQ (lineArray->getStringAttribute ("modules"), "5");
    EXPECT_EQ (lineArray->getStringAttribute ("type"), "2");

    const auto* panel = component->getChildByName ("RiggingComponent");
    ASSERT_NE (panel, nullptr);
    int views = 0;

    for (const auto* view : panel->getChildWithTagNameIterator ("LineArrayComponent"))
    {
        ++views;

        for (const auto& [name, value] : viewState)
            EXPECT_EQ (view->getStringAttribute (name), value) << "view " << views << ", " << name;
    }

    EXPECT_EQ (views, 2);
}

TEST_F (ApplicationEndToEnd, UnusableProjectFilesCancelledDialogsAndARefusedOverwriteChangeNothing)
{
    ASSERT_TRUE (getDataFolder().createDirectory().wasOk());
    const auto garbage = getDataFolder().getChildFile ("Garbage.vdl");
    const auto foreign = getDataFolder().getChildFile ("Foreign.vdl");
    ASSERT_TRUE (garbage.replaceWithText ("\x01\x7f<<VDL width=\"1300\" >>> not XML"));
    ASSERT_TRUE (foreign.replaceWithText ("<?xml version=\"1.0\"?>\n<Project><MainWindow version=\"1\">"
                                          "<MainComponent version=\"1\" width=\"1300\" height=\"900\"/></MainWindow></Project>\n"));

    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (resize (window, 1000, 700 + menuBarHeight).has_value());

    for (const auto& file : { garbage, foreign })
    {
        chooseMenuItem (window, fileMenuX, 2);
        const auto dialog = waitForDialog (*app, window, "Load Project File");
        ASSERT_TRUE (dialog.has_value());
        chooseFileInBrowser (*dialog, file);
        ASSERT_TRUE (waitForDialogToGo (*app, window, "Load Project File"));

        // No message, no change of size.
        std::this_thread::sleep_for (500ms);
        session->movePointerWithin (window);
        std::this_thread::sleep_for (500ms);
        EXPECT_EQ (session->getWindowsOf (app->getPid()).size(), 1u);
        const auto geometry = session->getGeometry (window);
        ASSERT_TRUE (geometry.has_value());
        EXPECT_EQ (geometry->width, 1000);
        EXPECT_EQ (geometry->height, 700 + menuBarHeight);
    }

    // Cancelled with the browser's "Cancel": nothing written, nothing read.
    for (const auto& [position, title] : { std::pair { 1, "Save Project File" }, std::pair { 2, "Load Project File" } })
    {
        chooseMenuItem (window, fileMenuX, position);
        const auto dialog = waitForDialog (*app, window, title);
        ASSERT_TRUE (dialog.has_value());

        const auto geometry = session->getGeometry (*dialog);
        ASSERT_TRUE (geometry.has_value());
        ASSERT_TRUE (session->clickAt (*dialog, geometry->width - 145, geometry->height - 24));
        ASSERT_TRUE (waitForDialogToGo (*app, window, title));
    }

    // Saving over an existing project asks first; answering no writes
    // nothing and goes back to the browser.
    {
        const auto before = garbage.loadFileAsString();
        chooseMenuItem (window, fileMenuX, 1);
        const auto dialog = waitForDialog (*app, window, "Save Project File");
        ASSERT_TRUE (dialog.has_value());
        chooseFileInBrowser (*dialog, garbage);

        const auto question = waitForDialog (*app, window, "File already exists");
        ASSERT_TRUE (question.has_value()) << "not asked before overwriting";
        const auto questionGeometry = session->getGeometry (*question);
        ASSERT_TRUE (questionGeometry.has_value());
        ASSERT_TRUE (session->clickAt (*question, questionGeometry->width / 2, 30));
        ASSERT_TRUE (session->pressKeys ({ "Escape" }));
        ASSERT_TRUE (waitForDialogToGo (*app, window, "File already exists"));
        EXPECT_EQ (garbage.loadFileAsString(), before);

        const auto geometry = session->getGeometry (*dialog);
        ASSERT_TRUE (geometry.has_value());
        ASSERT_TRUE (session->clickAt (*dialog, geometry->width - 145, geometry->height - 24));
        ASSERT_TRUE (waitForDialogToGo (*app, window, "Save Project File"));
        EXPECT_EQ (garbage.loadFileAsString(), before);
    }

    juce::Array<juce::File> files;
    getDataFolder().findChildFiles (files, juce::File::findFiles, false);
    EXPECT_EQ (files.size(), 2) << "the dialogs wrote something";

    closeAndExpectCleanExit (*app, window);
    expectSavedSize (1000, 700);
}

TEST_F (ApplicationEndToEnd, AboutDialogAndLicencesDialogOpenAndCloseEachOnTheirOwn)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    chooseMenuItem (window, helpMenuX, 1);
    const auto about = waitForDialog (*app, window, "About");
    ASSERT_TRUE (about.has_value()) << "no About dialog";

    // The framework draws the dialog's title bar and border itself, inside
    // the X window: the content is 400 by 275 below the title bar.
    const auto geometry = session->getGeometry (*about);
    ASSERT_TRUE (geometry.has_value());
    const auto border = (geometry->width - 400) / 2;
    const auto titleBar = geometry->height - 275 - 2 * border;
    EXPECT_GE (border, 0);
    EXPECT_LE (border, 4);
    EXPECT_GT (titleBar, 10);
    EXPECT_LT (titleBar, 40);

    const auto contentX = border, contentY = border + titleBar;

    // Escape leaves it open.
    ASSERT_TRUE (session->clickAt (*about, contentX + 20, contentY + 140));
    ASSERT_TRUE (session->pressKeys ({ "Escape" }));
    std::this_thread::sleep_for (700ms);
    session->movePointerWithin (window);
    std::this_thread::sleep_for (300ms);
    EXPECT_TRUE (session->findWindowOf (app->getPid(), "About").has_value());

    // "Licenses" (160, 169, 80, 20) opens the second dialog above.
    ASSERT_TRUE (session->clickAt (*about, contentX + 200, contentY + 179));
    ASSERT_TRUE (waitWhileNudging (window, startTimeout, [&]
                                   { return session->findWindowsOf (app->getPid(), "About").size() == 2; }));

    const auto dialogs = session->findWindowsOf (app->getPid(), "About");
    ASSERT_EQ (dialogs.size(), 2u);
    const auto licences = dialogs[0] == *about ? dialogs[1] : dialogs[0];

    // The panel is (20, 60, 360, 170): both headers 20 high at its top, the
    // last section's text open below them. The framework's concertina panel
    // opens a section on a double click of its header (a drag resizes it);
    // double-clicking the first header's name opens its text, which pushes
    // the second header down to the panel's bottom.
    // A new window is painted a moment after it is shown.
    ASSERT_TRUE (waitWhileNudging (window, resizeTimeout, [&]
                                   { return session->getPixel (licences, contentX + 100, contentY + 90) == std::optional<unsigned long> (0x555555u); }))
        << "the second header is not below the first";

    ASSERT_TRUE (session->clickAt (licences, contentX + 60, contentY + 70, 2));
    EXPECT_TRUE (waitWhileNudging (window, resizeTimeout, [&]
                                   { return session->getPixel (licences, contentX + 100, contentY + 220) == std::optional<unsigned long> (0x555555u) && session->getPixel (licences, contentX + 100, contentY + 90) != std::optional<unsigned long> (0x555555u); }));

    // The licences dialog's "Close" (170, 245, 60, 20) closes only it.
    ASSERT_TRUE (session->clickAt (licences, contentX + 200, contentY + 255));
    ASSERT_TRUE (waitWhileNudging (window, startTimeout, [&]
                                   { return session->findWindowsOf (app->getPid(), "About").size() == 1; }));
    EXPECT_EQ (session->findWindowOf (app->getPid(), "About"), about);

    // The About dialog's "Close" (170, 236, 60, 20).
    ASSERT_TRUE (session->clickAt (*about, contentX + 200, contentY + 246));
    ASSERT_TRUE (waitForDialogToGo (*app, window, "About"));

    closeAndExpectCleanExit (*app, window);
}

// The About dialog as it must look, painted in this process by the
// program's own component; here there is no running application to give it
// its name, so the test gives it the name the running one must show.
class AboutDialogOnTheScreen : public WithFrameworkOnTheSession<ApplicationEndToEnd>
{
protected:
    /** The content of the dialog over its background, with that name. */
    static juce::Image paintAbout (const juce::String& name)
    {
        ComponentAbout about;
        auto* nameLabel = dynamic_cast<juce::Label*> (about.getChildComponent (1));

        if (nameLabel == nullptr)
            return {};

        nameLabel->setText (name, juce::dontSendNotification);

        juce::Image image (juce::Image::RGB, about.getWidth(), about.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        g.drawImageAt (about.createComponentSnapshot (about.getLocalBounds(), true, 1.0f), 0, 0);
        return image;
    }

    /** Pixels of a row of the screen's content that differ clearly from the
        reference's. */
    static int countUnlike (const XSession::Image& screen, const juce::Image& reference, juce::Rectangle<int> row)
    {
        int count = 0;

        for (int y = row.getY(); y < row.getBottom(); ++y)
            for (int x = row.getX(); x < row.getRight(); ++x)
            {
                const auto a = juce::Colour (static_cast<juce::uint32> (0xff000000u | screen.getPixel (x, y)));
                const auto b = reference.getPixelAt (x, y);

                if (std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) }) > 48)
                    ++count;
            }

        return count;
    }
};

TEST_F (AboutDialogOnTheScreen, ShowsTheApplicationsNameAndTheFixedVersion)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    chooseMenuItem (window, helpMenuX, 1);
    const auto about = waitForDialog (*app, window, "About");
    ASSERT_TRUE (about.has_value()) << "no About dialog";

    // Below the title bar that the framework draws inside the window.
    const auto geometry = session->getGeometry (*about);
    ASSERT_TRUE (geometry.has_value());
    const auto border = (geometry->width - 400) / 2;
    const auto contentY = geometry->height - 275 - border;

    const auto expected = paintAbout (applicationName);
    ASSERT_TRUE (expected.isValid());

    // The rows of the name (0, 105, 400, 30) and of the version (0, 142, 400, 20).
    const juce::Rectangle<int> nameRow (0, 105, 400, 30), versionRow (0, 142, 400, 20);
    std::optional<XSession::Image> screen;

    const auto shown = waitWhileNudging (window, resizeTimeout, [&]
                                         {
                                             screen = session->grabImage (*about, border, contentY, 400, 275);
                                             return screen.has_value() && countUnlike (*screen, expected, nameRow) == 0 && countUnlike (*screen, expected, versionRow) == 0; });
    ASSERT_TRUE (screen.has_value());
    EXPECT_TRUE (shown) << countUnlike (*screen, expected, nameRow) << " pixels of the name and " << countUnlike (*screen, expected, versionRow)
                        << " of the version unlike \"" << applicationName << "\", \"Version: 1.0.308.1\"";

    // The comparison tells the name from none and from another.
    for (const auto* other : { "", "KT460V Rigging Calculator 2", "KT460V Rigging Calculater" })
        EXPECT_GT (countUnlike (*screen, paintAbout (other), nameRow), 20) << "\"" << other << "\" would pass for the name";

    ASSERT_TRUE (session->clickAt (*about, border + 200, contentY + 246));
    ASSERT_TRUE (waitForDialogToGo (*app, window, "About"));
    closeAndExpectCleanExit (*app, window);
}

TEST_F (NativeFileDialog, OpensInTheDataFolderAndADialogThatDiesIsCancelled)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    const auto dataFolder = getDataFolder().getFullPathName() + "/";

    // Save: the folder by its absolute path, so zenity opens in it with no
    // file name proposed.
    const auto saved = root.getChildFile ("native.vdl");
    answerWith (saved, false);
    chooseMenuItem (window, fileMenuX, 1);

    const auto saveArguments = waitForArguments (window);
    EXPECT_TRUE (saveArguments.contains ("--title=Save Project File")) << saveArguments.joinIntoString (" ");
    EXPECT_TRUE (saveArguments.contains ("--save"));
    EXPECT_TRUE (saveArguments.contains ("--confirm-overwrite"));
    EXPECT_TRUE (saveArguments.contains ("--file-filter=*.vdl | *.[vV][dD][lL]"));
    EXPECT_TRUE (saveArguments.contains ("--filename=" + dataFolder));
    ASSERT_TRUE (waitWhileNudging (window, startTimeout, [&]
                                   { return saved.existsAsFile(); }));

    // A project of another size, chosen in a dialog that then crashes:
    // nothing is loaded.
    const auto project = root.getChildFile ("other.vdl");
    ASSERT_TRUE (project.replaceWithText (withAttribute (saved.loadFileAsString(), "MainComponent", "width", "1100")));

    answerWith (project, true);
    chooseMenuItem (window, fileMenuX, 2);

    const auto loadArguments = waitForArguments (window);
    EXPECT_TRUE (loadArguments.contains ("--title=Load Project File")) << loadArguments.joinIntoString (" ");
    EXPECT_FALSE (loadArguments.contains ("--save"));
    EXPECT_TRUE (loadArguments.contains ("--filename=" + dataFolder));

    std::this_thread::sleep_for (1s);
    session->movePointerWithin (window);
    std::this_thread::sleep_for (500ms);
    auto geometry = session->getGeometry (window);
    ASSERT_TRUE (geometry.has_value());
    EXPECT_EQ (geometry->width, defaultWidth) << "a dialog that died was taken as a choice";

    // The same choice from a dialog that ends normally is loaded.
    answerWith (project, false);
    chooseMenuItem (window, fileMenuX, 2);
    EXPECT_TRUE (waitWhileNudging (window, resizeTimeout, [&]
                                   { const auto g = session->getGeometry (window);
                                     return g.has_value() && g->width == 1100; }));

    closeAndExpectCleanExit (*app, window);
    expectSavedSize (1100, defaultHeight);
}

// Saved as "Main Stage", the project is "Main Stage.vdl", a file that the
// load dialog shows. The dialog asked about the name as typed only, so the
// program asks before the final name is replaced.
TEST_F (NativeFileDialog, ANameWithoutAnExtensionIsSavedAsAProjectAndReplacingItIsAskedFirst)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    const auto projects = root.getChildFile ("projects");
    ASSERT_TRUE (projects.createDirectory().wasOk());
    const auto typed = projects.getChildFile ("Main Stage");
    const auto project = projects.getChildFile ("Main Stage.vdl");

    answerWith (typed, false);
    chooseMenuItem (window, fileMenuX, 1);
    ASSERT_TRUE (waitWhileNudging (window, startTimeout, [&]
                                   { return project.existsAsFile(); }))
        << "not saved as " << project.getFullPathName();
    EXPECT_FALSE (typed.exists());

    // Saved again under the same name: asked, and "Cancel" (Escape) writes
    // nothing; "Overwrite" (Return) replaces it.
    const juce::String older ("<VDL version=\"1\"/>\n");
    ASSERT_TRUE (project.replaceWithText (older, false, false, "\n"));

    for (const auto& [key, replaced] : { std::pair { "Escape", false }, std::pair { "Return", true } })
    {
        chooseMenuItem (window, fileMenuX, 1);
        const auto question = waitForDialog (*app, window, "File already exists");
        ASSERT_TRUE (question.has_value()) << "not asked before " << project.getFullPathName() << " was replaced";
        EXPECT_EQ (project.loadFileAsString(), older);

        std::this_thread::sleep_for (500ms);
        ASSERT_TRUE (session->pressKeys ({ key }));
        ASSERT_TRUE (waitForDialogToGo (*app, window, "File already exists"));

        if (replaced)
            EXPECT_TRUE (waitWhileNudging (window, startTimeout, [&]
                                           { return project.loadFileAsString() != older; }));
        else
            EXPECT_EQ (project.loadFileAsString(), older);
    }

    EXPECT_FALSE (typed.exists());
    juce::Array<juce::File> files;
    projects.findChildFiles (files, juce::File::findFilesAndDirectories, false);
    EXPECT_EQ (files.size(), 1);

    closeAndExpectCleanExit (*app, window);
    EXPECT_EQ (project.loadFileAsString(), getLastRunFile().loadFileAsString());
}

TEST_F (NativeFileDialog, LoadingAProjectLargerThanTheScreenKeepsTheProgramRunningAndTheWindowOnTheScreen)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    const auto project = root.getChildFile ("huge.vdl");
    ASSERT_TRUE (project.replaceWithText (lastRunDocument ("32767", "32767")));
    answerWith (project, false);
    chooseMenuItem (window, fileMenuX, 2);

    std::optional<XSession::Geometry> geometry;
    EXPECT_TRUE (waitWhileNudging (window, resizeTimeout, [&]
                                   { geometry = session->getGeometry (window);
                                     return geometry.has_value() && isWhollyOnScreen (*session, *geometry)
                                            && geometry->outerWidth() == session->getScreenWidth()
                                            && geometry->outerHeight() == session->getScreenHeight(); }));
    ASSERT_TRUE (app->isRunning()) << "loading the project ended the program";
    ASSERT_TRUE (geometry.has_value());

    closeAndExpectCleanExit (*app, window);
    expectSavedSize (geometry->width, geometry->height - menuBarHeight);
}

} // namespace
