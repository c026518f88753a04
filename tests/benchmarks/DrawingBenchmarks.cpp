// Frames of the rigging panel's two array views, drawn the way the
// application draws them, beside a bare frame (clear and swap) in the same
// context and the same run: the machines are shared and their speed varies,
// the ratio much less. Needs an X display with GLX:
//     DISPLAY=:1 build/tests/benchmarks/drawing_benchmarks
// Each frame ends with glFinish, so that the time is that of the drawing
// and not of handing it to the driver. The ratios are printed at the end.
// It runs its own set of benchmarks, in its own order.
#include <LineArrayController.h>
#include <ModelRepository.h>
#include <RiggingCalcComponent.h>

#include <juce_opengl/juce_opengl.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <sys/resource.h>

namespace
{
// The panel at the size of the application's first window, under its menu
// bar; it lays its views out as it does there.
constexpr int panelWidth = 875;
constexpr int panelHeight = 556;

const juce::Colour bareFrameColour { 0xffffebcd };

/** The panel on the desktop, with its array, its models and its context. */
class Panel
{
public:
    Panel()
        : controller (makeLineArrayController (makeLineArray()))
        , panel (controller)
    {
        panel.setModelRepository (std::make_shared<OpenGL::ModelRepository>());
        panel.setSize (panelWidth, panelHeight);
        panel.addToDesktop (0);
        panel.setVisible (true);
    }

    ~Panel()
    {
        panel.shutdown();
        panel.removeFromDesktop();
    }

    /** The panel's context, once it has been made; null where OpenGL is
        not available.
    */
    juce::OpenGLContext* getContext() { return juce::OpenGLContext::getContextAttachedTo (panel); }

    /** Runs the job on the render thread with the context current, and
        pumps the message loop until it is done.
    */
    bool runOnRenderThread (std::function<void()> job, int timeoutMs)
    {
        auto* context = getContext();

        if (context == nullptr)
            return false;

        auto done = std::make_shared<std::atomic<bool>> (false);
        context->executeOnGLThread ([job = std::move (job), done] (juce::OpenGLContext&)
                                    {
                                        job();
                                        done->store (true); },
                                    false);
        panel.triggerRepaint();

        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! done->load())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    /** Changes the array on the message thread, as the modules editor does,
        and lets the panel take in the change.
    */
    void setNumberOfModules (int modules)
    {
        controller->setNumberOfModules (modules);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    }

    /** One frame of the host: the panel's white, both views with their
        grid, labels and models, as the framework has it drawn on every frame.
    */
    void drawBothViews()
    {
        forceSceneDraw();
        panel.renderOpenGL();
    }

    /** The same frame when nothing changed (a caret blink): both views show
        their kept scenes.
    */
    void showKeptViews() { panel.renderOpenGL(); }

    /** Has the next frame draw both views' scenes in full: the views keep
        their last scene and show it again until it changes, so without this
        every iteration would time the showing of a kept scene and not the
        drawing of one.
    */
    void forceSceneDraw()
    {
        panel.getGridView().invalidateScene();
        panel.getCloseUpView().invalidateScene();
    }

    std::shared_ptr<ILineArrayController> controller;
    RiggingCalcComponent panel;
};

Panel* thePanel = nullptr;

/** Swaps the buffers and waits until the driver has drawn everything. */
void finishFrame()
{
    thePanel->getContext()->swapBuffers();
    juce::gl::glFinish();
}

void setFullViewport()
{
    const auto scale = thePanel->getContext()->getRenderingScale();
    juce::gl::glViewport (0, 0, juce::roundToInt (panelWidth * scale), juce::roundToInt (panelHeight * scale));
}

/** How many primitives (triangles and lines) one frame hands OpenGL. */
double primitivesOfOneFrame (const std::function<void()>& frame)
{
    using namespace juce::gl;

    GLuint query = 0, primitives = 0;
    glGenQueries (1, &query);
    glBeginQuery (GL_PRIMITIVES_GENERATED, query);
    frame();
    glEndQuery (GL_PRIMITIVES_GENERATED);
    glGetQueryObjectuiv (query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries (1, &query);
    return (double) primitives;
}

/** CPU time of the whole process, in milliseconds: llvmpipe draws on
    threads of its own, which the benchmark's own CPU column leaves out.
*/
double processCpuMilliseconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto ms = [] (const timeval& t)
    { return (double) t.tv_sec * 1000.0 + (double) t.tv_usec / 1000.0; };
    return ms (usage.ru_utime) + ms (usage.ru_stime);
}

/** Times the frames, and counts the process's CPU time a frame (all
    threads) and the primitives (triangles and lines) of one more frame.
*/
void timeFrames (benchmark::State& state, const std::function<void()>& frame)
{
    const auto cpuBefore = processCpuMilliseconds();

    for (auto _ : state)
    {
        frame();
        finishFrame();
    }

    state.counters["cpu_ms_all_threads"] = (processCpuMilliseconds() - cpuBefore) / (double) state.iterations();
    state.counters["primitives"] = primitivesOfOneFrame (frame);
}

void bareFrame (benchmark::State& state)
{
    timeFrames (state, []
                {
                    setFullViewport();
                    juce::OpenGLHelpers::clear (bareFrameColour); });
}

void bothViews (benchmark::State& state)
{
    timeFrames (state, []
                {
                    setFullViewport();
                    thePanel->drawBothViews(); });
    state.counters["modules"] = (double) thePanel->controller->getNumberOfModules();
}

void keptViews (benchmark::State& state)
{
    timeFrames (state, []
                {
                    setFullViewport();
                    thePanel->showKeptViews(); });
}

/** Prints as the console does and keeps each benchmark's time per frame:
    the median of its repetitions where it has several
    (--benchmark_repetitions), which a busy machine disturbs less.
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

            const auto& name = run.run_name.function_name;

            if (run.run_type == Run::RT_Iteration && medians.count (name) == 0)
                milliseconds[name] = run.GetAdjustedRealTime();

            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            {
                milliseconds[name] = run.GetAdjustedRealTime();
                medians.insert (name);
            }
        }
    }

    std::map<std::string, double> milliseconds;

private:
    std::set<std::string> medians;
};
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    juce::ScopedJuceInitialiser_GUI gui;
    auto panel = std::make_unique<Panel>();
    thePanel = panel.get();

    // The first frame makes the shaders and loads the models.
    if (! panel->runOnRenderThread ([] {}, 60000))
    {
        std::fprintf (stderr, "No OpenGL frame was drawn: is DISPLAY an X server with GLX?\n");
        return 1;
    }

    RatioReporter reporter;
    const int moduleCounts[] = { 8, 99 };

    // The bare frame is timed next to each count, in the same context, so
    // that each ratio compares frames of the same minutes.
    for (const auto modules : moduleCounts)
    {
        const auto suffix = "/" + std::to_string (modules) + "_modules";
        benchmark::RegisterBenchmark (("bare_frame" + suffix).c_str(), bareFrame)->Unit (benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark (("both_views" + suffix).c_str(), bothViews)->Unit (benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark (("kept_views" + suffix).c_str(), keptViews)->Unit (benchmark::kMillisecond)->UseRealTime();
    }

    for (const auto modules : moduleCounts)
    {
        panel->setNumberOfModules (modules);

        const auto filter = "/" + std::to_string (modules) + "_modules(/|$)";

        if (! panel->runOnRenderThread ([&reporter, &filter]
                                        { benchmark::RunSpecifiedBenchmarks (&reporter, filter); },
                                        30 * 60 * 1000))
        {
            std::fprintf (stderr, "The render thread did not finish the benchmarks.\n");
            return 1;
        }
    }

    std::printf ("\n");

    for (const auto modules : moduleCounts)
    {
        const auto suffix = "/" + std::to_string (modules) + "_modules";
        const auto bare = reporter.milliseconds["bare_frame" + suffix];
        const auto both = reporter.milliseconds["both_views" + suffix];
        const auto kept = reporter.milliseconds["kept_views" + suffix];

        if (bare > 0.0)
            std::printf ("both views at %d modules: %.2f ms a frame drawn, %.2f times the bare frame (%.2f ms); "
                         "%.2f ms, %.2f times, shown kept\n",
                         modules, both, both / bare, bare, kept, kept / bare);
    }

    thePanel = nullptr;
    panel.reset();
    benchmark::Shutdown();
    return 0;
}
