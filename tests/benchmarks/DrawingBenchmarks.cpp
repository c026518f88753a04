// Whole frames of the framework, timed the same way for the rigging panel
// and for bare OpenGL components of the same size, in one process and one
// run: the machines are shared and their speed varies, the ratio much less.
// Needs an X display with GLX:
//     DISPLAY=:1 build/tests/benchmarks/drawing_benchmarks
//
// What is timed: each frame from the start of its renderer hook to the
// return of its swap, with a glFinish before the swap (the benchmark puts
// itself between the framework and glXSwapBuffers), so that a frame holds
// its own drawing, the framework's painting of the ordinary children and
// their compositing over it, and the swap. The part until the OpenGL
// children had drawn is read from a timestamp that the driver takes when it
// gets there: a glFinish there would keep the driver from drawing the
// children while the framework submits its painting, as it does in the
// application.
//
// Frames drawn one after the other: one context at a time repaints
// continuously (the others stay idle out of sight). One iteration is one
// frame.
//
// - bare/multisampled: a component of the panel's size with its own context
//   as the bare OpenGL window has it (3.2 core, multisampled), cleared every
//   frame; bare/single_sampled the same without multisampling.
// - both_views/N_modules: the rigging panel at N modules with both views'
//   scenes reported changed at the start of every frame, so that each frame
//   draws both in full.
// - kept_scenes/N_modules: the same panel when nothing changed (a caret
//   blink): each view shows the scene it keeps.
//
// Changes as a user makes them, through the window's own key and mouse
// dispatch, the context drawing only when asked, as in the application. One
// iteration is one change; its time is the sum of the frames it caused, and
// of what it left to the next frame: after its frames, two frames that a
// caret blink would ask for (a small area repainted) are timed, and what the
// first takes more than the second is counted to the change.
// - select_all_and_type/N_modules: the modules editor focused; Ctrl+A, its
//   frames, then the next count typed (N and N + 1, or N - 1, in turns).
// - wheel_step/99_modules: a step of the mouse wheel over the grid view,
//   zooming in and out in turns.
// - bare_alone/multisampled and bare_alone/single_sampled: a bare frame
//   asked for on its own after a pause, as a blinking caret asks for one,
//   timed as the changes are: the software driver's threads have gone to
//   sleep meanwhile, and such a frame takes longer than one of a series.
// Each reports its frames per change and is printed as a ratio to the
// multisampled and the single-sampled bare frame, of a series and alone.
//
// Every benchmark runs several times (--benchmark_repetitions, 5 unless
// given) in random order (--benchmark_enable_random_interleaving), so that
// the bare frames and the panel's are taken in the same minutes; the ratios
// of the medians are printed at the end.
#include "app/RiggingCalcComponent.h"
#include "model/LineArrayController.h"
#include "opengl/partmodels/ModelRepository.h"
#include "platform/DesktopCaret.h"

#include <juce_opengl/juce_opengl.h>

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

// Xlib names an event type so; here it is the framework's class.
#undef KeyPress

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace
{
// The panel at the size of the application's first window, under its menu
// bar; it lays its views out as it does there.
constexpr int panelWidth = 875;
constexpr int panelHeight = 556;

// Frames drawn after a context starts repainting, before any is timed: the
// first repaint the image of the ordinary children and, after a change of
// the array, draw the kept scenes again.
constexpr int warmUpFrames = 8;

const juce::Colour bareFrameColour { 0xffffebcd };

using Clock = std::chrono::steady_clock;

/** The processor time of the whole process so far (all threads: the
    software driver draws on threads of its own), in milliseconds. */
double processMilliseconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);

    const auto fromTimeval = [] (const timeval& t)
    { return (double) t.tv_sec * 1000.0 + (double) t.tv_usec / 1000.0; };
    return fromTimeval (usage.ru_utime) + fromTimeval (usage.ru_stime);
}

class FrameClock;

// The clock of the frame being drawn on this render thread, which the swap
// closes.
thread_local FrameClock* clockOfCurrentFrame = nullptr;

/** The frames of one context, each timed from the start of its renderer
    hook to the return of its swap.
*/
class FrameClock
{
public:
    /** A frame's whole time, the part of it until the driver had drawn the
        OpenGL children of the panel (0 elsewhere), and its swap once all was
        drawn, in milliseconds. */
    struct Frame
    {
        double milliseconds = 0.0;
        double childrenMilliseconds = 0.0;
        double swapMilliseconds = 0.0;
    };

    /** Call first thing in the renderer hook, on the render thread. */
    void frameStarting()
    {
        if (! running.load())
            return;

        // Whatever an earlier frame left to the driver is drawn before the
        // clock is read, so that each frame's time is its own.
        juce::gl::glFinish();
        countPrimitives();

        juce::gl::glGetInteger64v (juce::gl::GL_TIMESTAMP, &driverStart);
        childrenMarked = false;

        const std::scoped_lock sl (mutex);
        currentStart = Clock::now();
        childrenDone.reset();
        drawingDone.reset();
        lastActivity = *currentStart;
        clockOfCurrentFrame = this;
    }

    /** Called once the OpenGL children of the panel have been submitted,
        before the framework paints and composites the others: the driver
        notes the time when it has drawn them, which the end of the frame
        reads. Waits for nothing. */
    void childrenSubmitted()
    {
        using namespace juce::gl;

        if (! running.load())
            return;

        if (childrenQuery == 0)
            glGenQueries (1, &childrenQuery);

        glQueryCounter (childrenQuery, GL_TIMESTAMP);
        childrenMarked = true;
    }

    /** Deletes the timestamp query; call it on the render thread, with the
        context that made it current, before the context closes. */
    void releaseQuery()
    {
        if (childrenQuery != 0)
            juce::gl::glDeleteQueries (1, &childrenQuery);

        childrenQuery = 0;
        childrenMarked = false;
    }

    /** Called by the swap's wrapper once the frame is drawn (after a
        glFinish), before the swap. */
    void frameDrawn()
    {
        std::optional<Clock::duration> children;

        if (std::exchange (childrenMarked, false))
        {
            GLint64 driverChildren = 0;
            juce::gl::glGetQueryObjecti64v (childrenQuery, juce::gl::GL_QUERY_RESULT, &driverChildren);
            children = std::chrono::nanoseconds (std::max<GLint64> (0, driverChildren - driverStart));
        }

        const std::scoped_lock sl (mutex);
        drawingDone = Clock::now();

        if (children.has_value() && currentStart.has_value())
            childrenDone = *currentStart + std::chrono::duration_cast<Clock::duration> (*children);
    }

    /** Called by the swap's wrapper once the frame is on the screen. */
    void frameSwapped()
    {
        const std::scoped_lock sl (mutex);

        if (! currentStart.has_value())
            return;

        const auto now = Clock::now();
        const auto ms = [] (Clock::time_point from, Clock::time_point to)
        { return std::chrono::duration<double, std::milli> (to - from).count(); };
        frames.push_back ({ ms (*currentStart, now),
                            childrenDone.has_value() ? ms (*currentStart, *childrenDone) : 0.0,
                            drawingDone.has_value() ? ms (*drawingDone, now) : 0.0 });
        currentStart.reset();
        childrenDone.reset();
        drawingDone.reset();
        lastActivity = now;
        frameTaken.notify_all();
    }

    void start()
    {
        {
            const std::scoped_lock sl (mutex);
            frames.clear();
            currentStart.reset();
            childrenDone.reset();
            lastActivity = Clock::now();
        }

        running = true;
    }

    void stop() { running = false; }

    /** The time of the next frame, in milliseconds; nothing when none came
        within the time allowed.
    */
    std::optional<double> nextFrameMilliseconds (std::chrono::milliseconds timeout = std::chrono::seconds (10))
    {
        std::unique_lock lock (mutex);

        if (! frameTaken.wait_for (lock, timeout, [this]
                                   { return ! frames.empty(); }))
            return std::nullopt;

        const auto ms = frames.front().milliseconds;
        frames.pop_front();
        return ms;
    }

    /** Skips frames, e.g. the first ones after the context started. */
    bool skipFrames (int count)
    {
        for (int i = 0; i < count; ++i)
            if (! nextFrameMilliseconds().has_value())
                return false;

        return true;
    }

    /** Waits until at least the given number of frames has been drawn and
        no frame has been drawn nor begun for the given time (counted from
        now at the least), then takes the times of the frames completed
        meanwhile; nothing when it is not so within the time allowed.
    */
    std::optional<std::vector<Frame>> takeFramesOnceQuiet (std::chrono::milliseconds quiet,
                                                           size_t atLeast = 1,
                                                           std::chrono::milliseconds timeout = std::chrono::seconds (20))
    {
        const auto deadline = Clock::now() + timeout;
        std::unique_lock lock (mutex);
        lastActivity = std::max (lastActivity, Clock::now());

        for (;;)
        {
            const auto now = Clock::now();

            if (! currentStart.has_value() && now - lastActivity >= quiet && frames.size() >= atLeast)
                break;

            if (now >= deadline)
                return std::nullopt;

            frameTaken.wait_for (lock, std::min<Clock::duration> (quiet, deadline - now));
        }

        std::vector<Frame> taken (frames.begin(), frames.end());
        frames.clear();
        return taken;
    }

    /** The primitives (triangles, lines, points) that the OpenGL calls of
        one whole frame made, the framework's included; -1 when no frame came.
    */
    double primitivesOfNextFrame()
    {
        primitives = -1;
        primitiveQuery = QueryState::wanted;

        for (int i = 0; i < 3 && primitiveQuery.load() != QueryState::done; ++i)
            nextFrameMilliseconds();

        return primitiveQuery.load() == QueryState::done ? (double) primitives.load() : -1.0;
    }

private:
    enum class QueryState
    {
        idle,
        wanted,
        counting,
        done
    };

    void countPrimitives()
    {
        using namespace juce::gl;

        if (primitiveQuery == QueryState::counting)
        {
            glEndQuery (GL_PRIMITIVES_GENERATED);
            GLuint count = 0;
            glGetQueryObjectuiv (query, GL_QUERY_RESULT, &count);
            glDeleteQueries (1, &query);
            primitives = (long long) count;
            primitiveQuery = QueryState::done;
        }
        else if (primitiveQuery == QueryState::wanted)
        {
            glGenQueries (1, &query);
            glBeginQuery (GL_PRIMITIVES_GENERATED, query);
            primitiveQuery = QueryState::counting;
        }
    }

    std::atomic<bool> running { false };

    std::mutex mutex;
    std::condition_variable frameTaken;
    std::deque<Frame> frames;
    std::optional<Clock::time_point> currentStart, childrenDone, drawingDone;
    Clock::time_point lastActivity;

    std::atomic<QueryState> primitiveQuery { QueryState::idle };
    std::atomic<long long> primitives { -1 };
    GLuint query = 0; // the render thread's

    // The render thread's: the driver's clock at the start of the frame, and
    // the timestamp taken once the children are drawn.
    GLint64 driverStart = 0;
    GLuint childrenQuery = 0;
    bool childrenMarked = false;
};

/** Something whose frames are timed: a component on the desktop with a
    context of its own.
*/
class Subject
{
public:
    virtual ~Subject() = default;

    virtual juce::Component& getComponent() = 0;
    virtual juce::OpenGLContext* getContext() = 0;

    FrameClock clock;
};

/** A bare OpenGL component, as in the bare OpenGL window. */
class BareSubject final : public Subject
    , private juce::OpenGLRenderer
{
public:
    explicit BareSubject (bool multisampled)
    {
        component.setOpaque (true);
        context.setRenderer (this);
        context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
        context.setMultisamplingEnabled (multisampled);
        context.attachTo (component);
    }

    ~BareSubject() override { context.detach(); }

    juce::Component& getComponent() override { return component; }
    juce::OpenGLContext* getContext() override { return &context; }

private:
    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}

    void renderOpenGL() override
    {
        clock.frameStarting();
        juce::OpenGLHelpers::clear (bareFrameColour);
    }

    juce::Component component;
    juce::OpenGLContext context;
};

/** The rigging panel with its array, its models and its context. */
class PanelSubject final : public Subject
    , private OpenGL::OpenGLComponentHost::Listener
{
public:
    PanelSubject()
        : controller (makeLineArrayController (makeLineArray()))
        , panel (controller)
    {
        panel.setModelRepository (std::make_shared<OpenGL::ModelRepository>());

        // Drawn after both views: the time until the driver gets there is theirs.
        splitter.clock = &clock;
        panel.addAndMakeVisible (splitter);
        panel.addOpenGLComponent (&splitter);

        panel.addListener (this);
    }

    ~PanelSubject() override
    {
        panel.removeListener (this);
        panel.shutdown();
    }

    juce::Component& getComponent() override { return panel; }
    juce::OpenGLContext* getContext() override { return juce::OpenGLContext::getContextAttachedTo (panel); }

    /** On the message thread, as the modules editor does it. */
    void setNumberOfModules (int modules) { controller->setNumberOfModules (modules); }

    int getNumberOfModules() const { return controller->getNumberOfModules(); }

    RiggingCalcComponent& getPanel() { return panel; }

    std::atomic<bool> drawScenesEveryFrame { false };

private:
    // Before the host draws anything: the scenes marked changed here are
    // drawn again in this same frame.
    void frameStarting (OpenGL::OpenGLComponentHost&) override
    {
        clock.frameStarting();

        if (drawScenesEveryFrame.load())
        {
            panel.getGridView().invalidateScene();
            panel.getCloseUpView().invalidateScene();
        }
    }

    /** An OpenGL child of no size that only notes when it is drawn. */
    struct Splitter final : OpenGL::OpenGLComponent
    {
        void renderOpenGL() override
        {
            if (clock != nullptr)
                clock->childrenSubmitted();
        }

        // The host closes its children while the context is still current.
        void performOpenGLShutdown() override
        {
            if (clock != nullptr)
                clock->releaseQuery();
        }

        FrameClock* clock = nullptr;
    };

    std::shared_ptr<ILineArrayController> controller;
    RiggingCalcComponent panel;
    Splitter splitter;
};

/** The application's look, with its caret that never blinks. */
class NonBlinkingLook final : public juce::LookAndFeel_V4
{
public:
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override
    {
        constexpr auto never = std::numeric_limits<int>::max();
        return new DesktopCaret (keyFocusOwner, never, never);
    }
};

/** Runs the job on the message thread and waits for it. */
void onMessageThread (std::function<void()> job)
{
    auto done = std::make_shared<juce::WaitableEvent>();
    juce::MessageManager::callAsync ([job = std::move (job), done]
                                     {
                                         job();
                                         done->signal(); });
    done->wait (-1);
}

struct Subjects
{
    std::unique_ptr<BareSubject> multisampled, singleSampled;
    std::unique_ptr<PanelSubject> panel;

    std::vector<Subject*> all() const { return { multisampled.get(), singleSampled.get(), panel.get() }; }
};

Subjects* theSubjects = nullptr;

/** Times the subject's frames, one an iteration, with everything else idle
    and out of sight, and counts the process's CPU time a frame (all threads:
    llvmpipe draws on threads of its own) and the primitives of one frame.
*/
/** On the message thread: the others leave the screen, so that nothing
    covers the one measured nor draws meanwhile, and it comes to the front.
*/
void showAlone (Subject& subject, const std::function<void()>& prepare, bool continuously)
{
    auto offScreen = 0;

    for (auto* other : theSubjects->all())
    {
        if (other == &subject)
            continue;

        other->getContext()->setContinuousRepainting (false);
        other->getComponent().setTopLeftPosition (-4000 - offScreen, 0);
        offScreen += 1000;
    }

    prepare();
    subject.getComponent().setTopLeftPosition (0, 0);
    subject.getComponent().toFront (false);
    subject.getContext()->setContinuousRepainting (continuously);
}

void timeFrames (benchmark::State& state, Subject& subject, const std::function<void()>& prepare)
{
    onMessageThread ([&]
                     { showAlone (subject, prepare, true); });

    subject.clock.start();

    if (! subject.clock.skipFrames (warmUpFrames))
    {
        state.SkipWithError ("No frame was drawn");
        subject.clock.stop();
        return;
    }

    const auto cpuBefore = processMilliseconds();

    for (auto _ : state)
    {
        const auto ms = subject.clock.nextFrameMilliseconds();

        if (! ms.has_value())
        {
            state.SkipWithError ("A frame took more than 10 s");
            break;
        }

        state.SetIterationTime (*ms / 1000.0);
    }

    const auto cpuAfter = processMilliseconds();

    if (state.iterations() > 0)
        state.counters["cpu_ms_all_threads"] = (cpuAfter - cpuBefore) / (double) state.iterations();

    state.counters["primitives"] = subject.clock.primitivesOfNextFrame();

    subject.clock.stop();
    onMessageThread ([&]
                     { subject.getContext()->setContinuousRepainting (false); });
}

void bareFrame (benchmark::State& state, bool multisampled)
{
    auto& subject = multisampled ? *theSubjects->multisampled : *theSubjects->singleSampled;
    timeFrames (state, subject, [] {});
}

// How long nothing must be drawn before the frames of a step of a change
// count as done: far more than the framework takes to start a frame it was
// asked for, far less than anything the panel does later on its own.
constexpr std::chrono::milliseconds quietTime { 150 };

/** A bare frame asked for on its own, as a change of the panel's is, the
    component repainted after a pause: the frame of a bare window whose
    caret blinks.
*/
void bareFrameAlone (benchmark::State& state, bool multisampled)
{
    auto& subject = multisampled ? *theSubjects->multisampled : *theSubjects->singleSampled;

    onMessageThread ([&]
                     { showAlone (
                           subject, [] {}, false); });

    subject.clock.start();

    if (! subject.clock.takeFramesOnceQuiet (quietTime, 0).has_value())
    {
        state.SkipWithError ("The bare component did not come to rest");
        subject.clock.stop();
        return;
    }

    auto cpu = 0.0;

    for (auto _ : state)
    {
        const auto cpuBefore = processMilliseconds();
        onMessageThread ([&subject]
                         { subject.getComponent().repaint(); });
        const auto frames = subject.clock.takeFramesOnceQuiet (quietTime);

        if (! frames.has_value() || frames->empty())
        {
            state.SkipWithError ("No frame was drawn");
            break;
        }

        auto ms = 0.0;

        for (const auto& frame : *frames)
            ms += frame.milliseconds;

        // The waiting for quiet takes next to nothing.
        cpu += processMilliseconds() - cpuBefore;
        state.SetIterationTime (ms / 1000.0);
    }

    subject.clock.stop();

    if (state.iterations() > 0)
        state.counters["cpu_ms_all_threads"] = cpu / (double) state.iterations();
}

void panelFrame (benchmark::State& state, int modules, bool drawScenes)
{
    auto& panel = *theSubjects->panel;

    timeFrames (state, panel, [&panel, modules, drawScenes]
                {
                    panel.drawScenesEveryFrame = drawScenes;

                    if (panel.getNumberOfModules() != modules)
                        panel.setNumberOfModules (modules); });

    panel.drawScenesEveryFrame = false;
    state.counters["modules"] = (double) modules;
}

/** The steps of one change, each run on the message thread as one event. */
using Steps = std::vector<std::function<void()>>;

/** Times changes of the panel, one an iteration, the context drawing only
    when asked: each step on the message thread, then its frames once
    nothing more is drawn; after the last, two frames such as a caret blink
    asks for, the first taking what the change left to it.
*/
void timeChanges (benchmark::State& state, const std::function<void()>& prepare, const std::function<Steps (int change)>& stepsOf)
{
    auto& subject = *theSubjects->panel;
    auto& panel = subject.getPanel();
    auto& clock = subject.clock;

    onMessageThread ([&]
                     { showAlone (subject, prepare, false); });

    clock.start();

    using Frames = std::vector<FrameClock::Frame>;

    const auto sum = [] (const Frames& frames, double FrameClock::Frame::*part)
    {
        auto total = 0.0;

        for (const auto& frame : frames)
            total += frame.*part;

        return total;
    };

    // The small area a caret covers in the modules editor, repainted.
    const auto blinkFrame = [&]() -> std::optional<Frames>
    {
        onMessageThread ([&panel]
                         {
                             auto& editor = panel.getNumberOfModulesEditor();
                             editor.repaint (editor.getWidth() / 2, 3, 2, editor.getHeight() - 6); });
        return clock.takeFramesOnceQuiet (quietTime);
    };

    // Whatever showing the panel and preparing it asked for.
    if (! clock.takeFramesOnceQuiet (quietTime, 0).has_value() || ! blinkFrame().has_value())
    {
        state.SkipWithError ("The panel did not come to rest");
        clock.stop();
        return;
    }

    auto frames = 0.0, leftToNextFrame = 0.0, inChildren = 0.0, inSwaps = 0.0;
    auto change = 0;

    auto cpu = 0.0;

    for (auto _ : state)
    {
        auto ms = 0.0;
        const auto cpuBefore = processMilliseconds();

        for (const auto& step : stepsOf (change))
        {
            onMessageThread (step);
            const auto taken = clock.takeFramesOnceQuiet (quietTime);

            if (! taken.has_value())
            {
                state.SkipWithError ("The panel did not come to rest");
                break;
            }

            ms += sum (*taken, &FrameClock::Frame::milliseconds);
            inChildren += sum (*taken, &FrameClock::Frame::childrenMilliseconds);
            inSwaps += sum (*taken, &FrameClock::Frame::swapMilliseconds);
            frames += (double) taken->size();
        }

        cpu += processMilliseconds() - cpuBefore;

        // A frame of the framework's own (its window exposed, say) can come
        // with a blink: the first blink counts whole to the change, the
        // quickest frame of the second stands for a blink.
        const auto first = blinkFrame();
        const auto second = blinkFrame();

        if (! first.has_value() || ! second.has_value() || second->empty())
        {
            state.SkipWithError ("A blink drew no frame");
            break;
        }

        const auto quickest = std::min_element (second->begin(), second->end(), [] (const auto& a, const auto& b)
                                                { return a.milliseconds < b.milliseconds; });
        const auto left = sum (*first, &FrameClock::Frame::milliseconds) - quickest->milliseconds;
        leftToNextFrame += left;
        state.SetIterationTime ((ms + left) / 1000.0);
        ++change;
    }

    clock.stop();

    if (change > 0)
    {
        state.counters["frames_per_change"] = frames / (double) change;
        state.counters["ms_left_to_next_frame"] = leftToNextFrame / (double) change;
        state.counters["ms_in_opengl_children"] = inChildren / (double) change;
        state.counters["ms_in_swaps"] = inSwaps / (double) change;
        state.counters["cpu_ms_all_threads"] = cpu / (double) change;
    }
}

/** Keys through the window's own key dispatch, as the keyboard sends them. */
void pressKey (juce::Component& component, const juce::KeyPress& key)
{
    if (auto* peer = component.getPeer())
        peer->handleKeyPress (key);
}

/** Ctrl+A in the focused modules editor, then the next count typed, a key a
    step: modules and the other count in turns.
*/
void selectAllAndType (benchmark::State& state, int modules, int other)
{
    auto& subject = *theSubjects->panel;
    auto& panel = subject.getPanel();

    timeChanges (
        state,
        [&subject, &panel, modules]
        {
            if (subject.getNumberOfModules() != modules)
                subject.setNumberOfModules (modules);

            panel.getNumberOfModulesEditor().grabKeyboardFocus();
        },
        [&panel, modules, other] (int change)
        {
            const auto count = juce::String (change % 2 == 0 ? other : modules);
            Steps steps { [&panel]
                          { pressKey (panel, juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)); } };

            for (auto c : count)
                steps.push_back ([&panel, c]
                                 { pressKey (panel, juce::KeyPress ((int) c, juce::ModifierKeys(), c)); });

            return steps;
        });

    state.counters["modules"] = (double) modules;
}

/** A step of the mouse wheel over the middle of the grid view, in and out
    in turns, through the window's own mouse dispatch.
*/
void wheelStep (benchmark::State& state, int modules)
{
    auto& subject = *theSubjects->panel;
    auto& panel = subject.getPanel();

    timeChanges (
        state,
        [&subject, modules]
        {
            if (subject.getNumberOfModules() != modules)
                subject.setNumberOfModules (modules);
        },
        [&panel] (int change)
        {
            return Steps { [&panel, change]
                           {
                                        auto& grid = panel.getGridView();
                                        juce::MouseWheelDetails wheel {};
                                        // In by a tenth, then out by as much again.
                                        wheel.deltaY = change % 2 == 0 ? 0.2f : -0.2f / 1.1f;

                                        if (auto* peer = panel.getPeer())
                                            peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                                                    grid.getBounds().getCentre().toFloat(),
                                                                    juce::Time::currentTimeMillis(),
                                                                    wheel); } };
        });

    state.counters["modules"] = (double) modules;
}

/** Prints as the console does and keeps each benchmark's time per frame:
    the median of its repetitions where it has several.
*/
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            if (run.error_occurred)
                continue;

            const auto name = run.run_name.function_name;

            const auto keep = [&]
            {
                milliseconds[name] = run.GetAdjustedRealTime();
                const auto frames = run.counters.find ("frames_per_change");

                if (frames != run.counters.end())
                    framesPerChange[name] = frames->second.value;

                const auto cpu = run.counters.find ("cpu_ms_all_threads");

                if (cpu != run.counters.end())
                    cpuMilliseconds[name] = cpu->second.value;
            };

            if (run.run_type == Run::RT_Iteration && medians.count (name) == 0)
                keep();

            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            {
                keep();
                medians.insert (name);
            }
        }
    }

    double get (const std::string& name) const
    {
        const auto found = milliseconds.find (name);
        return found != milliseconds.end() ? found->second : 0.0;
    }

    double getFramesPerChange (const std::string& name) const
    {
        const auto found = framesPerChange.find (name);
        return found != framesPerChange.end() ? found->second : 0.0;
    }

    double getCpuMilliseconds (const std::string& name) const
    {
        const auto found = cpuMilliseconds.find (name);
        return found != cpuMilliseconds.end() ? found->second : 0.0;
    }

private:
    std::map<std::string, double> milliseconds, framesPerChange, cpuMilliseconds;
    std::set<std::string> medians;
};

/** A display that no window manager ever ran on may not know the atoms the
    framework sets up and reads its windows with; it then names atom 0 and
    the X server ends the process. Naming them makes them exist, for as long as
    the connection that named them stays open (a server started without
    -noreset forgets them when its last client leaves).
*/
struct WindowStateAtoms
{
    WindowStateAtoms()
        : display (XOpenDisplay (nullptr))
    {
        if (display != nullptr)
            for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                      "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
                XInternAtom (display, name, False);
    }

    ~WindowStateAtoms()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* const display;
};
} // namespace

// The framework's swap, put between by the linker (--wrap): the frame is
// timed to the return of the real one.
extern "C" void __real_glXSwapBuffers (Display* display, unsigned long drawable);

extern "C" void __wrap_glXSwapBuffers (Display* display, unsigned long drawable)
{
    auto* clock = std::exchange (clockOfCurrentFrame, nullptr);

    if (clock != nullptr)
    {
        juce::gl::glFinish();
        clock->frameDrawn();
    }

    __real_glXSwapBuffers (display, drawable);

    if (clock != nullptr)
        clock->frameSwapped();
}

int main (int argc, char** argv)
{
    // Repetitions in random order unless told otherwise: later arguments win.
    std::vector<char*> arguments { argv[0] };
    std::string repetitions ("--benchmark_repetitions=5"), interleaving ("--benchmark_enable_random_interleaving=true");
    arguments.push_back (repetitions.data());
    arguments.push_back (interleaving.data());

    for (int i = 1; i < argc; ++i)
        arguments.push_back (argv[i]);

    auto count = (int) arguments.size();
    benchmark::Initialize (&count, arguments.data());

    if (benchmark::ReportUnrecognizedArguments (count, arguments.data()))
        return 1;

    const WindowStateAtoms atoms;

    juce::ScopedJuceInitialiser_GUI gui;

    // The application's caret, but still for as long as the benchmarks run:
    // the blinks of a change are the frames that the changes are followed by.
    NonBlinkingLook look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);

    Subjects subjects;
    subjects.multisampled = std::make_unique<BareSubject> (true);
    subjects.singleSampled = std::make_unique<BareSubject> (false);
    subjects.panel = std::make_unique<PanelSubject>();
    theSubjects = &subjects;

    auto offScreen = 0;

    for (auto* subject : subjects.all())
    {
        subject->getComponent().setSize (panelWidth, panelHeight);
        subject->getComponent().setTopLeftPosition (-4000 - offScreen, 0);
        subject->getComponent().addToDesktop (0);
        subject->getComponent().setVisible (true);
        offScreen += 1000;
    }

    // Each context is made on its first frame: the shaders are built and the
    // models uploaded before anything is timed.
    for (auto* subject : subjects.all())
    {
        auto drawn = std::make_shared<std::atomic<bool>> (false);
        auto asked = false;
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;

        while (! drawn->load() && juce::Time::getMillisecondCounter() < deadline)
        {
            if (! asked && subject->getContext() != nullptr)
            {
                subject->getContext()->executeOnGLThread ([drawn] (juce::OpenGLContext&)
                                                          { drawn->store (true); },
                                                          false);
                asked = true;
            }

            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        if (! drawn->load())
        {
            std::fprintf (stderr, "No OpenGL frame was drawn: is DISPLAY an X server with GLX?\n");
            return 1;
        }
    }

    const int moduleCounts[] = { 8, 99 };

    benchmark::RegisterBenchmark ("bare/multisampled", bareFrame, true)->Unit (benchmark::kMillisecond)->UseManualTime();
    benchmark::RegisterBenchmark ("bare/single_sampled", bareFrame, false)->Unit (benchmark::kMillisecond)->UseManualTime();

    // A change's frames come one at a time, after a pause: so do these.
    constexpr int changesPerRepetition = 12;
    benchmark::RegisterBenchmark ("bare_alone/multisampled", bareFrameAlone, true)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (changesPerRepetition * 2);
    benchmark::RegisterBenchmark ("bare_alone/single_sampled", bareFrameAlone, false)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (changesPerRepetition * 2);

    for (const auto modules : moduleCounts)
    {
        const auto suffix = "/" + std::to_string (modules) + "_modules";
        benchmark::RegisterBenchmark (("both_views" + suffix).c_str(), panelFrame, modules, true)->Unit (benchmark::kMillisecond)->UseManualTime();
        benchmark::RegisterBenchmark (("kept_scenes" + suffix).c_str(), panelFrame, modules, false)->Unit (benchmark::kMillisecond)->UseManualTime();
    }

    // A change takes a second or so of waiting for quiet; a dozen a repetition.
    benchmark::RegisterBenchmark ("select_all_and_type/8_modules", selectAllAndType, 8, 9)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (changesPerRepetition);
    benchmark::RegisterBenchmark ("select_all_and_type/99_modules", selectAllAndType, 99, 98)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (changesPerRepetition);
    benchmark::RegisterBenchmark ("wheel_step/99_modules", wheelStep, 99)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (changesPerRepetition * 2);

    // The benchmarks wait for frames of the render thread, which needs the
    // message thread now and then (and all of it while a context is made):
    // they run on a thread of their own while this one dispatches messages.
    RatioReporter reporter;
    std::atomic<bool> finished { false };

    std::thread runner ([&reporter, &finished]
                        {
                            benchmark::RunSpecifiedBenchmarks (&reporter);
                            finished = true; });

    while (! finished.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    runner.join();

    const auto multisampledBare = reporter.get ("bare/multisampled");
    const auto singleSampledBare = reporter.get ("bare/single_sampled");

    std::printf ("\nbare frame: %.2f ms multisampled, %.2f ms single-sampled\n", multisampledBare, singleSampledBare);

    for (const auto modules : moduleCounts)
    {
        const auto suffix = "/" + std::to_string (modules) + "_modules";

        for (const auto& [name, what] : { std::make_pair ("both_views", "both views drawn"),
                                          std::make_pair ("kept_scenes", "kept scenes shown") })
        {
            const auto ms = reporter.get (name + suffix);

            if (ms > 0.0 && multisampledBare > 0.0 && singleSampledBare > 0.0)
                std::printf ("%d modules, %s: %.2f ms a frame, %.2f times the multisampled bare frame, %.2f times the single-sampled\n",
                             modules, what, ms, ms / multisampledBare, ms / singleSampledBare);
        }
    }

    const auto multisampledAlone = reporter.get ("bare_alone/multisampled");
    const auto singleSampledAlone = reporter.get ("bare_alone/single_sampled");

    std::printf ("bare frame drawn alone, after a pause: %.2f ms multisampled, %.2f ms single-sampled; processor time %.2f ms and %.2f ms\n",
                 multisampledAlone, singleSampledAlone, reporter.getCpuMilliseconds ("bare_alone/multisampled"), reporter.getCpuMilliseconds ("bare_alone/single_sampled"));

    for (const auto* name : { "select_all_and_type/8_modules", "select_all_and_type/99_modules", "wheel_step/99_modules" })
    {
        const auto ms = reporter.get (name);

        if (ms > 0.0 && multisampledBare > 0.0 && singleSampledBare > 0.0 && multisampledAlone > 0.0 && singleSampledAlone > 0.0)
            std::printf ("%s: %.2f frames and %.2f ms a change, %.2f times the multisampled bare frame, %.2f times the single-sampled; "
                         "%.2f and %.2f times the bare frames drawn alone\n",
                         name, reporter.getFramesPerChange (name), ms, ms / multisampledBare, ms / singleSampledBare,
                         ms / multisampledAlone, ms / singleSampledAlone);

        const auto cpu = reporter.getCpuMilliseconds (name), bareCpu = reporter.getCpuMilliseconds ("bare_alone/multisampled");

        if (cpu > 0.0 && bareCpu > 0.0)
            std::printf ("%s: processor time %.2f ms a change (its own frames), %.2f times that of the multisampled bare frame drawn alone\n",
                         name, cpu, cpu / bareCpu);
    }

    theSubjects = nullptr;
    subjects.panel.reset();
    subjects.singleSampled.reset();
    subjects.multisampled.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    benchmark::Shutdown();
    return 0;
}
