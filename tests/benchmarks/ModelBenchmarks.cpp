#include "model/LineArray.h"
#include "model/LineArrayController.h"
#include "persistence/DocumentReader.h"
#include "persistence/PersistenceManager.h"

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

/** The persistence manager with the levels the application puts above
    the line array, which has the number of modules given. */
struct WholeTree
{
    WholeTree (const juce::File& folder, int numModules)
        : manager ("KT460V Rigging Calculator", folder)
    {
        manager.addChild (window);
        window->addChild (component);
        component->addChild (panel);
        panel->addChild (controller);
        array->setNumberOfModules (numModules);
    }

    PersistenceManager manager;
    std::shared_ptr<Level> window = std::make_shared<Level> ("MainWindow");
    std::shared_ptr<Level> component = std::make_shared<Level> ("MainComponent");
    std::shared_ptr<Level> panel = std::make_shared<Level> ("RiggingComponent");
    std::shared_ptr<ILineArray> array = makeLineArray();
    std::shared_ptr<ILineArrayController> controller = makeLineArrayController (array);
};

/** The whole document written to a file and read back through the
    persistence manager. */
void saveAndLoadWholeTree (benchmark::State& state)
{
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    WholeTree tree (folder.getFile(), static_cast<int> (state.range (0)));

    for (auto _ : state)
    {
        tree.manager.save();
        tree.manager.load();
    }

    folder.getFile().deleteRecursively();
}

BENCHMARK (saveAndLoadWholeTree)->Arg (8)->Arg (99);

/** The document the manager writes, read from memory into its element
    tree: the reading part of a load, without the file system. */
void readDocument (benchmark::State& state)
{
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    WholeTree tree (folder.getFile(), static_cast<int> (state.range (0)));
    tree.manager.save();

    juce::MemoryBlock bytes;
    juce::File (tree.manager.getLastRunPath()).loadFileAsData (bytes);
    folder.getFile().deleteRecursively();

    for (auto _ : state)
        benchmark::DoNotOptimize (DocumentReader::readBytes (bytes.getData(), bytes.getSize()));

    state.SetBytesProcessed (state.iterations() * static_cast<juce::int64> (bytes.getSize()));
}

BENCHMARK (readDocument)->Arg (8)->Arg (99);

/** The largest tree the reader builds: elements and attributes up to its
    bound, as many attributes on each element as one may have, or none. */
void readDocumentAtTheNodeBound (benchmark::State& state)
{
    const auto attributesPerChild = static_cast<int> (state.range (0));
    std::string child = "<c";

    for (int i = 0; i < attributesPerChild; ++i)
        child += " b" + std::to_string (i) + "=\"1\"";

    child += "/>";
    std::string text = "<a>";

    for (int i = 0; i < (DocumentReader::maximumNumberOfNodes - 1) / (attributesPerChild + 1); ++i)
        text += child;

    text += "</a>";

    for (auto _ : state)
        benchmark::DoNotOptimize (DocumentReader::readBytes (text.data(), text.size()));

    state.SetBytesProcessed (state.iterations() * static_cast<juce::int64> (text.size()));
}

BENCHMARK (readDocumentAtTheNodeBound)->Arg (0)->Arg (DocumentReader::maximumAttributesPerElement - 1)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
