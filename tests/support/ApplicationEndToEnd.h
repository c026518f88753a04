#pragma once

// What every end-to-end test needs: a private X session, a home folder of
// its own, the application started from outside and its saved document.

#include "tests/support/SpawnedProcess.h"
#include "tests/support/XSession.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#if ! defined(VDL_APP_EXECUTABLE) || ! defined(VDL_LSAN_SUPPRESSIONS)
#error "VDL_APP_EXECUTABLE and VDL_LSAN_SUPPRESSIONS must be set by the build"
#endif

namespace EndToEnd
{
using namespace std::chrono_literals;

inline const juce::String applicationName ("KT460V Rigging Calculator");
inline const juce::String fileVersion ("1.0.308.1");
inline const juce::String closingLine ("...Closing down logger on a clean exit");

inline constexpr int defaultWidth = 875;
// A first start: the window is 875 by 580, and the menu bar takes its height
// from the content.
inline constexpr int defaultWindowHeight = 580;
inline constexpr int defaultHeight = 556;
inline constexpr int minimumWidth = 875;
inline constexpr int minimumHeight = 510;

// The content is the window's client area less the menu bar above it: the
// default look and feel's menu-bar height.
inline constexpr int menuBarHeight = 24;

// Generous, for the sanitizer build on a busy machine; a healthy start or
// close takes a fraction of a second.
inline constexpr auto startTimeout = 30s;
inline constexpr auto exitTimeout = 30s;
inline constexpr auto resizeTimeout = 10s;

inline juce::String makeTemporaryFolder()
{
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    auto pattern = (base.getFullPathName() + "/kt460v-e2e-XXXXXX").toStdString();

    if (mkdtemp (pattern.data()) == nullptr)
        return {};

    return pattern;
}

inline juce::StringArray readLines (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    return lines;
}

inline juce::String lastNonEmptyLine (const juce::File& file)
{
    const auto lines = readLines (file);

    for (int i = lines.size(); --i >= 0;)
        if (lines[i].trim().isNotEmpty())
            return lines[i].trimEnd();

    return {};
}

inline int countLines (const juce::File& file, const juce::String& line)
{
    int count = 0;

    for (const auto& l : readLines (file))
        if (l.trimEnd() == line)
            ++count;

    return count;
}

inline juce::String lastRunDocument (const juce::String& width, const juce::String& height)
{
    juce::String document;
    document << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
             << "<VDL version=\"1\" appVersion=\"1.0.308.1\">\n"
             << "  <MainWindow version=\"1\">\n"
             << "    <MainComponent version=\"1\" width=\"" << width << "\" height=\"" << height << "\"/>\n"
             << "  </MainWindow>\n"
             << "</VDL>\n";
    return document;
}

class ApplicationEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File (makeTemporaryFolder());
        ASSERT_TRUE (root.isDirectory());

        home = root.getChildFile ("home");
        logs = root.getChildFile ("logs");
        ASSERT_TRUE (home.createDirectory().wasOk());
        ASSERT_TRUE (logs.createDirectory().wasOk());

        session = std::make_unique<XSession> (home.getFullPathName().toStdString(), logs.getFullPathName().toStdString());
        ASSERT_EQ (session->getStartError(), "");
    }

    void TearDown() override
    {
        applications.clear();
        session.reset();

        if (HasFailure())
            std::cout << "Kept for a look: " << root.getFullPathName() << std::endl;
        else
            root.deleteRecursively();
    }

    juce::File getDataFolder() const { return home.getChildFile ("Documents").getChildFile (applicationName); }
    juce::File getLogFile() const { return getDataFolder().getChildFile ("Logs").getChildFile ("diagnostics.txt"); }
    juce::File getLastRunFile() const { return getDataFolder().getChildFile ("LastRun.xml"); }

    /** Starts an instance of the application; null when it did not start.
        A wrapper (such as "prlimit --fsize=...") runs first and must end by
        running the application in its own place. */
    SpawnedProcess* launch (const std::vector<std::string>& wrapper = {})
    {
        auto environment = SpawnedProcess::currentEnvironment();
        environment["HOME"] = home.getFullPathName().toStdString();
        environment["DISPLAY"] = session->getDisplayName();

        // The Documents folder follows the user's XDG folders, read from the
        // home folder's configuration; nothing else of the caller's desktop
        // may leak in.
        environment.erase ("XDG_CONFIG_HOME");
        environment.erase ("XDG_RUNTIME_DIR");

        // The file dialogs are the desktop's own where zenity or kdialog can
        // be found, so the search path holds only what a test puts there:
        // `which`, through which the framework looks for them, and the test's
        // own zenity when it has one.
        const auto bin = root.getChildFile ("bin");

        if (! bin.isDirectory())
        {
            bin.createDirectory();
            juce::File ("/usr/bin/which").createSymbolicLink (bin.getChildFile ("which"), true);
        }

        environment["PATH"] = bin.getFullPathName().toStdString();

        // In a sanitizer build the application's leaks at a clean exit are
        // checked even when the test processes themselves run without, and
        // the test then sees a failing exit status. The system's libraries
        // keep what they keep; only their leaks are let through.
        auto& asanOptions = environment["ASAN_OPTIONS"];
        asanOptions += (asanOptions.empty() ? "" : ":") + std::string ("detect_leaks=1");
        environment["LSAN_OPTIONS"] = "suppressions=" VDL_LSAN_SUPPRESSIONS ":print_suppressions=0";

#if defined(VDL_KEEP_LIBRARIES_LOADED)
        // See KeepLibrariesLoaded.cpp. The sanitizer's runtime then no longer
        // comes first among the libraries, which it would otherwise refuse.
        environment["LD_PRELOAD"] = VDL_KEEP_LIBRARIES_LOADED;
        asanOptions += ":verify_asan_link_order=0";
#endif

        auto process = std::make_unique<SpawnedProcess>();
        const auto output = logs.getChildFile ("application-" + juce::String (applications.size() + 1) + ".txt");

        auto command = wrapper;
        command.push_back (VDL_APP_EXECUTABLE);

        if (! process->start (command, environment, output.getFullPathName().toStdString()))
            return nullptr;

        applications.push_back (std::move (process));
        return applications.back().get();
    }

    /** Starts an instance and waits for its main window. */
    std::pair<SpawnedProcess*, XSession::WindowId> launchAndWaitForWindow (const std::vector<std::string>& wrapper = {})
    {
        auto* app = launch (wrapper);

        if (app == nullptr)
        {
            ADD_FAILURE() << "the application did not start";
            return { nullptr, 0 };
        }

        const auto window = session->waitForWindowOf (app->getPid(), startTimeout);

        if (! window.has_value())
        {
            ADD_FAILURE() << "no window shown";
            return { app, 0 };
        }

        return { app, *window };
    }

    /** Asks for a new size, as a drag of the frame does, until the window has
        kept the size that the condition looks for a moment. A window manager
        that is still settling a window it has just framed may put back its
        own idea of the size once; a user would simply drag again. */
    template <typename Condition>
    std::optional<XSession::Geometry> resize (XSession::WindowId window, int width, int height, Condition&& reached)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            session->requestSize (window, width, height);

            for (auto waited = 0ms; waited < resizeTimeout / 5; waited += 20ms)
            {
                const auto geometry = session->getGeometry (window);

                if (geometry.has_value() && reached (*geometry))
                {
                    std::this_thread::sleep_for (300ms);
                    const auto later = session->getGeometry (window);

                    if (later.has_value() && reached (*later))
                        return later;

                    break;
                }

                std::this_thread::sleep_for (20ms);
            }
        }

        return std::nullopt;
    }

    std::optional<XSession::Geometry> resize (XSession::WindowId window, int width, int height)
    {
        return resize (window, width, height, [=] (const XSession::Geometry& g)
                       { return g.width == width && g.height == height; });
    }

    /** Closes the window as its close button does and expects a clean exit.

        The framework's X11 event loop waits for its connection to become
        readable, so an event that Xlib has already read into its queue
        during some other call waits there until the next event arrives. On a
        desktop the next event is never far away; here the test moves the
        pointer, as the user's hand on the mouse would, until the
        application has gone. */
    void closeAndExpectCleanExit (SpawnedProcess& app, XSession::WindowId window)
    {
        session->requestClose (window);

        std::optional<int> status;

        for (auto waited = 0ms; waited < exitTimeout && ! status.has_value(); waited += 200ms)
        {
            status = app.waitForExit (200ms);

            if (! status.has_value())
                session->movePointerWithin (window);
        }

        ASSERT_TRUE (status.has_value()) << "still running after the close request";
        EXPECT_EQ (*status, 0);
    }

    /** The saved document's main component, with the checks every saved
        document must pass. */
    std::unique_ptr<juce::XmlElement> readLastRun()
    {
        auto document = juce::parseXML (getLastRunFile());

        if (document == nullptr)
        {
            ADD_FAILURE() << "LastRun.xml is missing or not well-formed";
            return nullptr;
        }

        EXPECT_EQ (document->getTagName(), "VDL");
        EXPECT_EQ (document->getAttributeName (0), "version");
        EXPECT_EQ (document->getStringAttribute ("version"), "1");
        EXPECT_EQ (document->getStringAttribute ("appVersion"), fileVersion);

        auto* window = document->getChildByName ("MainWindow");

        if (window == nullptr)
        {
            ADD_FAILURE() << "no MainWindow";
            return nullptr;
        }

        EXPECT_EQ (window->getStringAttribute ("version"), "1");
        EXPECT_EQ (window->getNumChildElements(), 1);

        auto* component = window->getChildByName ("MainComponent");

        if (component == nullptr)
        {
            ADD_FAILURE() << "no MainComponent";
            return nullptr;
        }

        EXPECT_EQ (component->getStringAttribute ("version"), "1");
        EXPECT_EQ (component->getNumChildElements(), 1);

        // The panel holds the array and its two views, the grid view first.
        auto* panel = component->getChildByName ("RiggingComponent");

        if (panel == nullptr)
        {
            ADD_FAILURE() << "the rigging panel is not saved below the main component";
            return nullptr;
        }

        EXPECT_EQ (panel->getStringAttribute ("version"), "1");
        EXPECT_EQ (panel->getNumChildElements(), 3);
        EXPECT_NE (panel->getChildByName ("LineArray"), nullptr) << "the line array is not saved below the panel";

        int views = 0;

        for (auto* view = panel->getChildByName ("LineArrayComponent"); view != nullptr; view = view->getNextElementWithTagName ("LineArrayComponent"))
            ++views;

        EXPECT_EQ (views, 2);

        return std::make_unique<juce::XmlElement> (*component);
    }

    /** The line array of a main component that readLastRun returned. */
    static const juce::XmlElement* getLineArray (const juce::XmlElement& component)
    {
        if (auto* panel = component.getChildByName ("RiggingComponent"))
            return panel->getChildByName ("LineArray");

        return nullptr;
    }

    void expectSavedSize (int width, int height)
    {
        if (auto component = readLastRun())
        {
            EXPECT_EQ (component->getStringAttribute ("width"), juce::String (width));
            EXPECT_EQ (component->getStringAttribute ("height"), juce::String (height));
        }
    }

    /** Waits for a condition, moving the pointer now and then for the reason
        given at closeAndExpectCleanExit. */
    template <typename Condition>
    bool waitWhileNudging (XSession::WindowId window, std::chrono::milliseconds timeout, Condition&& condition)
    {
        for (auto waited = 0ms; waited < timeout; waited += 100ms)
        {
            if (condition())
                return true;

            if ((waited.count() / 100) % 3 == 2)
                session->movePointerWithin (window);

            std::this_thread::sleep_for (100ms);
        }

        return condition();
    }

    /** Waits for a window of the application with that title. */
    std::optional<XSession::WindowId> waitForDialog (SpawnedProcess& app, XSession::WindowId mainWindow, const std::string& title)
    {
        std::optional<XSession::WindowId> found;
        waitWhileNudging (mainWindow, startTimeout, [&]
                          { found = session->findWindowOf (app.getPid(), title);
                            return found.has_value(); });
        return found;
    }

    bool waitForDialogToGo (SpawnedProcess& app, XSession::WindowId mainWindow, const std::string& title)
    {
        return waitWhileNudging (mainWindow, startTimeout, [&]
                                 { return ! session->findWindowOf (app.getPid(), title).has_value(); });
    }

    /** Opens the menu of the menu bar by a click on its name, then picks the
        item at that position with the arrow keys (the separator is skipped)
        and Return, as a user who knows the menu does. */
    void chooseMenuItem (XSession::WindowId window, int menuX, int itemPosition)
    {
        std::vector<std::string> keys (static_cast<size_t> (itemPosition), "Down");
        keys.push_back ("Return");
        ASSERT_TRUE (chooseFromPopup (window, menuX, menuBarHeight / 2, keys)) << "the menu did not open or close";
    }

    /** Opens a menu or a drop-down list by a click, waits until it is shown,
        sends the keys that choose an item and waits until it has closed.

        The pointer stays where it clicked until then: the framework's menus
        follow the pointer, so a pointer moved over an item would highlight it
        before a busy application reads the keys, and one moved away would
        close the menu. A busy application also reads the click's release
        late, takes it for a release outside the menu and closes the menu
        again; a user then clicks once more, and so does this. False when no
        menu stayed open or the chosen one did not close. */
    template <typename Condition>
    static bool waitUntil (std::chrono::milliseconds timeout, Condition&& condition)
    {
        for (auto waited = 0ms; waited < timeout; waited += 20ms)
        {
            if (condition())
                return true;

            std::this_thread::sleep_for (20ms);
        }

        return condition();
    }

    bool chooseFromPopup (XSession::WindowId window, int x, int y, const std::vector<std::string>& keys)
    {
        const auto before = session->countShownPopups();
        const auto shown = [&]
        { return session->countShownPopups() > before; };

        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (! session->clickAt (window, x, y) || ! waitUntil (startTimeout, shown))
                return false;

            std::this_thread::sleep_for (700ms);

            if (! shown())
                continue;

            session->pressKeys (keys);
            const auto closed = waitUntil (startTimeout, [&]
                                           { return ! shown(); });
            session->movePointerWithin (window);
            return closed;
        }

        return false;
    }

    static constexpr int fileMenuX = 20;
    static constexpr int helpMenuX = 65;

    /** Types a full path into the framework's file browser and confirms it:
        the first Return takes the browser to the folder, the second one
        chooses the file. The browser's file-name box has the keyboard focus
        only once it has been clicked. */
    void chooseFileInBrowser (XSession::WindowId dialog, const juce::File& file)
    {
        const auto geometry = session->getGeometry (dialog);
        ASSERT_TRUE (geometry.has_value());

        ASSERT_TRUE (session->clickAt (dialog, geometry->width / 2, geometry->height - 63));
        ASSERT_TRUE (session->typeText (file.getFullPathName().toStdString()));
        ASSERT_TRUE (session->pressKeys ({ "Return" }));
        std::this_thread::sleep_for (500ms);
        session->movePointerWithin (dialog);
        ASSERT_TRUE (session->pressKeys ({ "Return" }));
    }

    /** Quits through File, Quit and expects a clean exit. */
    void quitFromMenuAndExpectCleanExit (SpawnedProcess& app, XSession::WindowId window)
    {
        chooseMenuItem (window, fileMenuX, 3);

        std::optional<int> status;

        for (auto waited = 0ms; waited < exitTimeout && ! status.has_value(); waited += 200ms)
        {
            status = app.waitForExit (200ms);

            if (! status.has_value())
                session->movePointerWithin (window);
        }

        ASSERT_TRUE (status.has_value()) << "still running after File, Quit";
        EXPECT_EQ (*status, 0);
    }

    juce::File root, home, logs;
    std::unique_ptr<XSession> session;
    std::vector<std::unique_ptr<SpawnedProcess>> applications;
};

// A stand-in for a file dialog program that the framework or the program
// runs (zenity, kdialog), found first on the path: it notes how it was
// started, answers with the path that the test gave it and, when asked to,
// dies by a signal right after writing that path, as a crashing dialog may.
class StandInFileDialog : public ApplicationEndToEnd
{
protected:
    void installStandIn (const char* program)
    {
        const auto bin = root.getChildFile ("bin");
        ASSERT_TRUE (bin.createDirectory().wasOk());
        ASSERT_TRUE (juce::File ("/usr/bin/which").createSymbolicLink (bin.getChildFile ("which"), true));

        const auto standIn = bin.getChildFile (program);
        ASSERT_TRUE (standIn.replaceWithText ("#!/bin/sh\n"
                                              "here=$(/usr/bin/dirname \"$0\")\n"
                                              "pwd > \"$here/cwd.txt\"\n"
                                              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$here/arguments.txt\"\n"
                                              "/bin/cat \"$here/answer.txt\"\n"
                                              "[ -e \"$here/crash\" ] && kill -SEGV $$\n"
                                              "exit 0\n",
                                              false, false, "\n"));
        ASSERT_TRUE (standIn.setExecutePermission (true));
    }

    void answerWith (const juce::File& file, bool crash)
    {
        const auto bin = root.getChildFile ("bin");
        ASSERT_TRUE (bin.getChildFile ("answer.txt").replaceWithText (file.getFullPathName() + "\n"));
        bin.getChildFile ("arguments.txt").deleteFile();

        if (crash)
            ASSERT_TRUE (bin.getChildFile ("crash").create().wasOk());
        else
            bin.getChildFile ("crash").deleteFile();
    }

    juce::StringArray waitForArguments (XSession::WindowId window)
    {
        const auto arguments = root.getChildFile ("bin").getChildFile ("arguments.txt");
        waitWhileNudging (window, startTimeout, [&]
                          { return arguments.existsAsFile(); });
        std::this_thread::sleep_for (300ms);
        return readLines (arguments);
    }
};

// Where zenity is installed it is the file dialog.
class NativeFileDialog : public StandInFileDialog
{
protected:
    void SetUp() override
    {
        ApplicationEndToEnd::SetUp();

        if (! HasFatalFailure())
            installStandIn ("zenity");
    }
};

inline juce::String withAttribute (const juce::String& document, const juce::String& element, const juce::String& name, const juce::String& value)
{
    auto xml = juce::parseXML (document);

    if (xml == nullptr)
        return {};

    std::function<void (juce::XmlElement&)> visit = [&] (juce::XmlElement& e)
    {
        if (e.hasTagName (element))
            e.setAttribute (name, value);

        for (auto* child : e.getChildIterator())
            visit (*child);
    };

    visit (*xml);
    return xml->toString();
}

/** A fixture whose tests also paint the program's own components in this
    process, as references. The framework connects to an X server as soon as
    it starts, to the one of DISPLAY or else to ":0", whoever runs that: here
    it is the test's own session, which outlives it. The references are
    never shown.
*/
template <typename Base>
class WithFrameworkOnTheSession : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();

        if (this->HasFatalFailure())
            return;

        setenv ("DISPLAY", this->session->getDisplayName().c_str(), 1);
        framework.emplace();
    }

    void TearDown() override
    {
        framework.reset();
        unsetenv ("DISPLAY");
        Base::TearDown();
    }

    std::optional<juce::ScopedJuceInitialiser_GUI> framework;
};

} // namespace EndToEnd
