// Project names and files that are not regular files, met as a user meets
// them: through the running program's menus and dialogs.

#include "tests/support/ApplicationEndToEnd.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

namespace
{
using namespace EndToEnd;
using namespace std::chrono_literals;

bool makeFifo (const juce::File& file)
{
    return mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

bool isFifo (const juce::File& file)
{
    struct stat status = {};
    return lstat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISFIFO (status.st_mode);
}

// On a KDE desktop (or wherever kdialog is found and zenity is not) the
// framework runs kdialog itself, with the patterns that the program gives it.
class KdeFileDialog : public StandInFileDialog
{
protected:
    void SetUp() override
    {
        ApplicationEndToEnd::SetUp();

        if (! HasFatalFailure())
            installStandIn ("kdialog");
    }

    juce::StringArray chooseWith (XSession::WindowId window, int menuItem, const juce::File& answer)
    {
        answerWith (answer, false);
        chooseMenuItem (window, fileMenuX, menuItem);
        return waitForArguments (window);
    }
};

TEST_F (KdeFileDialog, KdialogIsGivenThePatternInAnyLetterCaseAndNamesAreSavedWhereItListsThem)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    const auto projects = root.getChildFile ("projects");
    ASSERT_TRUE (projects.createDirectory().wasOk());

    const auto saveArguments = chooseWith (window, 1, projects.getChildFile ("Main.Stage"));
    EXPECT_TRUE (saveArguments.contains ("--getsavefilename")) << saveArguments.joinIntoString (" ");
    EXPECT_TRUE (saveArguments.contains ("(*.vdl *.[vV][dD][lL])")) << saveArguments.joinIntoString (" ");
    ASSERT_TRUE (waitWhileNudging (window, startTimeout, [&]
                                   { return projects.getChildFile ("Main.Stage.vdl").existsAsFile(); }));

    // A project in capitals, as another program or an older save may have
    // named it, loads.
    const auto upper = projects.getChildFile ("UPPER.VDL");
    ASSERT_TRUE (upper.replaceWithText (lastRunDocument ("1100", "600")));
    const auto loadArguments = chooseWith (window, 2, upper);
    EXPECT_TRUE (loadArguments.contains ("--getopenfilename")) << loadArguments.joinIntoString (" ");
    EXPECT_TRUE (loadArguments.contains ("(*.vdl *.[vV][dD][lL])")) << loadArguments.joinIntoString (" ");
    EXPECT_TRUE (waitWhileNudging (window, resizeTimeout, [&]
                                   { const auto g = session->getGeometry (window);
                                     return g.has_value() && g->width == 1100; }));

    closeAndExpectCleanExit (*app, window);
    expectSavedSize (1100, 600);
}

// A FIFO where "LastRun.xml" belongs: the program starts with its defaults,
// shows its window, and at the close puts the state in the FIFO's place.
TEST_F (ApplicationEndToEnd, AFifoInPlaceOfLastRunStartsWithTheDefaultsAndIsReplacedAtTheClose)
{
    ASSERT_TRUE (getDataFolder().createDirectory().wasOk());
    ASSERT_TRUE (makeFifo (getLastRunFile()));

    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u) << "no window with a FIFO for LastRun.xml";
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    closeAndExpectCleanExit (*app, window);

    EXPECT_FALSE (isFifo (getLastRunFile()));
    expectSavedSize (defaultWidth, defaultHeight);
    EXPECT_EQ (lastNonEmptyLine (getLogFile()), closingLine);
}

// The framework's own browser lists a FIFO as a file. Chosen there, it
// loads nothing, and the program goes on: the next dialog opens, and the
// close button closes the program with its state saved.
TEST_F (ApplicationEndToEnd, AFifoChosenInTheFrameworksBrowserLoadsNothingAndTheProgramGoesOn)
{
    ASSERT_TRUE (getDataFolder().createDirectory().wasOk());
    const auto fifo = getDataFolder().getChildFile ("fifo.vdl");
    ASSERT_TRUE (makeFifo (fifo));

    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (resize (window, 1000, 700 + menuBarHeight).has_value());

    chooseMenuItem (window, fileMenuX, 2);
    const auto dialog = waitForDialog (*app, window, "Load Project File");
    ASSERT_TRUE (dialog.has_value());
    chooseFileInBrowser (*dialog, fifo);
    ASSERT_TRUE (waitForDialogToGo (*app, window, "Load Project File"));

    chooseMenuItem (window, fileMenuX, 2);
    const auto next = waitForDialog (*app, window, "Load Project File");
    ASSERT_TRUE (next.has_value()) << "the program stopped after the FIFO was chosen";
    const auto geometry = session->getGeometry (*next);
    ASSERT_TRUE (geometry.has_value());
    ASSERT_TRUE (session->clickAt (*next, geometry->width - 145, geometry->height - 24));
    ASSERT_TRUE (waitForDialogToGo (*app, window, "Load Project File"));

    closeAndExpectCleanExit (*app, window);
    expectSavedSize (1000, 700);
    EXPECT_TRUE (isFifo (fifo));
}

// Loading a FIFO (or a socket, or a device) that the dialog offered: nothing
// is loaded, and the program goes on at once: its menus open, a real project
// loads after it, and the close button closes it.
TEST_F (NativeFileDialog, LoadingAFifoChangesNothingAndTheProgramGoesOn)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    ASSERT_TRUE (getDataFolder().isDirectory());
    const auto fifo = getDataFolder().getChildFile ("fifo.vdl");
    ASSERT_TRUE (makeFifo (fifo));

    for (const auto& file : { fifo, juce::File ("/dev/zero") })
    {
        answerWith (file, false);
        chooseMenuItem (window, fileMenuX, 2);
        ASSERT_TRUE (waitForArguments (window).contains ("--title=Load Project File"));
    }

    const auto project = root.getChildFile ("other.vdl");
    ASSERT_TRUE (project.replaceWithText (lastRunDocument ("1100", "600")));
    answerWith (project, false);
    chooseMenuItem (window, fileMenuX, 2);
    EXPECT_TRUE (waitWhileNudging (window, resizeTimeout, [&]
                                   { const auto g = session->getGeometry (window);
                                     return g.has_value() && g->width == 1100; }))
        << "the project after the FIFO was not loaded";

    closeAndExpectCleanExit (*app, window);
    expectSavedSize (1100, 600);
    EXPECT_TRUE (isFifo (fifo)) << "the FIFO was touched";
}

// Names with another extension are saved with ".vdl" added, so that loading
// lists them; a name in any letter case of ".vdl" stays as it is; a name
// that would give a hidden file is refused with a message, and nothing is
// written.
TEST_F (NativeFileDialog, EveryNameIsSavedWhereLoadingListsItAndAHiddenOneIsRefused)
{
    auto [app, window] = launchAndWaitForWindow();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (session->waitForSize (window, defaultWidth, defaultWindowHeight, resizeTimeout).has_value());

    const auto projects = root.getChildFile ("projects");
    ASSERT_TRUE (projects.createDirectory().wasOk());

    const std::pair<const char*, const char*> names[] = {
        { "Main.Stage", "Main.Stage.vdl" },
        { "Show.vdl.bak", "Show.vdl.bak.vdl" },
        { "Upper.VDL", "Upper.VDL" },
    };

    for (const auto& [typed, saved] : names)
    {
        answerWith (projects.getChildFile (typed), false);
        chooseMenuItem (window, fileMenuX, 1);
        EXPECT_TRUE (waitWhileNudging (window, startTimeout, [&]
                                       { return projects.getChildFile (saved).existsAsFile(); }))
            << typed << " was not saved as " << saved;
    }

    for (const auto* hidden : { ".vdl", ".VDL" })
    {
        answerWith (projects.getChildFile (hidden), false);
        chooseMenuItem (window, fileMenuX, 1);

        const auto message = waitForDialog (*app, window, "Project not saved");
        ASSERT_TRUE (message.has_value()) << hidden << " was not refused";
        std::this_thread::sleep_for (500ms);
        ASSERT_TRUE (session->pressKeys ({ "Return" }));
        ASSERT_TRUE (waitForDialogToGo (*app, window, "Project not saved"));
    }

    juce::Array<juce::File> files;
    projects.findChildFiles (files, juce::File::findFilesAndDirectories, false, "*");
    juce::StringArray written;

    for (const auto& f : files)
        written.add (f.getFileName());

    written.sort (false);
    EXPECT_EQ (written, juce::StringArray ({ "Main.Stage.vdl", "Show.vdl.bak.vdl", "Upper.VDL" }));

    closeAndExpectCleanExit (*app, window);
}
} // namespace
