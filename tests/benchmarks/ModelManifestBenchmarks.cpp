// What checking a file of the models folder against its manifest costs (read,
// size and SHA-256), and what parsing each shipped model costs.
#include "opengl/partmodels/ModelImport.h"
#include "opengl/partmodels/ModelManifest.h"

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

namespace
{
// The models folder is found beside the running executable; every manifest entry's name is
// resolved against it.
juce::File modelsFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("Models");
}

std::string pathOf (const OpenGL::ModelManifest::Entry& entry)
{
    return modelsFolder().getChildFile (entry.name).getFullPathName().toStdString();
}

void checkFile (benchmark::State& state)
{
    // state.range(0) is an index into the manifest entries, registered by everyEntry or
    // everyModel; the label puts the file name in the report.
    const auto& entry = OpenGL::ModelManifest::getEntries()[state.range (0)];
    const auto folder = modelsFolder().getFullPathName().toStdString();
    const auto path = pathOf (entry);
    state.SetLabel (entry.name);

    for (auto _ : state)
    {
        std::string bytes, refusal;

        // A refused file marks the run as skipped with the refusal's reason; bytes and refusal are
        // fresh in each iteration, so no result carries over.
        if (! OpenGL::ModelManifest::readChecked (folder, path, bytes, refusal))
            state.SkipWithError (refusal.c_str());

        benchmark::DoNotOptimize (bytes.data());
    }

    // Throughput is counted from the size the manifest records, not from the bytes actually read.
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) entry.size);
}

void parseModel (benchmark::State& state)
{
    const auto& entry = OpenGL::ModelManifest::getEntries()[state.range (0)];
    const auto path = pathOf (entry);
    state.SetLabel (entry.name);

    for (auto _ : state)
    {
        auto result = OpenGL::ModelImport::importModel (path, OpenGL::ModelImport::makePlainReader());
        benchmark::DoNotOptimize (result.data.meshes.data());
    }
}

// Registers one argument per manifest entry, from 0 to getNumberOfEntries() - 1.
void everyEntry (benchmark::internal::Benchmark* b)
{
    for (size_t i = 0; i < OpenGL::ModelManifest::getNumberOfEntries(); ++i)
        b->Arg ((int64_t) i);
}

// Only entries whose name ends in ".dae" are parsed; every other entry appears only in checkFile.
void everyModel (benchmark::internal::Benchmark* b)
{
    for (size_t i = 0; i < OpenGL::ModelManifest::getNumberOfEntries(); ++i)
        if (juce::String (OpenGL::ModelManifest::getEntries()[i].name).endsWith (".dae"))
            b->Arg ((int64_t) i);
}
} // namespace

BENCHMARK (checkFile)->Apply (everyEntry)->Unit (benchmark::kMicrosecond);
BENCHMARK (parseModel)->Apply (everyModel)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
