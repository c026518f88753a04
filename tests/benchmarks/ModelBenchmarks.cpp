#include <LineArray.h>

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
} // namespace

BENCHMARK_MAIN();
