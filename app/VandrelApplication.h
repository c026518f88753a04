#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PersistenceManager;

/** The application object: owns the log, the main window and the persistence
    manager, wires them up at start and takes them down again at the end in a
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

private:
    void releaseEverything();

    std::shared_ptr<MainWindow> mainWindow;
    // Menu-bar model: std::shared_ptr<VDLMenuBarModel>, arrives with the menus.
    std::unique_ptr<juce::FileLogger> log;
    // Command controller: std::unique_ptr<ICommandController>, arrives with the menus.
    std::shared_ptr<PersistenceManager> persistenceManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VandrelApplication)
};
