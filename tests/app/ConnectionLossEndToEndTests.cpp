// The X server goes away under the running application, as when it crashes
// or the desktop session ends: every connection to it breaks, and Xlib ends
// the program. What the user had is kept all the same.

#include "tests/support/ApplicationEndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace EndToEnd;
using namespace std::chrono_literals;

const juce::String lostLine ("Lost the connection to the X server; saving the state before closing down");
const juce::String savedLine ("...Saved the state to \"LastRun.xml\" after losing the X connection");

TEST_F (ApplicationEndToEnd, ALostXServerEndsTheProgramWithItsStateSavedAndTheLogSayingSo)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);

    ASSERT_TRUE (resize (window, 1200, 800 + menuBarHeight).has_value());

    // The server has framed the window at its new size; the application
    // hears of it as an event of its own, handled a moment later, and only
    // a handled one is in the state that is saved. The menu bar, one colour
    // along a row right of its menus, reaches the new right edge once it is:
    // until then the row ends in what the grown window uncovered.
    const auto menuBarRowIsOneColour = [&]
    {
        const auto row = session->grabImage (window, 200, menuBarHeight / 2, 1200 - 200, 1);
        return row.has_value() && std::all_of (row->pixels.begin(), row->pixels.end(), [&] (unsigned long p)
                                               { return p == row->pixels.front(); });
    };

    ASSERT_TRUE (waitWhileNudging (window, resizeTimeout, menuBarRowIsOneColour)) << "the application did not take the new size";

    session->killServer();

    const auto status = app->waitForExit (exitTimeout);
    ASSERT_TRUE (status.has_value()) << "still running with its X server gone";

    // Xlib's exit status for a broken connection: not a crash.
    EXPECT_EQ (*status, 1);

    expectSavedSize (1200, 800);
    EXPECT_EQ (countLines (getLogFile(), lostLine), 1);
    EXPECT_EQ (lastNonEmptyLine (getLogFile()), savedLine);

    // Not an orderly shut-down.
    EXPECT_EQ (countLines (getLogFile(), closingLine), 0);
}
} // namespace
