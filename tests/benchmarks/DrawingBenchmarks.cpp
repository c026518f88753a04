// Whole frames of the framework, timed the same way for the rigging panel
// and for bare OpenGL components of the same size, in one process and one
// run: the machines are shared and their speed varies, the ratio much less.
// Needs an X display with GLX:
//     DISPLAY=:1 build/tests/benchmarks/drawing_benchmarks
//
// What is timed: one context at a time repaints continuously (the others
// stay idle) and the time from the start of one frame to the start of the
// next is taken inside its renderer hook, after a glFinish, so that each
// frame holds its own drawing, the framework's compositing of the ordinary
// children's image over it and the swap. One iteration is one frame.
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
// Every benchmark runs several times (--benchmark_repetitions, 5 unless
// given) in random order (--benchmark_enable_random_interleaving), so that
// the bare frames and the panel's are taken in the same minutes; the ratios
// of the medians are printed at the end.
#include <LineArrayController.h>
#include <ModelRepository.h>
#include <RiggingCalcComponent.h>

#include <juce_opengl/juce_opengl.h>

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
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

/** The frames of one context, timed from inside its renderer hook. */
class FrameClock
{
public:
    /** Call first thing in the renderer hook, on the render thread. */
    void frameStarting()
    {
        if (! running.load())
        {
            previousStart.reset();
            return;
        }

        // Whatever the previous frame left to the driver is drawn before the
        // clock is read, so that each frame's time is its own.
        juce::gl::glFinish();
        const auto now = Clock::now();

        countPrimitives();

        if (previousStart.has_value())
        {
            const std::scoped_lock sl (mutex);
            frames.push_back (std::chrono::duration<double, std::milli> (now - *previousStart).count());
            frameTaken.notify_all();
        }

        previousStart = now;
    }

    void start()
    {
        {
            const std::scoped_lock sl (mutex);
            frames.clear();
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

        const auto ms = frames.front();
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
    std::optional<Clock::time_point> previousStart; // the render thread's

    std::mutex mutex;
    std::condition_variable frameTaken;
    std::deque<double> frames;

    std::atomic<QueryState> primitiveQuery { QueryState::idle };
    std::atomic<long long> primitives { -1 };
    GLuint query = 0; // the render thread's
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
{
public:
    PanelSubject()
        : controller (makeLineArrayController (makeLineArray()))
        , panel (controller)
    {
        panel.setModelRepository (std::make_shared<OpenGL::ModelRepository>());
        panel.setFrameStartCallback ([this]
                                     {
                                         clock.frameStarting();

                                         if (drawScenesEveryFrame.load())
                                         {
                                             panel.getGridView().markSceneChanged();
                                             panel.getCloseUpView().markSceneChanged();
                                         } });
    }

    ~PanelSubject() override
    {
        panel.setFrameStartCallback ({});
        panel.shutdown();
    }

    juce::Component& getComponent() override { return panel; }
    juce::OpenGLContext* getContext() override { return juce::OpenGLContext::getContextAttachedTo (panel); }

    /** On the message thread, as the modules editor does it. */
    void setNumberOfModules (int modules) { controller->setNumberOfModules (modules); }

    int getNumberOfModules() const { return controller->getNumberOfModules(); }

    std::atomic<bool> drawScenesEveryFrame { false };

private:
    std::shared_ptr<ILineArrayController> controller;
    RiggingCalcComponent panel;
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
void timeFrames (benchmark::State& state, Subject& subject, const std::function<void()>& prepare)
{
    onMessageThread ([&]
                     {
                         // The others leave the screen, so that nothing
                         // covers the one measured nor draws meanwhile.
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
                         subject.getContext()->setContinuousRepainting (true); });

    subject.clock.start();

    if (! subject.clock.skipFrames (warmUpFrames))
    {
        state.SkipWithError ("No frame was drawn");
        subject.clock.stop();
        return;
    }

    rusage before {};
    getrusage (RUSAGE_SELF, &before);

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

    rusage after {};
    getrusage (RUSAGE_SELF, &after);

    const auto ms = [] (const rusage& usage)
    {
        const auto fromTimeval = [] (const timeval& t)
        { return (double) t.tv_sec * 1000.0 + (double) t.tv_usec / 1000.0; };
        return fromTimeval (usage.ru_utime) + fromTimeval (usage.ru_stime);
    };

    if (state.iterations() > 0)
        state.counters["cpu_ms_all_threads"] = (ms (after) - ms (before)) / (double) state.iterations();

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

            if (run.run_type == Run::RT_Iteration && medians.count (name) == 0)
                milliseconds[name] = run.GetAdjustedRealTime();

            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            {
                milliseconds[name] = run.GetAdjustedRealTime();
                medians.insert (name);
            }
        }
    }

    double get (const std::string& name) const
    {
        const auto found = milliseconds.find (name);
        return found != milliseconds.end() ? found->second : 0.0;
    }

private:
    std::map<std::string, double> milliseconds;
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

    for (const auto modules : moduleCounts)
    {
        const auto suffix = "/" + std::to_string (modules) + "_modules";
        benchmark::RegisterBenchmark (("both_views" + suffix).c_str(), panelFrame, modules, true)->Unit (benchmark::kMillisecond)->UseManualTime();
        benchmark::RegisterBenchmark (("kept_scenes" + suffix).c_str(), panelFrame, modules, false)->Unit (benchmark::kMillisecond)->UseManualTime();
    }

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

    theSubjects = nullptr;
    subjects.panel.reset();
    subjects.singleSampled.reset();
    subjects.multisampled.reset();
    benchmark::Shutdown();
    return 0;
}
