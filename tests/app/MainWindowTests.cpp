#include "app/MainComponent.h"
#include "app/MainWindow.h"
#include "app/RiggingCalcComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
// Here no window manager frames the window, so the window alone is measured.
class MainWindowTest : public ::testing::Test
{
protected:
    void restoreSize (int width, int height)
    {
        juce::XmlElement element ("MainWindow");
        element.setAttribute ("version", 1);
        auto* content = element.createNewChildElement ("MainComponent");
        content->setAttribute ("version", 1);
        content->setAttribute ("width", width);
        content->setAttribute ("height", height);
        window.restoreFromXml (&element);
    }

    juce::Rectangle<int> screenOfTheWindow() const
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (window.getBounds().getCentre());
        return display != nullptr ? display->userArea : juce::Rectangle<int>();
    }

    juce::ScopedJuceInitialiser_GUI framework;
    VandrelApplication::MainWindow window { "KT460V Rigging Calculator" };
};

/** Sets the window manager's work area of the test's display, as a dock
    would have it, for as long as it lives. */
class WorkAreaProperty
{
public:
    explicit WorkAreaProperty (juce::Rectangle<int> area)
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;

        const long values[] = { area.getX(), area.getY(), area.getWidth(), area.getHeight() };
        XChangeProperty (display, DefaultRootWindow (display), XInternAtom (display, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (values), 4);
        XSync (display, False);
    }

    ~WorkAreaProperty()
    {
        if (display == nullptr)
            return;

        XDeleteProperty (display, DefaultRootWindow (display), XInternAtom (display, "_NET_WORKAREA", False));
        XCloseDisplay (display);
    }

    bool isSet() const { return display != nullptr; }

private:
    Display* display;
};

TEST_F (MainWindowTest, ARestoredSizeKeepsTheWindowClearOfTheDesktopsPanels)
{
    const auto screen = screenOfTheWindow();
    ASSERT_GE (screen.getWidth(), 1200) << "the cases below need a screen of at least 1200 by 800";
    ASSERT_GE (screen.getHeight(), 800);

    // A dock of 100 pixels along the bottom of the screen.
    const auto workArea = screen.withTrimmedBottom (100);
    const WorkAreaProperty dock (workArea);
    ASSERT_TRUE (dock.isSet());

    const auto menuBar = window.getHeight() - window.getContentComponent()->getHeight();

    // Grown past the dock: moved up above it, at its size.
    restoreSize (screen.getWidth() - 100, workArea.getHeight() - menuBar - 20);
    EXPECT_TRUE (workArea.contains (window.getBounds())) << window.getBounds().toString();
    EXPECT_EQ (window.getHeight(), workArea.getHeight() - 20);

    // As tall as the screen: as tall as the work area, menu bar included.
    restoreSize (screen.getWidth() - 100, screen.getHeight());
    EXPECT_TRUE (workArea.contains (window.getBounds())) << window.getBounds().toString();
    EXPECT_EQ (window.getHeight(), workArea.getHeight());
    EXPECT_EQ (window.getContentComponent()->getHeight(), workArea.getHeight() - menuBar);
}

TEST_F (MainWindowTest, ARestoreBelowTheLimitsGivesTheViewsTheZoomAndPanThatWereSaved)
{
    // The heights of the content that a window manager let the window have,
    // below its limits; the window grows to them, the views keep what was
    // saved.
    for (const auto height : { 236, 300, 400, 461, 480 })
    {
        SCOPED_TRACE (testing::Message() << "height " << height);

        juce::XmlElement element ("MainWindow");
        element.setAttribute ("version", 1);
        auto* content = element.createNewChildElement ("MainComponent");
        content->setAttribute ("version", 1);
        content->setAttribute ("width", VandrelApplication::MainWindow::minimumWidth);
        content->setAttribute ("height", height);
        auto* panel = content->createNewChildElement ("RiggingComponent");
        panel->setAttribute ("version", 1);

        for (const auto& [zoom, pan] : { std::pair { "2", "0, -30" }, std::pair { "10", "5, 5" } })
        {
            auto* view = panel->createNewChildElement ("LineArrayComponent");
            view->setAttribute ("version", 2);
            view->setAttribute ("pixelsPerInch", zoom);
            view->setAttribute ("userOffset", pan);
        }

        window.restoreFromXml (&element);

        auto& rigging = dynamic_cast<MainComponent&> (*window.getContentComponent()).getRiggingPanel();
        EXPECT_GE (window.getHeight(), VandrelApplication::MainWindow::minimumHeight);
        EXPECT_FLOAT_EQ (rigging.getGridView().getPixelsPerInch(), 2.0f);
        EXPECT_EQ (rigging.getGridView().getUserOffset(), juce::Point<int> (0, -30));
        EXPECT_FLOAT_EQ (rigging.getGridView().getVisibleArea().top, -30.0f / 2.0f + 15.0f);
        EXPECT_FLOAT_EQ (rigging.getCloseUpView().getPixelsPerInch(), 10.0f);
        EXPECT_EQ (rigging.getCloseUpView().getUserOffset(), juce::Point<int> (5, 5));
    }
}

TEST_F (MainWindowTest, ARestoredSizeKeepsTheWindowWhollyOnItsScreen)
{
    const auto screen = screenOfTheWindow();
    ASSERT_GE (screen.getWidth(), 1100) << "the cases below need a screen of at least 1100 by 800";
    ASSERT_GE (screen.getHeight(), 800);

    // Centred at its default size, the window keeps its top-left corner
    // where a restored size fits from there.
    const auto centred = window.getBounds().getPosition();
    const auto menuBar = window.getHeight() - window.getContentComponent()->getHeight();
    restoreSize (screen.getRight() - centred.x - 10, 600);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (centred.x, centred.y, screen.getRight() - centred.x - 10, 600 + menuBar));

    // Grown past the screen's right and bottom edges: moved back, at its size.
    const auto width = screen.getWidth() - 100;
    const auto height = screen.getHeight() - 100;
    restoreSize (width, height);
    EXPECT_EQ (window.getWidth(), width);
    EXPECT_EQ (window.getHeight(), height + menuBar);
    EXPECT_TRUE (screen.contains (window.getBounds())) << window.getBounds().toString();

    // Larger than the screen: as large as the screen, menu bar included; the
    // content follows.
    for (const auto& [w, h] : { std::pair { 32767, 32767 }, std::pair { screen.getWidth(), screen.getHeight() } })
    {
        restoreSize (w, h);
        EXPECT_EQ (window.getBounds(), screen) << w << " by " << h;
        EXPECT_EQ (window.getContentComponent()->getWidth(), screen.getWidth());
        EXPECT_EQ (window.getContentComponent()->getHeight(), screen.getHeight() - menuBar);
    }
}
} // namespace
