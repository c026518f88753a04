#include <LineArray.h>
#include <LineArrayController.h>
#include <PersistenceManager.h>

#include <benchmark/benchmark.h>

namespace
{
/** One splay-angle edit with its full recalculation (centre of gravity,
    aiming-angle correction, loads), at the module count given. */
void splayAngleEdit (benchmark::State& state)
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
}

BENCHMARK (splayAngleEdit)->Arg (8)->Arg (24)->Arg (48)->Arg (99)->Complexity (benchmark::oN);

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
    explicit Level (juce::String tag) : PersistentObjectBase (1), name (std::move (tag)) {}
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
