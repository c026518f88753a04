#include "app/MainWindow.h"

#include "app/MainComponent.h"
#include "app/RiggingCalcComponent.h"

#include "platform/WorkArea.h"

#include <limits>

VandrelApplication::MainWindow::MainWindow (juce::String name)
    : juce::DocumentWindow (name,
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons,
                            false)
    , PersistentObjectBase (1)
{
    // Put on the desktop only once it is complete: on X11 every change of
    // the title bar or of resizability while on the desktop makes a new
    // native window and maps it, and a window manager that frames those
    // interim windows may act on sizes the window has already left behind.
    setUsingNativeTitleBar (true);

    mainComponent = std::make_shared<MainComponent>();
    addChild (std::weak_ptr<IPersistent> (mainComponent));

    setContentNonOwned (mainComponent.get(), true);
    setResizable (true, true);

    constexpr auto largest = std::numeric_limits<int>::max();
    setResizeLimits (minimumWidth, minimumHeight, largest, largest);

    centreWithSize (getWidth(), getHeight());
    addToDesktop();
    eventNudge = std::make_unique<X11EventNudge> (*this);

    // Shown by the application once the last run's size is restored, for the
    // same reason: the window manager then frames the window once, at the
    // size the user left it.
}

VandrelApplication::MainWindow::~MainWindow()
{
    stopTimer();

    // The content must not outlive its place in the window, nor be left
    // behind as a dangling non-owned pointer while the window goes.
    eventNudge.reset();
    clearContentComponent();
    mainComponent.reset();
}

void VandrelApplication::MainWindow::closeButtonPressed()
{
    // The same road as the Quit command, so that both save the same state.
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

void VandrelApplication::MainWindow::setVisible (bool shouldBeVisible)
{
    // JUCE 7.0.5 on X11 sets a window back to its own bounds when it paints
    // the window for the first time. Shown first, the window is painted only
    // after the views' OpenGL context has been made, which takes a while on a
    // busy machine: a size the user gave the window meanwhile was undone, and
    // the content kept the old one. Painted here, while nobody but the
    // application can size it, the window keeps every later size. One pixel
    // is enough: what undoes the size is the framework's making of the image
    // it paints into, and the window is painted whole anyway once it is
    // mapped.
    if (shouldBeVisible && ! isVisible() && ! hasBeenPainted)
    {
        if (auto* peer = getPeer())
        {
            peer->repaint ({ 0, 0, 1, 1 });
            peer->performAnyPendingRepaintsNow();
            hasBeenPainted = true;
        }
    }

    juce::DocumentWindow::setVisible (shouldBeVisible);
}

juce::String VandrelApplication::MainWindow::getTypeName() const
{
    return "MainWindow";
}

void VandrelApplication::MainWindow::saveAttributes (juce::XmlElement&) const
{
}

void VandrelApplication::MainWindow::restoreAttributes (const juce::XmlElement&)
{
}

void VandrelApplication::MainWindow::restoreFromXml (const juce::XmlElement* element)
{
    // The views take the zoom and pan of the document after the content has
    // taken its size, and the window then grows to its limits or shrinks
    // onto the screen: through all of it they keep what was saved.
    setViewsKeepZoomAndPan (true);
    PersistentObjectBase::restoreFromXml (element);

    // Resize-to-fit takes the restored content's size as it is, so a stored
    // size below the limits would leave the window smaller than the user
    // could ever drag it. The limits count the native frame, as they do while
    // the frame is dragged; until the window manager has told the frame's
    // size, the window alone is measured. The content follows the window.
    // Only a restore is corrected here: the sizes that the window system
    // reports while it settles a new window are not the user's.
    if (auto* limits = getConstrainer())
    {
        juce::BorderSize<int> frame;

        if (auto* peer = getPeer())
            if (const auto frameSize = peer->getFrameSizeIfPresent())
                frame = *frameSize;

        if (getWidth() + frame.getLeftAndRight() < limits->getMinimumWidth() || getHeight() + frame.getTopAndBottom() < limits->getMinimumHeight())
            setBoundsConstrained (getBounds());
    }

    // A restored size grows the window about its top-left corner, which may
    // take its right or bottom part, or all of it, off the screen.
    keepWhollyOnScreen();

    // Until the window manager has framed the window, its frame is not known
    // and was not counted; once it is, the window is fitted again.
    if (! getNativeFrame().has_value())
    {
        framingChecks = 0;
        startTimer (framingCheckIntervalMs);
    }

    setViewsKeepZoomAndPan (false);
}

void VandrelApplication::MainWindow::setViewsKeepZoomAndPan (bool shouldKeep)
{
    auto& panel = mainComponent->getRiggingPanel();
    panel.getGridView().setKeepsZoomAndPanOnResize (shouldKeep);
    panel.getCloseUpView().setKeepsZoomAndPanOnResize (shouldKeep);
}

void VandrelApplication::MainWindow::keepWhollyOnScreen()
{
    const auto frame = getNativeFrame().value_or (juce::BorderSize<int>());
    const auto outer = frame.addedTo (getBounds());

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (outer.getCentre());

    if (display == nullptr)
        return;

    // Clear of the desktop's panels and docks, which would hide the loads.
    const auto area = WorkArea::ofDisplay (*display);

    if (area.isEmpty())
        return;

    // The window's limits count its frame; they hold even on a screen
    // smaller than they are, and the window then starts at its top-left.
    auto width = juce::jmin (outer.getWidth(), area.getWidth());
    auto height = juce::jmin (outer.getHeight(), area.getHeight());

    if (auto* limits = getConstrainer())
    {
        width = juce::jmax (width, limits->getMinimumWidth());
        height = juce::jmax (height, limits->getMinimumHeight());
    }

    const auto x = juce::jmax (area.getX(), juce::jmin (outer.getX(), area.getRight() - width));
    const auto y = juce::jmax (area.getY(), juce::jmin (outer.getY(), area.getBottom() - height));
    const juce::Rectangle<int> fitted (x, y, width, height);

    if (fitted != outer)
        setBounds (frame.subtractedFrom (fitted));
}

std::optional<juce::BorderSize<int>> VandrelApplication::MainWindow::getNativeFrame() const
{
    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return *frame;

    return std::nullopt;
}

void VandrelApplication::MainWindow::timerCallback()
{
    if (getNativeFrame().has_value() && isShowing())
    {
        stopTimer();

        // Still the fitting of the restored size: the views keep what was saved.
        setViewsKeepZoomAndPan (true);
        keepWhollyOnScreen();
        setViewsKeepZoomAndPan (false);
    }
    else if (++framingChecks >= maximumFramingChecks)
    {
        // No window manager frames it (or none is running): as it is.
        stopTimer();
    }
}
