#include "app/VandrelApplication.h"

#include "app/CommandController.h"
#include "app/MainWindow.h"
#include "app/VDLMenuBarModel.h"

#include "persistence/ExecutableVersion.h"
#include "persistence/PersistenceManager.h"
#include "platform/OpenGLAvailability.h"

#include <csignal>
#include <thread>

namespace
{
// Enough for weeks of start-up banners and OpenGL error lines, small enough
// that a log nobody looks at cannot fill the user's disk.
constexpr juce::int64 maxInitialLogFileSize = 1024 * 1024;

/** The framework's list of the system's fonts is made by the first text that
    is measured, by opening every font file there is; then the default
    typeface, plain and bold, is looked up as the panel's texts will be.
*/
void warmTypefaceCache()
{
    juce::Font::findAllTypefaceNames();
    juce::Font::getDefaultTypefaceForFont (juce::Font());
    juce::Font::getDefaultTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 17.0f, juce::Font::bold));
}
} // namespace

VandrelApplication::VandrelApplication() = default;

VandrelApplication::~VandrelApplication()
{
    // Nothing is left after a shutdown; without one (an initialise that did
    // not finish) the same order, but the exit was not a clean one.
    releaseEverything ({});

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

const juce::String VandrelApplication::getApplicationName()
{
    return JUCE_APPLICATION_NAME_STRING;
}

const juce::String VandrelApplication::getApplicationVersion()
{
    return "1.0.0";
}

bool VandrelApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void VandrelApplication::initialise (const juce::String&)
{
    // A write past the file size limit then fails with its reason, which the
    // saves report, instead of ending the program and the user's session.
    std::signal (SIGXFSZ, SIG_IGN);

    // The framework makes its desktop and opens its display here, which the
    // OpenGL driver's thread below needs.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    // Two slow first steps, each on a thread of its own, while this one opens
    // the log and builds the window: the OpenGL driver is loaded, and the
    // fonts are read. The framework's font list is not made for two
    // threads, and the panel measures its texts as it is built: the window
    // waits for the fonts. Only the views' context needs the driver.
    OpenGL::OpenGLDriverLoader driver;
    std::thread typefaces (warmTypefaceCache);

    // The log comes first so that everything after it, the OpenGL error lines
    // included, has somewhere to write to.
    log = std::make_unique<juce::FileLogger> (getLogFilePath(),
                                              "Starting up version " + getExecutableFileVersion(),
                                              maxInitialLogFileSize);
    juce::Logger::setCurrentLogger (log.get());

    typefaces.join();

    mainWindow = std::make_shared<MainWindow> (getApplicationName());

    menuBarModel = std::make_shared<VDLMenuBarModel>();
    commandController = std::make_unique<CommandController>();
    commandController->setMenuBarModel (menuBarModel);

    persistenceManager = std::make_shared<PersistenceManager>();
    persistenceManager->addChild (std::weak_ptr<IPersistent> (mainWindow));

    commandController->setPersistenceManager (persistenceManager);

    // Height 0 is the look and feel's default; the window keeps its size and
    // the content gives up the menu bar's height.
    mainWindow->setMenuBar (menuBarModel.get(), 0);

    // Last, so that every object of the tree exists and has its defaults
    // before the previous run's values are put into it; the window is shown
    // only then, at the size the user left it.
    persistenceManager->load();

    // From here on the state is the user's, and a lost X server does not
    // take it along: before that, it is still what "LastRun.xml" holds.
    connectionLoss = std::make_unique<X11ConnectionLoss> ([this]
                                                          { saveAfterLostConnection(); });

    // Showing the window attaches the views' context.
    driver.waitUntilLoaded();
    mainWindow->setVisible (true);
}

void VandrelApplication::shutdown()
{
    // Saved before anything is released, while the whole tree still exists.
    saveTheState();
    releaseEverything ("...Closing down logger on a clean exit");
}

void VandrelApplication::anotherInstanceStarted (const juce::String&)
{
}

void VandrelApplication::systemRequestedQuit()
{
    quit();
}

juce::String VandrelApplication::describeLastRunFailure (const juce::String& lastRunPath, const juce::String& reason)
{
    return "Could not save the state to \"LastRun.xml\"" + (lastRunPath.isNotEmpty() ? " (" + lastRunPath + ")" : juce::String()) + ": " + reason;
}

juce::File VandrelApplication::getLogFilePath()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile (getApplicationName())
        .getChildFile ("Logs")
        .getChildFile ("diagnostics.txt");
}

void VandrelApplication::saveAfterLostConnection()
{
    juce::Logger::writeToLog ("Lost the connection to the X server; saving the state before closing down");

    if (saveTheState())
        juce::Logger::writeToLog ("...Saved the state to \"LastRun.xml\" after losing the X connection");
}

bool VandrelApplication::saveTheState()
{
    if (persistenceManager == nullptr)
        return false;

    // Nobody is left to tell of a failure but the log.
    const auto saved = persistenceManager->save();

    if (saved.failed())
        juce::Logger::writeToLog (describeLastRunFailure (persistenceManager->getLastRunPath(), saved.getErrorMessage()));

    return saved.wasOk();
}

void VandrelApplication::releaseEverything (const juce::String& closingLogLine)
{
    // Saved already, or never to be: a server lost from here on has nothing
    // more to keep.
    connectionLoss.reset();
    persistenceManager.reset();

    // The window before the menu-bar model: its menu bar refers to the model
    // without owning it. The controller detaches the model from its command
    // manager before either goes.
    mainWindow.reset();
    commandController.reset();
    menuBarModel.reset();

    if (closingLogLine.isNotEmpty())
        juce::Logger::writeToLog (closingLogLine);

    // The logger stays current until everything that could write to it
    // (the OpenGL render thread above all) has gone.
    if (log != nullptr && juce::Logger::getCurrentLogger() == log.get())
        juce::Logger::setCurrentLogger (nullptr);

    log.reset();
}
