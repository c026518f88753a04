#pragma once

#include "app/VdlLookAndFeel.h"

#include "platform/X11ConnectionLoss.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ICommandController;
class PersistenceManager;
class VDLMenuBarModel;

/** The application object: owns the log, the main window, the menu-bar
    model, the command controller and the persistence manager, wires them up at start and takes them down again at the end in a
    fixed order. Any number of instances may run at once; they share the data
    folder, and the one that quits last leaves its state in "LastRun.xml".
*/
class VandrelApplication final : public juce::JUCEApplication
{
public:
    class MainWindow;

    VandrelApplication();
    ~VandrelApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    /** "diagnostics.txt" in the folder "Logs" of the data folder. */
    juce::File getLogFilePath();

    /** The log's line for a "LastRun.xml" that could not be written. */
    static juce::String describeLastRunFailure (const juce::String& lastRunPath, const juce::String& reason);

private:
    /** Saves "LastRun.xml", telling the log of a failure; false when there
        was nothing to save or the save failed. */
    bool saveTheState();

    /** Takes everything down, in the same order for a shutdown and for the
        destructor: the state's keepers, the window, the commands, then the
        log, whose last line, if any, is the given one. */
    void releaseEverything (const juce::String& closingLogLine);

    /** What Xlib's IO error handler does before the process ends: runs on
        any thread, makes no X call. */
    void saveAfterLostConnection();

    // First, so that it outlives every component that uses it.
    VdlLookAndFeel lookAndFeel;
    std::shared_ptr<MainWindow> mainWindow;
    std::shared_ptr<VDLMenuBarModel> menuBarModel;
    std::unique_ptr<juce::FileLogger> log;
    std::unique_ptr<ICommandController> commandController;
    std::shared_ptr<PersistenceManager> persistenceManager;
    std::unique_ptr<X11ConnectionLoss> connectionLoss;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VandrelApplication)
};
