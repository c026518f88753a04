// The rigging panel on a real display: its two views draw their scenes again
// only when what they show changed, and every other frame (a caret blinking)
// leaves the views in the frame as they were.
#include "tests/renderers/LineArrayComponentTestSupport.h"
#include "tests/support/OpenGLTestWindow.h"
#include "tests/support/SceneDrawCounter.h"

#include "app/RiggingCalcComponent.h"
#include "model/LineArray.h"
#include "model/LineArrayController.h"
#include "opengl/partmodels/ModelRepository.h"
#include "platform/DesktopCaret.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace
{
struct Renders
{
    int grid = 0;
    int closeUp = 0;

    Renders operator- (const Renders& other) const { return { grid - other.grid, closeUp - other.closeUp }; }
    bool operator== (const Renders& other) const { return grid == other.grid && closeUp == other.closeUp; }
};

void PrintTo (const Renders& r, std::ostream* os)
{
    *os << "{ grid " << r.grid << ", close-up " << r.closeUp << " }";
}

/** Pixels of the frame that differ between two read-backs, inside an area
    given in the framebuffer's coordinates (y upwards). */
int countDifferentPixels (const OpenGLTesting::Pixels& a, const OpenGLTesting::Pixels& b, juce::Rectangle<int> area)
{
    if (a.rgba.empty() || a.width != b.width || a.height != b.height)
        return -1;

    auto count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.at (x, y) != b.at (x, y))
                ++count;

    return count;
}

juce::CaretComponent* findCaret (juce::Component& component)
{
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

        probe.onRender = [this]
        {
            std::function<void()> job;

            {
                const juce::ScopedLock sl (jobLock);
                job.swap (pendingJob);
            }

            if (job)
                job();

            ++frames;
        };
        panel->addAndMakeVisible (probe);
        panel->addOpenGLComponent (&probe);
        probe.setBounds (0, 0, 1, 1);

        panel->setBounds (0, 0, 1000, 700);
        panel->addToDesktop (0);
        panel->setVisible (true);
    }

    ~PanelOnScreen()
    {
        panel->shutdown();
        panel->removeFromDesktop();
    }

    /** What the frame holds once both views have been drawn into it (the
        probe draws last), read on the render thread during the next frame.
    */
    OpenGLTesting::Pixels readFrame()
    {
        OpenGLTesting::Pixels pixels;
        std::atomic<bool> done { false };
        const auto w = panel->getWidth(), h = panel->getHeight();

        {
            const juce::ScopedLock sl (jobLock);
            pendingJob = [&pixels, &done, w, h]
            {
                pixels = OpenGLTesting::readPixels (w, h);
                done = true;
            };
        }

        EXPECT_TRUE (OpenGLTesting::pumpUntil ([&]
                                               {
                                                   panel->triggerRepaint();
                                                   return done.load(); },
                                               30000));
        return pixels;
    }

    /** A view's area in the frame's coordinates (y upwards). */
    juce::Rectangle<int> frameArea (const juce::Component& view) const
    {
        return { view.getX(), panel->getHeight() - view.getBottom(), view.getWidth(), view.getHeight() };
    }

    Renders renders() const { return { gridDrawn.getSceneRenderCount(), closeUpDrawn.getSceneRenderCount() }; }

    /** Lets the given number of frames be drawn, asking for them. */
    bool waitForFrames (int count)
    {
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
        const auto previous = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = keys;

        for (int i = 0; i < times; ++i)
        {
            send (position, keys.withFlags (button));
            send (position, keys);
        }

        juce::ModifierKeys::currentModifiers = previous;
    }

    void send (juce::Point<int> position, juce::ModifierKeys mods)
    {
        panel->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), mods,
                                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                            juce::Time::currentTimeMillis());
    }

    std::shared_ptr<ILineArrayController> controller = std::make_shared<LineArrayController> (std::make_shared<LineArray>());
    std::unique_ptr<RiggingCalcComponent> panel = std::make_unique<RiggingCalcComponent> (controller);
    const OpenGLTesting::SceneDrawCounter gridDrawn { panel->getGridView() };
    const OpenGLTesting::SceneDrawCounter closeUpDrawn { panel->getCloseUpView() };
    OpenGLTesting::ProbeComponent probe;
    std::atomic<int> frames { 0 };
    juce::CriticalSection jobLock;
    std::function<void()> pendingJob;
};

juce::Point<int> inPanel (const juce::Component& view, juce::Point<int> p)
{
    return p + view.getPosition();
}
} // namespace

TEST (PanelRedraw, CaretBlinksInTheFocusedModulesEditorDrawNoSceneAndLeaveTheViewsAsTheyWere)
{
    PanelOnScreen screen;
    ASSERT_TRUE (screen.waitForFrames (1));
    ASSERT_TRUE (screen.settle());

    auto& editor = screen.panel->getNumberOfModulesEditor();
    editor.grabKeyboardFocus();
    ASSERT_TRUE (editor.hasKeyboardFocus (true));
    auto* caret = findCaret (editor);
    ASSERT_NE (caret, nullptr);

    const auto rendersBefore = screen.renders();
    const auto framesBefore = screen.frames.load();

    // Several seconds of a blinking caret (however slow the machine), the
    // frame read once with the caret shown and once with it hidden, each
    // after the frame of the blink.
    std::map<bool, OpenGLTesting::Pixels> shown;
    auto blinks = 0;
    auto lastVisible = caret->isVisible();
    const auto end = juce::Time::getMillisecondCounter() + 30000;

    while ((blinks < 8 || shown.size() < 2) && juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        // Another test's window on the same display may take the keyboard
        // focus, which stops the caret; taking it back is one more repaint
        // that must draw no scene.
        if (! editor.hasKeyboardFocus (true))
            editor.grabKeyboardFocus();

        if (caret->isVisible() == lastVisible)
            continue;

        lastVisible = caret->isVisible();
        ++blinks;

        if (shown.count (lastVisible) == 0)
            shown[lastVisible] = screen.readFrame();
    }

    EXPECT_GE (blinks, 8);
    EXPECT_GT (screen.frames.load(), framesBefore + blinks) << "the blinks were drawn";
    EXPECT_EQ (screen.renders() - rendersBefore, Renders {}) << "no scene was drawn for them";

    ASSERT_EQ (shown.size(), 2u);

    for (const auto* view : { &screen.panel->getGridView(), &screen.panel->getCloseUpView() })
    {
        const auto area = screen.frameArea (*view);
        EXPECT_EQ (countDifferentPixels (shown[true], shown[false], area), 0) << area.toString();

        // The kept picture is the scene: the view's background and more.
        EXPECT_GT (shown[true].countInside (area, [] (juce::Colour c)
                                            { return c == juce::Colour (0xffffebcd); }),
                   area.getWidth() * area.getHeight() / 4);
    }
}

TEST (PanelRedraw, EachChangeOfWhatAViewShowsDrawsItsSceneOnceAndAChangeOfNothingNotAtAll)
{
    PanelOnScreen screen;
    ASSERT_TRUE (screen.waitForFrames (1));
    ASSERT_TRUE (screen.settle());

    auto& panel = *screen.panel;
    auto& controller = *screen.controller;
    auto& grid = panel.getGridView();
    auto& closeUp = panel.getCloseUpView();
    const juce::ModifierKeys none, shiftCtrl { juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier };

    const auto splayOfModule3 = [&controller]
    {
        const auto allowed = controller.getAllowedSplayAngles (3);
        return allowed[(allowed.indexOf (controller.getSplayAngle (3)) + 1) % allowed.size()];
    };

    struct Change
    {
        const char* what;
        std::function<void()> make;
        std::function<bool()> made;
        Renders expected;
    };

    int splay = 0, hole = 0, initialisations = 0;
    juce::Point<int> modulePixel;

    const Change changes[] = {
        { "splay angle", [&]
          {
              splay = splayOfModule3();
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
              panel.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, inPanel (grid, { 100, 100 }).toFloat(), juce::Time::currentTimeMillis(), wheel); },
          [&]
          { return grid.getPixelsPerInch() > 2.0f; },
          { 1, 0 } },
        { "pan of the close-up", [&]
          {
              const auto start = inPanel (closeUp, { 100, 100 });
              const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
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
              ASSERT_TRUE (onModule.has_value());
              screen.click (inPanel (grid, *onModule), none); },
          [&]
          { return grid.getBubble() != nullptr; },
          { 1, 0 } },
        { "a new context", [&]
          {
              initialisations = screen.probe.initialisations.load();
              panel.setVisible (false);
              juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
              panel.setVisible (true); },
          [&]
          { return screen.probe.initialisations.load() > initialisations; },
          { 1, 1 } },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        const auto before = screen.renders();

        change.make();
        ASSERT_TRUE (OpenGLTesting::pumpUntil (change.made, 20000)) << "the change was not made";
        ASSERT_TRUE (screen.settle());

        EXPECT_EQ (screen.renders() - before, change.expected);
    }
}

namespace
{
/** The application's caret, but still: its blinks would be frames of their own. */
class StillCaretLook final : public juce::LookAndFeel_V4
{
public:
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override
    {
        constexpr auto never = std::numeric_limits<int>::max();
        return new DesktopCaret (keyFocusOwner, never, never);
    }
};

/** Pumps the message loop until no frame has been drawn for the given time;
    the frames drawn meanwhile.
*/
int framesUntilQuiet (PanelOnScreen& screen, int quietMs = 400, int timeoutMs = 30000)
{
    const auto start = screen.frames.load();
    auto last = start;
    auto lastChange = juce::Time::getMillisecondCounter();
    const auto end = lastChange + (juce::uint32) timeoutMs;

    while (juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        if (screen.frames.load() != last)
        {
            last = screen.frames.load();
            lastChange = juce::Time::getMillisecondCounter();
        }
        else if (juce::Time::getMillisecondCounter() - lastChange >= (juce::uint32) quietMs)
        {
            break;
        }
    }

    return last - start;
}
} // namespace

// A user's change costs one frame: Ctrl+A in the modules editor, each digit
// typed (whose change the editor posts, and which redraws the tables and both
// views, and may bring the splay table a scroll bar, whose columns the table
// then fits again, later still), a step of the wheel over the grid view.
TEST (PanelRedraw, ASelectionATypedCountAndAWheelStepDrawOneFrameEach)
{
    PanelOnScreen screen;
    StillCaretLook look;
    screen.panel->setLookAndFeel (&look);
    ASSERT_TRUE (screen.waitForFrames (1));
    ASSERT_TRUE (screen.settle());

    auto& panel = *screen.panel;
    auto& controller = *screen.controller;
    auto& editor = panel.getNumberOfModulesEditor();
    editor.grabKeyboardFocus();
    ASSERT_TRUE (editor.hasKeyboardFocus (true));
    framesUntilQuiet (screen);

    const auto press = [&panel] (const juce::KeyPress& key)
    { panel.getPeer()->handleKeyPress (key); };
    const auto type = [press] (juce::juce_wchar c)
    { return [press, c]
      { press (juce::KeyPress ((int) c, juce::ModifierKeys(), c)); }; };
    const auto selectAll = [press]
    { press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)); };
    const auto wheel = [&panel] (float deltaY)
    {
        return [&panel, deltaY]
        {
            juce::MouseWheelDetails details {};
            details.deltaY = deltaY;
            panel.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                               inPanel (panel.getGridView(), { 120, 90 }).toFloat(),
                                               juce::Time::currentTimeMillis(),
                                               details);
        };
    };

    struct Step
    {
        const char* what;
        std::function<void()> make;
        std::function<bool()> made;
    };

    const auto modules = [&controller] (int count)
    { return [&controller, count]
      { return controller.getNumberOfModules() == count; }; };
    const auto selected = [&editor]
    { return editor.getHighlightedRegion().getLength() == editor.getTotalNumChars(); };

    const Step steps[] = {
        { "Ctrl+A", selectAll, selected },
        { "9 typed over the 8: a scroll bar comes", type ('9'), modules (9) },
        { "Ctrl+A", selectAll, selected },
        { "8 typed over the 9: the scroll bar goes", type ('8'), modules (8) },
        { "Ctrl+A", selectAll, selected },
        { "1 typed", type ('1'), modules (1) },
        { "2 typed after it", type ('2'), modules (12) },
        { "a wheel step in", wheel (0.2f), [&panel]
          { return panel.getGridView().getPixelsPerInch() > 2.1f; } },
        { "a wheel step out", wheel (-0.2f), [&panel]
          { return panel.getGridView().getPixelsPerInch() < 2.0f; } },
    };

    // Each step on its own drew two or three frames. Now and then one more
    // frame comes of the framework's own accord (seen about once in fifty
    // steps): the whole sequence may have two of them.
    auto total = 0, stepsWithMore = 0;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.make();
        const auto frames = framesUntilQuiet (screen);

        EXPECT_TRUE (step.made()) << "the change was not made";
        EXPECT_GE (frames, 1) << "frames drawn for it";
        total += frames;
        stepsWithMore += frames > 1 ? 1 : 0;
    }

    const auto numberOfSteps = (int) std::size (steps);
    EXPECT_LE (total, numberOfSteps + 2) << "frames for " << numberOfSteps << " steps";
    EXPECT_LE (stepsWithMore, 2);

    screen.panel->setLookAndFeel (nullptr);
}
