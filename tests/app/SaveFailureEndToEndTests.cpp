// Saves that cannot be written, met as a user meets them: the built
// application under its own X server, the file chosen in the stand-in for
// zenity, and the alert that tells of the failure read back from the screen.
//
// The alert's text is not read off the screen: an alert with the text the
// user must see is made in this process by the framework, as the program
// makes its own, and the two pictures are compared.

#include "tests/support/ApplicationEndToEnd.h"

#include "app/FileCommands.h"
#include "app/VandrelApplication.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
using namespace EndToEnd;

constexpr auto alertTitle = "Project Not Saved";

/** A pixel differs when one of its channels is more than this far off; the
    screen and this process draw with the same software renderer, so any
    difference in the text is far larger. */
constexpr int differenceThreshold = 48;

int countPixelsUnlike (const XSession::Image& screen, const juce::Image& reference)
{
    int count = 0;

    for (int y = 0; y < std::min (screen.height, reference.getHeight()); ++y)
        for (int x = 0; x < std::min (screen.width, reference.getWidth()); ++x)
        {
            const auto a = juce::Colour (static_cast<juce::uint32> (0xff000000u | screen.getPixel (x, y)));
            const auto b = reference.getPixelAt (x, y);

            if (std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) }) > differenceThreshold)
                ++count;
        }

    return count;
}

class SaveFailure : public WithFrameworkOnTheSession<NativeFileDialog>
{
protected:
    /** The alert that the program must show for that file and reason. */
    static juce::Image paintAlert (const juce::File& file, const juce::String& reason)
    {
        std::unique_ptr<juce::AlertWindow> alert (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (alertTitle, FileCommands::describeSaveFailure (file, reason), "OK", {}, {}, juce::MessageBoxIconType::WarningIcon, 1, nullptr));
        return alert->createComponentSnapshot (alert->getLocalBounds(), true, 1.0f);
    }

    /** Saves through File, "Save Project..." into the file, expects the alert
        for that reason, and closes it with Return. */
    void saveAndExpectAlert (XSession::WindowId window, SpawnedProcess& app, const juce::File& file, const juce::String& reason, const juce::String& anotherReason)
    {
        answerWith (file, false);
        chooseMenuItem (window, fileMenuX, 1);

        const auto alert = waitForDialog (app, window, alertTitle);
        ASSERT_TRUE (alert.has_value()) << "no alert: the failed save passed for one that worked";

        const auto expected = paintAlert (file, reason);
        std::optional<XSession::Image> screen;
        int unlike = 0;

        // An alert is painted a moment after it is shown.
        const auto shown = waitWhileNudging (window, startTimeout, [&]
                                             {
                                                 screen = session->grabImage (*alert, 0, 0, expected.getWidth(), expected.getHeight());
                                                 unlike = screen.has_value() ? countPixelsUnlike (*screen, expected) : -1;
                                                 return unlike == 0; });

        EXPECT_TRUE (shown) << unlike << " pixels unlike the alert for " << file.getFullPathName() << ": " << reason;

        // The comparison tells one reason from another.
        if (screen.has_value())
        {
            const auto other = paintAlert (file, anotherReason);

            if (other.getBounds() == expected.getBounds())
            {
                EXPECT_GT (countPixelsUnlike (*screen, other), 20) << "the alert for another reason would pass for this one";
            }
        }

        ASSERT_TRUE (session->pressKeys ({ "Return" }));
        EXPECT_TRUE (waitForDialogToGo (app, window, alertTitle));
    }
};

// A folder that is a file: as root and as any other user the system refuses
// the write. Nothing is written anywhere.
TEST_F (SaveFailure, IntoAFolderThatIsAFileIsToldWithTheFileAndTheReason)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    const auto notAFolder = root.getChildFile ("plain.txt");
    ASSERT_TRUE (notAFolder.replaceWithText ("plain"));
    const auto target = notAFolder.getChildFile ("Main Stage.vdl");

    saveAndExpectAlert (window, *app, target, "Not a directory", "Is a directory");

    EXPECT_EQ (notAFolder.loadFileAsString(), "plain");
    EXPECT_TRUE (app->isRunning());

    // The program goes on as before: a save that can be written is.
    const auto good = root.getChildFile ("good.vdl");
    answerWith (good, false);
    chooseMenuItem (window, fileMenuX, 1);
    EXPECT_TRUE (waitWhileNudging (window, startTimeout, [&]
                                   { return good.existsAsFile(); }));

    closeAndExpectCleanExit (*app, window);
    EXPECT_EQ (good.loadFileAsString(), getLastRunFile().loadFileAsString());
}

// Started with a file size limit that the log stays below and a document
// does not: the program must neither die of the limit nor put part of the new
// document in place of the old one. "LastRun.xml", which cannot be written
// either, is told in the log.
TEST_F (SaveFailure, PastTheFileSizeLimitKeepsTheOldProjectAndTellsWhy)
{
    const auto project = root.getChildFile ("Main Stage.vdl");
    const juce::String oldProject ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<VDL version=\"1\" appVersion=\"1.0.308.1\"/>\n");
    ASSERT_TRUE (project.replaceWithText (oldProject, false, false, "\n"));

    auto [app, window] = launchAndWaitForWindow ({ "prlimit", "--fsize=1000:1000", "--" });
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    saveAndExpectAlert (window, *app, project, "File too large", "Not a directory");

    EXPECT_EQ (project.loadFileAsString(), oldProject);
    EXPECT_TRUE (app->isRunning());

    juce::Array<juce::File> leftOver;
    root.findChildFiles (leftOver, juce::File::findFiles, false, "*.vdl");
    EXPECT_EQ (leftOver.size(), 1) << "a partly written document was left beside the project";

    closeAndExpectCleanExit (*app, window);

    EXPECT_FALSE (getLastRunFile().exists());
    const auto lines = readLines (getLogFile());
    EXPECT_TRUE (lines.contains (VandrelApplication::describeLastRunFailure (getLastRunFile().getFullPathName(), "File too large")))
        << getLogFile().loadFileAsString();
    EXPECT_EQ (lastNonEmptyLine (getLogFile()), closingLine);
}

// A folder named "LastRun.xml" where the file belongs: the state of the run
// cannot be written, and the log says so with the reason.
TEST_F (ApplicationEndToEnd, LastRunThatCannotBeWrittenAtQuitIsLoggedWithTheReason)
{
    ASSERT_TRUE (getLastRunFile().getChildFile ("in the way").createDirectory().wasOk());

    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    closeAndExpectCleanExit (*app, window);

    EXPECT_TRUE (getLastRunFile().isDirectory());
    const auto lines = readLines (getLogFile());
    EXPECT_TRUE (lines.contains (VandrelApplication::describeLastRunFailure (getLastRunFile().getFullPathName(), "Is a directory")))
        << getLogFile().loadFileAsString();
    EXPECT_EQ (lastNonEmptyLine (getLogFile()), closingLine);
}
} // namespace
