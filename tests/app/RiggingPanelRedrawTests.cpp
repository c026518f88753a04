// The rigging panel on a real display: its two views draw their scenes again
// only when what they show changed, and every other frame (a caret blinking)
// leaves the picture on the screen as it was.
#include "ArrayViewTestSupport.h"
#include "OpenGLTestWindow.h"

#include <LineArray.h>
#include <LineArrayController.h>
#include <ModelRepository.h>
#include <RiggingCalcComponent.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Last: its macros would change the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Tests that run the rigging panel on a real X display and count how often each view draws its
// scene. They check that a change to what a view shows costs exactly the expected number of scene
// renders, and that a caret blink costs none. PanelOnScreen puts the panel on the desktop with a
// probe whose render callback counts frames. waitForFrames and settle pump the message loop,
// asking for repaints, until that count advances or the two views' render counts stop moving.
// Renders holds both counts, so a snapshot taken after a step minus one taken before gives that
// step's cost. grabScreen and countDifferentPixels read the window's pixels back through Xlib, so
// a test can compare what is actually on the screen.
struct Renders
{
    int grid = 0;
    int closeUp = 0;

    // Turns two absolute snapshots into the renders of one step, e.g. {5, 3} - {4, 3} gives {1,
    // 0}, meaning only the grid view drew.
    Renders operator- (const Renders& other) const { return { grid - other.grid, closeUp - other.closeUp }; }
    bool operator== (const Renders& other) const { return grid == other.grid && closeUp == other.closeUp; }
};

// gtest finds this overload by argument-dependent lookup in the same namespace and uses it to
// print Renders in failed expectations.
void PrintTo (const Renders& r, std::ostream* os)
{
    *os << "{ grid " << r.grid << ", close-up " << r.closeUp << " }";
}

/** What the X server shows of an area of the component's window. */
juce::Image grabScreen (juce::Component& component, juce::Rectangle<int> area)
{
    // Opens its own connection to the display named by DISPLAY, and returns an invalid image when
    // there is no display or the component has no peer on the desktop.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr || component.getPeer() == nullptr)
        return {};

    // The peer's native handle is the X window id, cast through a pointer-sized integer because
    // the handle is a pointer.
    const auto window = (::Window) (juce::pointer_sized_uint) component.getPeer()->getNativeHandle();
    // The area is read in window coordinates as a ZPixmap, so each pixel comes back as a packed
    // value for XGetPixel to unpack.
    auto* xImage = XGetImage (display, window, area.getX(), area.getY(), (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
    juce::Image image;

    if (xImage != nullptr)
    {
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (xImage, x, y);
                // Each channel is masked and shifted down into one byte; the fixed shifts read red
                // from bits 16–23, green from 8–15 and blue from 0–7.
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & xImage->red_mask) >> 16), (juce::uint8) ((pixel & xImage->green_mask) >> 8), (juce::uint8) (pixel & xImage->blue_mask)));
            }

        XDestroyImage (xImage);
    }

    // The display connection is closed whether or not XGetImage succeeded, and an invalid image is
    // returned on failure.
    XCloseDisplay (display);
    return image;
}

int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    // Returning -1 for an invalid first image or mismatched bounds makes both the test's
    // EXPECT_GT(..., 0) and its EXPECT_EQ(..., 0) fail instead of passing on a failed grab.
    if (! a.isValid() || a.getBounds() != b.getBounds())
        return -1;

    auto count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;

    return count;
}

juce::CaretComponent* findCaret (juce::Component& component)
{
    // Searches depth-first in child order and returns the first caret found, or null if the
    // subtree has none.
    for (auto* child : component.getChildren())
    {
        if (auto* caret = dynamic_cast<juce::CaretComponent*> (child))
            return caret;

        if (auto* caret = findCaret (*child))
            return caret;
    }

    return nullptr;
}

/** The application's panel with the real part models, on the desktop. A
    one-pixel probe, drawn after both views on every frame, counts the frames.
*/
class PanelOnScreen
{
public:
    PanelOnScreen()
    {
        panel->setModelRepository (std::make_shared<OpenGL::ModelRepository>());

        // frames is atomic because the test reads it while this callback increments it.
        probe.onRender = [this]
        { ++frames; };
        panel->addAndMakeVisible (probe);
        // Registering the probe as one of the panel's OpenGL components makes its onRender run on
        // the panel's frames; at 1×1 it covers a single pixel.
        panel->addOpenGLComponent (&probe);
        probe.setBounds (0, 0, 1, 1);

        // The later resize to 980×690 expects the grid to be 500 wide, so that change depends on
        // this starting size.
        panel->setBounds (0, 0, 1000, 700);
        panel->addToDesktop (0);
        panel->setVisible (true);
    }

    ~PanelOnScreen()
    {
        panel->shutdown();
        panel->removeFromDesktop();
    }

    Renders renders() const { return { panel->getGridView().getSceneRenderCount(), panel->getCloseUpView().getSceneRenderCount() }; }

    /** Lets the given number of frames be drawn, asking for them. */
    bool waitForFrames (int count)
    {
        // The target is relative to the current count, so frames already drawn never satisfy it.
        // Each pump asks for a repaint, so a frame is requested even when nothing changed. Returns
        // false if the timeout given to pumpUntil passes first.
        const auto target = frames.load() + count;
        return OpenGLTesting::pumpUntil ([&]
                                         {
                                             panel->triggerRepaint();
                                             return frames.load() >= target; },
                                         30000);
    }

    /** Until the views have drawn what the last change asked for: a few
        frames, then as many again without a render. */
    bool settle()
    {
        // Settled means a round of four frames ends with the counts it started with. For example,
        // {1, 1} becoming {2, 1} keeps going, and a following round that stays at {2, 1} returns
        // true. Twenty rounds that keep rendering, or frames that stop coming, return false.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            const auto before = renders();

            if (! waitForFrames (4))
                return false;

            if (renders() == before)
                return true;
        }

        return false;
    }

    /** A press and release, or a double click, through the window's own mouse
        dispatch, with the keyboard modifiers held as the X server reports them.
    */
    void click (juce::Point<int> position, juce::ModifierKeys keys, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier, int times = 1)
    {
        // currentModifiers is global state, so code that queries it during dispatch sees the given
        // keys. The previous value is restored afterwards.
        const auto previous = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = keys;

        // Each repetition is a press with the button flag and a release without it; two
        // repetitions in quick succession make a double click.
        for (int i = 0; i < times; ++i)
        {
            send (position, keys.withFlags (button));
            send (position, keys);
        }

        juce::ModifierKeys::currentModifiers = previous;
    }

    void send (juce::Point<int> position, juce::ModifierKeys mods)
    {
        // The position is in the peer's coordinates, which are the panel's own because the panel
        // itself is on the desktop.
        panel->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), mods,
                                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                            juce::Time::currentTimeMillis());
    }

    // Declared before panel, because members are initialised in declaration order and the panel's
    // initialiser uses the controller.
    std::shared_ptr<ILineArrayController> controller = std::make_shared<LineArrayController> (std::make_shared<LineArray>());
    std::unique_ptr<RiggingCalcComponent> panel = std::make_unique<RiggingCalcComponent> (controller);
    OpenGLTesting::ProbeComponent probe;
    std::atomic<int> frames { 0 };
};

// Adds the view's position, which gives panel coordinates only for a view whose parent is the
// panel.
juce::Point<int> inPanel (const juce::Component& view, juce::Point<int> p)
{
    return p + view.getPosition();
}
} // namespace

TEST (PanelRedraw, caret_blinks_in_the_focused_modules_editor_draw_no_scene_and_leave_the_views_on_screen_as_they_were)
{
    PanelOnScreen screen;
    // The first frame shows the context exists; settling then absorbs the start-up renders, so
    // rendersBefore counts only what the blinks cause.
    ASSERT_TRUE (screen.waitForFrames (1));
    ASSERT_TRUE (screen.settle());

    auto& editor = screen.panel->getNumberOfModulesEditor();
    editor.grabKeyboardFocus();
    ASSERT_TRUE (editor.hasKeyboardFocus (true));
    auto* caret = findCaret (editor);
    ASSERT_NE (caret, nullptr);

    const auto views = { screen.panel->getGridView().getBounds(), screen.panel->getCloseUpView().getBounds() };
    const auto rendersBefore = screen.renders();
    const auto framesBefore = screen.frames.load();

    // Four seconds of a blinking caret, the screen read once with the caret
    // shown and once with it hidden, each after the frame of the blink.
    std::map<bool, std::vector<juce::Image>> shown;
    auto blinks = 0;
    auto lastVisible = caret->isVisible();
    const auto end = juce::Time::getMillisecondCounter() + 4000;

    while (juce::Time::getMillisecondCounter() < end)
    {
        // Pumps in 20 ms slices and compares the caret's visibility after each slice to detect a
        // blink.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (caret->isVisible() == lastVisible)
            continue;

        lastVisible = caret->isVisible();
        ++blinks;

        // Only the first shown state and the first hidden state are grabbed; later blinks are only
        // counted.
        if (shown.count (lastVisible) == 0)
        {
            // The blink's own frame, and one more to be sure it is on the screen.
            ASSERT_TRUE (screen.waitForFrames (2));

            std::vector<juce::Image> images { grabScreen (*screen.panel, editor.getBounds()) };

            for (const auto& area : views)
                images.push_back (grabScreen (*screen.panel, area));

            shown[lastVisible] = std::move (images);
        }
    }

    EXPECT_GE (blinks, 6);
    // At least one frame per blink is required, in addition to the frames the grabs waited for.
    EXPECT_GT (screen.frames.load(), framesBefore + blinks) << "the blinks were drawn";
    // Renders {} is {0, 0}: neither view drew a scene during the whole blinking period.
    EXPECT_EQ (screen.renders() - rendersBefore, Renders {}) << "no scene was drawn for them";

    ASSERT_EQ (shown.size(), 2u);
    // Index 0 is the editor's area; indices from 1 on are the two views, in the order of views.
    EXPECT_GT (countDifferentPixels (shown[true][0], shown[false][0]), 0) << "the caret is on the screen in one of the two";

    for (size_t i = 1; i < shown[true].size(); ++i)
        EXPECT_EQ (countDifferentPixels (shown[true][i], shown[false][i]), 0) << "view " << i;
}

TEST (PanelRedraw, each_change_of_what_a_view_shows_draws_its_scene_once_and_a_change_of_nothing_not_at_all)
{
    PanelOnScreen screen;
    ASSERT_TRUE (screen.waitForFrames (1));
    ASSERT_TRUE (screen.settle());

    auto& panel = *screen.panel;
    auto& controller = *screen.controller;
    auto& grid = panel.getGridView();
    auto& closeUp = panel.getCloseUpView();
    const juce::ModifierKeys none, shiftCtrl { juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier };

    // Returns the allowed splay angle that follows module 3's current one, wrapping around. With
    // three allowed angles and the current one at index 2, it picks index (2 + 1) % 3 = 0, so the
    // value always changes.
    const auto splayOfModule3 = [&controller]
    {
        const auto allowed = controller.getAllowedSplayAngles (3);
        return allowed[(allowed.indexOf (controller.getSplayAngle (3)) + 1) % allowed.size()];
    };

    // make performs the change, made is polled until the change has taken effect, and expected is
    // the render delta the change should cost.
    struct Change
    {
        const char* what;
        std::function<void()> make;
        std::function<bool()> made;
        Renders expected;
    };

    // These are captured by reference, written inside make and read by the matching made.
    int splay = 0, hole = 0, initialisations = 0;
    juce::Point<int> modulePixel;

    const Change changes[] = {
        { "splay angle", [&]
          {
              splay = splayOfModule3();
              // Row 2 of the table is written, and made then checks module 3.
              panel.getSplayAngleTable().setCellValue (SplayAngleTable::splayAngleColumn, 2, juce::String (splay)); },
          [&]
          { return controller.getSplayAngle (3) == splay; },
          { 1, 1 } },
        { "a splay angle set to the one it has", [&]
          { panel.getSplayAngleTable().setCellValue (SplayAngleTable::splayAngleColumn, 2, juce::String (controller.getSplayAngle (3))); },
          []
          { return true; },
          { 0, 0 } },
        { "number of modules", [&]
          { panel.getNumberOfModulesEditor().setText ("9", true); },
          [&]
          { return controller.getNumberOfModules() == 9; },
          { 1, 1 } },
        { "aiming angle", [&]
          {
              // Picks the pick point one past module 1's current one, and writes the aiming angle
              // for it into row 0.
              hole = controller.getPickPointForAimingAngle (controller.getModuleAngle (1)) + 1;
              panel.getSplayAngleTable().setCellValue (SplayAngleTable::aimingAngleColumn, 0, juce::String (controller.getAimingAngleForPickPoint (hole))); },
          [&]
          { return controller.getPickPointForAimingAngle (controller.getModuleAngle (1)) == hole; },
          { 1, 1 } },
        { "rigging mode", [&]
          { panel.getRiggingModeComboBox().setSelectedId (2, juce::sendNotificationSync); },
          [&]
          { return controller.getRiggingMode() == 2 && grid.getCurrentRiggingMode() == 2; },
          { 1, 1 } },
        { "zoom of the grid view", [&]
          {
              juce::MouseWheelDetails wheel {};
              wheel.deltaY = 0.2f;
              // The wheel event goes through the peer at a point inside the grid view, so it is
              // dispatched just as real input would be.
              panel.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, inPanel (grid, { 100, 100 }).toFloat(), juce::Time::currentTimeMillis(), wheel); },
          [&]
          { return grid.getPixelsPerInch() > 2.0f; },
          { 1, 0 } },
        { "pan of the close-up", [&]
          {
              const auto start = inPanel (closeUp, { 100, 100 });
              const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
              // A right-button press, a drag of (30, 20) and a release, all sent through the
              // window's own dispatch.
              screen.send (start, right);
              screen.send (start + juce::Point<int> (30, 20), right);
              screen.send (start + juce::Point<int> (30, 20), none); },
          [&]
          { return closeUp.getUserOffset() != juce::Point<int>(); },
          { 0, 1 } },
        { "size of the panel", [&]
          { panel.setSize (980, 690); },
          [&]
          { return grid.getWidth() == 500; },
          { 1, 1 } },
        { "developer mode of the grid view", [&]
          { screen.click (inPanel (grid, { 20, 20 }), shiftCtrl, juce::ModifierKeys::leftButtonModifier, 2); },
          [&]
          { return grid.isDeveloperMode(); },
          { 1, 0 } },
        { "its bubble", [&]
          {
              const auto onModule = ArrayViewTesting::findPixelOnItem (grid, controller, 3);
              // ASSERT_TRUE only returns from this lambda; if no pixel is found, made then times
              // out and fails the change.
              ASSERT_TRUE (onModule.has_value());
              screen.click (inPanel (grid, *onModule), none); },
          [&]
          { return grid.getBubble() != nullptr; },
          { 1, 0 } },
        { "a new context", [&]
          {
              // The probe's initialisation count is recorded so made can see that hiding and
              // reshowing the panel produced a new context.
              initialisations = screen.probe.initialisations.load();
              panel.setVisible (false);
              juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
              panel.setVisible (true); },
          [&]
          { return screen.probe.initialisations.load() > initialisations; },
          { 1, 1 } },
    };

    // The changes run in array order on one panel, so each one starts from the state the previous
    // changes left.
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        const auto before = screen.renders();

        change.make();
        ASSERT_TRUE (OpenGLTesting::pumpUntil (change.made, 20000)) << "the change was not made";
        // made returning true only means the change has taken effect; settle waits until the
        // renders it triggered have finished before the delta is taken.
        ASSERT_TRUE (screen.settle());

        EXPECT_EQ (screen.renders() - before, change.expected);
    }
}
