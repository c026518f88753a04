// Model files of unknown origin imported in the helper's process: the
// shipped models come back as this process would import them, every hostile
// fixture is contained in the child, and every way a child can end is told
// apart. The hostile files are never imported in this process.
#include "tests/support/HostileFixtures.h"
#include "tests/tools/model-viewer/ModelReplyWriter.h"

#include "opengl/partmodels/Model.h"
#include "tools/model-viewer/ModelImportProcess.h"
#include "tools/model-viewer/ModelWire.h"

#include <juce_core/juce_core.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace OpenGL;

namespace
{
// A fresh folder for one test, made when the test begins and removed with all its contents when
// the test ends.
struct ScopedFolder
{
    ScopedFolder() { folder.createDirectory(); }
    ~ScopedFolder() { folder.deleteRecursively(); }

    // The member is initialised before the constructor body runs, so the constructor makes a
    // directory at this temporary name.
    juce::File folder { juce::File::createTempFile ("import-process") };
};

// The models beside the test executable, which the first test imports both here and in the helper.
juce::File shippedModels()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("Models");
}

/** Tight enough that a looping child is stopped within seconds. */
ModelImportProcess::Limits testLimits()
{
    // One gibibyte of address space, three seconds of processor time and eight seconds on the wall
    // clock.
    ModelImportProcess::Limits limits;
    limits.addressSpaceBytes = 1024ull * 1024 * 1024;
    limits.cpuSeconds = 3;
    limits.wallClockMilliseconds = 8000;
    return limits;
}

// Writes a shell script and makes it executable with mode 0755, so that run can start it as the
// helper in place of the importer. Gives the script's full path.
std::string writeScript (const juce::File& folder, const std::string& name, const std::string& body)
{
    const auto file = folder.getChildFile (name);
    file.replaceWithText ("#!/bin/sh\n" + body + "\n", false, false, "\n");
    chmod (file.getFullPathName().toRawUTF8(), 0755);
    return file.getFullPathName().toStdString();
}
} // namespace

TEST (ModelImportProcess, GivesTheShippedModelsAsThisProcessImportsThem)
{
    for (const auto* name : { "KT460V.dae", "KT460V Array Frame Assy.dae", "Rear Link.dae", "Q-Pin.dae", "Beam with Pins.dae", "Ground Stack Assembly.dae", "Q-Pin Distant.dae", "Rear Link Distant.dae", "KT460V Array Frame Assy Distant.dae", "Beam with Pins Distant.dae" })
    {
        SCOPED_TRACE (name);
        const auto path = shippedModels().getChildFile (name).getFullPathName().toStdString();
        // The helper imports the file and sends its reply back; the test then imports the same
        // file here and compares the two field by field.
        const auto outcome = ModelImportProcess::run (path);
        ASSERT_TRUE (outcome.completed) << outcome.failure;
        // An empty output means the child reported nothing about the file, neither an importer
        // error nor a texture it could not load.
        EXPECT_TRUE (outcome.result.output.empty());

        const auto here = ModelImport::importModel (path, ModelImport::makePlainReader()).data;
        const auto& there = outcome.result.data;

        EXPECT_EQ (there.directory, here.directory);
        ASSERT_EQ (there.meshes.size(), here.meshes.size());
        ASSERT_EQ (there.images.size(), here.images.size());

        for (size_t i = 0; i < here.meshes.size(); ++i)
        {
            const auto& a = there.meshes[i];
            const auto& b = here.meshes[i];
            EXPECT_EQ (a.indices, b.indices);
            ASSERT_EQ (a.vertices.size(), b.vertices.size());
            // Vertices are compared as raw bytes, so the child must give the very same bits, not
            // merely values that compare equal.
            EXPECT_EQ (0, std::memcmp (a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof (Vertex)));
            EXPECT_EQ (a.transform, b.transform);
            EXPECT_EQ (a.diffuse, b.diffuse);
            EXPECT_EQ (a.shininess, b.shininess);
            ASSERT_EQ (a.textures.size(), b.textures.size());

            for (size_t t = 0; t < a.textures.size(); ++t)
            {
                EXPECT_EQ (a.textures[t].type, b.textures[t].type);
                EXPECT_EQ (a.textures[t].path, b.textures[t].path);
                EXPECT_EQ (a.textures[t].index, b.textures[t].index);
            }
        }

        for (size_t i = 0; i < here.images.size(); ++i)
        {
            EXPECT_EQ (there.images[i].width, here.images[i].width);
            EXPECT_EQ (there.images[i].channels, here.images[i].channels);
            EXPECT_EQ (there.images[i].pixels, here.images[i].pixels);
            EXPECT_EQ (there.images[i].mipLevels, here.images[i].mipLevels);
        }
    }
}

TEST (ModelImportProcess, ContainsEveryHostileFileInTheChild)
{
    ScopedFolder folder;

    for (const auto& fixture : HostileFixtures::all())
    {
        SCOPED_TRACE (fixture.name);
        // Each fixture is written into a folder of its own, named after its model file, so one
        // fixture's files never mix with another's.
        const auto modelFile = HostileFixtures::write (fixture, folder.folder.getChildFile (fixture.modelFile + "-files"));

        const auto started = std::chrono::steady_clock::now();
        const auto outcome = ModelImportProcess::run (modelFile.getFullPathName().toStdString(), testLimits());
        const auto took = std::chrono::steady_clock::now() - started;

        // A run must return within its wall clock limit plus two seconds of margin: 10000 ms with
        // the test limits.
        EXPECT_LT (took, std::chrono::milliseconds (testLimits().wallClockMilliseconds + 2000));

        if (! outcome.completed)
        {
            // The failure text names how the child ended. It is printed so that the log shows what
            // each fixture did.
            EXPECT_THAT (outcome.failure, testing::StartsWith ("the importer "));
            std::cout << "    " << fixture.name << ": " << outcome.failure << std::endl;
            continue;
        }

        // The child ran to its end: either it refused the file in its own
        // words, or (for faults that read memory without touching what they
        // must not) it gave a model whose every index the reply's reader has
        // checked.
        const auto& output = outcome.result.output;
        // rfind from position zero is a starts-with test: a refusal shows as a line with the
        // importer's error prefix or the texture message.
        const auto refused = std::any_of (output.begin(), output.end(), [] (const std::string& line)
                                          { return line.rfind ("ERROR::ASSIMP:: ", 0) == 0 || line.rfind ("Texture failed to load at path: ", 0) == 0; });
        // front is read only when refused, and a refusal means at least one line is there.
        std::cout << "    " << fixture.name << ": " << (refused ? output.front() : "imported") << std::endl;

        // Fixtures allowed to import may give a model; the others must be refused and give no
        // meshes.
        if (! fixture.mayImport)
        {
            EXPECT_TRUE (refused);
            EXPECT_TRUE (outcome.result.data.meshes.empty());
        }
    }
}

TEST (ModelImportProcess, GivesAPolygonWithoutCornersAsOneEmptyMesh)
{
    ScopedFolder folder;
    const auto file = folder.folder.getChildFile ("empty.dae");
    ASSERT_TRUE (file.replaceWithText (HostileFixtures::emptyPolylistCollada(), false, false, "\n"));

    const auto outcome = ModelImportProcess::run (file.getFullPathName().toStdString(), testLimits());
    ASSERT_TRUE (outcome.completed) << outcome.failure;
    EXPECT_TRUE (outcome.result.output.empty());
    ASSERT_EQ (outcome.result.data.meshes.size(), 1u);
    EXPECT_TRUE (outcome.result.data.meshes[0].vertices.empty());
    EXPECT_TRUE (outcome.result.data.meshes[0].indices.empty());
}

TEST (ModelImportProcess, AReplyTooLargeForMemoryIsAFailureNotAnException)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's shadow memory takes more address space than any cap";
#else
    // A helper that writes what a hostile file made of it: one long texture
    // path named by every four bytes of about 290 KB.
    ScopedFolder folder;
    // One mesh names a texture with a 65535-byte path 56000 times. Copying the path for every
    // reference would take about 3.7 GB, beyond the 2 GiB cap below.
    const auto reply = repeatedTextureReply (0, 64 * 1024 - 1, 56000);
    const auto replyFile = folder.folder.getChildFile ("reply");
    ASSERT_TRUE (replyFile.replaceWithData (reply.data(), reply.size()));
    // exec replaces the shell with cat, so the helper's only output is the stored reply.
    const auto helper = writeScript (folder.folder, "hostile", "exec cat '" + replyFile.getFullPathName().toStdString() + "'");
    const auto model = shippedModels().getChildFile ("Q-Pin.dae").getFullPathName().toStdString();

    // The run happens in a forked copy whose address space is capped at 2 GiB. The job exits 0
    // when the reply was refused as malformed, 11 when it was accepted and 12 on any other
    // failure.
    const auto status = waitStatusUnderAddressSpaceCap (2048ull * 1024 * 1024, [&]
                                                        {
        const auto outcome = ModelImportProcess::run (model, testLimits(), helper);
        return outcome.completed ? 11 : (outcome.failure.rfind ("the importer's reply is malformed", 0) == 0 ? 0 : 12); });

    // -1 means the copy could not be forked or waited for.
    ASSERT_NE (status, -1);
    // A copy that died on a signal, for example on an allocation that the cap made fail, ends the
    // test here instead of passing.
    ASSERT_TRUE (WIFEXITED (status)) << "ended on signal " << (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
    EXPECT_EQ (WEXITSTATUS (status), 0) << "11: accepted, 12: another failure, 13: threw";
#endif
}

TEST (ModelImportProcess, TellsEveryWayAChildCanEnd)
{
    ScopedFolder folder;
    const auto model = (shippedModels().getChildFile ("Q-Pin.dae")).getFullPathName().toStdString();

    auto limits = testLimits();
    // Tighter limits make the processor and wall clock cases end within a few seconds.
    limits.cpuSeconds = 1;
    limits.wallClockMilliseconds = 3000;

    const struct
    {
        const char* name;
        std::string helper;
        const char* failure;
    } cases[] {
        { "crash", writeScript (folder.folder, "crash", "kill -SEGV $$"), "the importer crashed (signal 11" },
        { "abort", writeScript (folder.folder, "abort", "kill -ABRT $$"), "the importer aborted" },
        { "CPU time", writeScript (folder.folder, "spin", "while :; do :; done"), "the importer ran out of its CPU time" },
        { "wall clock", writeScript (folder.folder, "sleep", "exec sleep 60"), "the importer did not finish within 3000 ms" },
        { "exit status", writeScript (folder.folder, "fail", "exit 7"), "the importer failed (exit status 7)" },
        { "garbage reply", writeScript (folder.folder, "garbage", "echo this is no model"), "the importer's reply is malformed" },
        { "cut reply", writeScript (folder.folder, "cut", "printf 'VDLMODEL\\001\\000\\000\\000\\377\\377\\377\\377'"), "the importer's reply is malformed" },
        { "no helper", folder.folder.getChildFile ("missing").getFullPathName().toStdString(), "the importer could not be started" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // A second of processor time can take far longer than three seconds
        // on a loaded machine: the spinning child must meet its processor
        // limit before any wall clock, whatever else runs meanwhile.
        auto caseLimits = limits;

        // Only the spinning helper, the third case, gets two minutes of wall clock; reordering the
        // cases changes which one this finds.
        if (c.helper == cases[2].helper)
            caseLimits.wallClockMilliseconds = 120000;

        const auto outcome = ModelImportProcess::run (model, caseLimits, c.helper);
        EXPECT_FALSE (outcome.completed);
        EXPECT_THAT (outcome.failure, testing::StartsWith (c.failure));
        // No failed run may leave meshes in the result.
        EXPECT_TRUE (outcome.result.data.meshes.empty());
    }

    // Cancelling ends a child at once.
    std::atomic<bool> cancel { true };
    // The flag is set before the run starts. Without it, the sleeping helper would reach its 3000
    // ms limit, so the message tells a cancel apart from a timeout.
    const auto outcome = ModelImportProcess::run (model, limits, cases[3].helper, &cancel);
    EXPECT_EQ (outcome.failure, "the import was cancelled");
}
