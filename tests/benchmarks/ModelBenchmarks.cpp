#include <LineArray.h>
#include <LineArrayController.h>
#include <PersistenceManager.h>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#endif

namespace
{
/** Whether the process still counts as single-threaded: until a second
    thread has been started, the standard library makes a shared pointer's
    reference count a plain increment; from then on, for the rest of the
    process, an atomic one. The application always has a render thread. */
double processIsSingleThreaded()
{
#if __has_include(<sys/single_threaded.h>)
    return ::__libc_single_threaded ? 1.0 : 0.0;
#else
    return 0.0;
#endif
}

/** A thread that stays alive, blocked, until it is stopped: it costs the
    measured thread nothing but makes every atomic operation count as it does
    in the application. */
class SecondThread
{
public:
    SecondThread()
        : thread ([this]
                  {
                      std::unique_lock<std::mutex> lock (mutex);
                      wake.wait (lock, [this] { return stopped; }); })
    {
    }

    ~SecondThread()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopped = true;
        }

        wake.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    std::thread thread;
};

/** One splay-angle edit with its full recalculation (centre of gravity,
    aiming-angle correction, loads), at the module count given. */
void runSplayAngleEdits (benchmark::State& state)
{
    LineArray array;
    array.setNumberOfModules (static_cast<int> (state.range (0)));
    const int module = array.getNumberOfModules() / 2 + 1;
    bool toggle = false;

    for (auto _ : state)
    {
        toggle = ! toggle;
        benchmark::DoNotOptimize (array.setSplayAngle (module, toggle ? 6 : 8));
    }

    state.SetComplexityN (state.range (0));
    state.counters["singleThreaded"] = processIsSingleThreaded();
}

/** As the edit runs in a process of one thread. Registered first: once any
    thread has been started the process never counts as single-threaded
    again, which the "singleThreaded" counter shows. */
void splayAngleEdit (benchmark::State& state)
{
    runSplayAngleEdits (state);
}

BENCHMARK (splayAngleEdit)->Arg (8)->Arg (24)->Arg (48)->Arg (99)->Complexity (benchmark::oN);

/** As the edit runs in the application: another thread alive beside it. */
void splayAngleEditWithSecondThread (benchmark::State& state)
{
    const SecondThread secondThread;
    runSplayAngleEdits (state);
}

BENCHMARK (splayAngleEditWithSecondThread)->Arg (8)->Arg (24)->Arg (48)->Arg (99)->Complexity (benchmark::oN);

/** Saving the line array's element as document text and restoring it. */
void saveAndRestoreLineArray (benchmark::State& state)
{
    LineArray array;
    array.setNumberOfModules (static_cast<int> (state.range (0)));
    LineArray restored;

    for (auto _ : state)
    {
        juce::XmlElement element ("LineArray");
        array.saveToXml (&element);
        const auto text = element.toString();
        const auto parsed = juce::parseXML (text);
        restored.restoreFromXml (parsed.get());
        benchmark::DoNotOptimize (restored.getNumberOfModules());
    }
}

BENCHMARK (saveAndRestoreLineArray)->Arg (8)->Arg (99);

/** A persistent stand-in for one level of the window tree above the array. */
class Level final : public PersistentObjectBase
{
public:
    explicit Level (juce::String tag)
        : PersistentObjectBase (1)
        , name (std::move (tag))
    {
    }
    juce::String getTypeName() const override { return name; }
    void saveAttributes (juce::XmlElement& e) const override { e.setAttribute ("width", 1200); }
    void restoreAttributes (const juce::XmlElement& e) override { benchmark::DoNotOptimize (e.getIntAttribute ("width")); }

private:
    const juce::String name;
};

/** The whole document written to a file and read back through the
    persistence manager, with the levels the application puts above the
    line array. */
void saveAndLoadWholeTree (benchmark::State& state)
{
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();

    PersistenceManager manager ("KT460V Rigging Calculator", folder.getFile());
    auto window = std::make_shared<Level> ("MainWindow");
    auto component = std::make_shared<Level> ("MainComponent");
    auto panel = std::make_shared<Level> ("RiggingComponent");
    auto array = makeLineArray();
    auto controller = makeLineArrayController (array);
    array->setNumberOfModules (static_cast<int> (state.range (0)));

    manager.addChild (window);
    window->addChild (component);
    component->addChild (panel);
    panel->addChild (controller);

    for (auto _ : state)
    {
        manager.save();
        manager.load();
    }

    folder.getFile().deleteRecursively();
}

BENCHMARK (saveAndLoadWholeTree)->Arg (8)->Arg (99);
} // namespace

BENCHMARK_MAIN();
