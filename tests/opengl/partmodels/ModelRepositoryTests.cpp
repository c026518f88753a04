// The repository of the part models that both views share: each file
// imported once, and only the files the program was built with.
#include "tests/support/ModelTestSupport.h"

#include "opengl/partmodels/ModelRepository.h"

#include <gmock/gmock.h>

using namespace ModelTesting;

// Copies the folder of models shipped beside the executable into a temporary folder, so each test
// can change, break or remove files without touching the shipped ones.
class Repository : public ContextTest
{
protected:
    void SetUp() override
    {
        const auto shipped = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("Models");
        // copyDirectoryTo fails when the shipped folder is missing, which stops the test before
        // any repository is made.
        ASSERT_TRUE (shipped.copyDirectoryTo (folder.getFile ("Models")));
    }

    TemporaryFolder folder;
};

TEST_F (Repository, ImportsEachFileOnceAndSharesTheModel)
{
    OpenGL::ModelRepository repository (folder.getFile ("Models"));
    std::shared_ptr<OpenGL::Model> first, second;

    // Models are asked for on the render thread, where a GL context exists; type 1 is KT460V.dae,
    // as the last test shows.
    onRenderThread ([&]
                    { first = repository.getModel (1); });
    ASSERT_NE (first, nullptr);
    EXPECT_FALSE (first->getMeshes().empty());

    // Were the file read again, it would now fail to import.
    folder.write ("Models/KT460V.dae", "not a model");

    // An import of the broken file would print an importer error, so output captured while asking
    // a second time shows whether the file was read again.
    testing::internal::CaptureStdout();
    onRenderThread ([&]
                    { second = repository.getModel (1); });
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
    // The same shared pointer is returned, not an equal copy, so both views hold one model.
    EXPECT_EQ (second, first);
}

TEST_F (Repository, CachesAMissingFileAsAnEmptyModelAndReportsItOnce)
{
    ASSERT_TRUE (folder.getFile ("Models/Rear Link.dae").deleteFile());
    OpenGLTesting::CapturingLogger logger;
    std::shared_ptr<OpenGL::Model> first, second;

    testing::internal::CaptureStdout();
    // The repository is created after the capture starts, so anything it prints from the start is
    // caught.
    auto repository = std::make_unique<OpenGL::ModelRepository> (folder.getFile ("Models"));
    onRenderThread ([&]
                    { first = repository->getModel (3); });
    onRenderThread ([&]
                    { second = repository->getModel (3); });
    // The repository is destroyed before the capture ends, so whatever it prints while shutting
    // down is counted too.
    repository.reset();
    const auto output = testing::internal::GetCapturedStdout();

    // Two requests give exactly one printed line and one log line: the failure is cached, not
    // retried.
    EXPECT_EQ (output, "ERROR::ASSIMP:: Rear Link.dae is missing\n");
    EXPECT_EQ (logger.countLinesContaining ("Rear Link.dae"), 1) << logger.getLines().joinIntoString ("\n");
    ASSERT_NE (first, nullptr);
    // A missing file gives an empty model, not a null one, so callers can draw it without
    // checking.
    EXPECT_TRUE (first->getMeshes().empty());
    EXPECT_EQ (second, first);
}

TEST_F (Repository, ImportsOnlyTheFilesItWasBuiltWith)
{
    // Reads a shipped file whole, as bytes, into a string.
    const auto shipped = [this] (const char* name)
    {
        juce::MemoryBlock bytes;
        folder.getFile ("Models").getChildFile (name).loadFileAsData (bytes);
        return std::string ((const char*) bytes.getData(), bytes.getSize());
    };

    auto flipped = shipped ("Q-Pin.dae");
    // Flips one bit in the middle byte, which keeps the size, so only the digest can tell the file
    // apart; the other cases change the size or remove the file.
    flipped[flipped.size() / 2] ^= 0x20;

    const struct
    {
        const char* name;
        std::string content; // empty: the file is removed
        const char* why;
    } cases[] {
        { "Q-Pin.dae", flipped, "another SHA-256 digest" },
        { "Q-Pin.dae", shipped ("Q-Pin.dae") + " ", "bytes, not the" },
        { "Q-Pin.dae", {}, "is missing" },
        { "Q-Pin.dae", "<COLLADA/>", "bytes, not the" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + ": " + c.why);
        // Each case works on a fresh copy, so a change made by one case never reaches the next.
        TemporaryFolder copy;
        ASSERT_TRUE (folder.getFile ("Models").copyDirectoryTo (copy.getFile ("Models")));

        if (c.content.empty())
            ASSERT_TRUE (copy.getFile ("Models").getChildFile (c.name).deleteFile());
        else
            copy.write (juce::String ("Models/") + c.name, c.content);

        OpenGLTesting::CapturingLogger logger;
        std::map<unsigned int, std::shared_ptr<OpenGL::Model>> models;

        testing::internal::CaptureStdout();
        {
            // The repository lives only inside this block, so it is destroyed while the capture is
            // still on.
            OpenGL::ModelRepository repository (copy.getFile ("Models"));
            onRenderThread ([&]
                            {
                                // Every type is asked for, to show that one bad file fails only
                                // its own model.
                                for (unsigned int type = 1; type <= OpenGL::ModelRepository::numberOfTypes; ++type)
                                    models[type] = repository.getModel (type); });
        }
        const auto output = testing::internal::GetCapturedStdout();

        EXPECT_THAT (output, testing::StartsWith ("ERROR::ASSIMP:: Q-Pin.dae"));
        EXPECT_THAT (output, testing::HasSubstr (c.why));
        // Exactly one line: the bad file is reported once and no other file is reported.
        EXPECT_EQ (std::count (output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_EQ (logger.countLinesContaining ("Q-Pin.dae"), 1) << logger.getLines().joinIntoString ("\n");
        EXPECT_EQ (logger.countLinesContaining (c.why), 1) << logger.getLines().joinIntoString ("\n");

        for (unsigned int type = 1; type <= OpenGL::ModelRepository::numberOfTypes; ++type)
            EXPECT_EQ (models[type]->getMeshes().empty(), type == 4) << "type " << type;
    }
}

TEST_F (Repository, DecodesOnlyTheTextureItWasBuiltWith)
{
    // A sound image, but not the one shipped: the module is drawn without it.
    writePng (folder.getFile ("Models/grille.png"), 8, 8, juce::Colours::red);
    OpenGLTesting::CapturingLogger logger;
    std::shared_ptr<OpenGL::Model> module;

    testing::internal::CaptureStdout();
    {
        OpenGL::ModelRepository repository (folder.getFile ("Models"));
        onRenderThread ([&]
                        { module = repository.getModel (1); });
    }
    const auto output = testing::internal::GetCapturedStdout();

    EXPECT_EQ (output, "Texture failed to load at path: grille.png\n");
    EXPECT_EQ (logger.countLinesContaining ("grille.png"), 1) << logger.getLines().joinIntoString ("\n");
    ASSERT_FALSE (module->getMeshes().empty());
    // The model keeps one image slot for the texture, but the slot is empty, so the meshes draw
    // without that texture.
    ASSERT_EQ (module->getImages().size(), 1u);
    EXPECT_TRUE (module->getImages()[0].isEmpty());
}

TEST_F (Repository, KnowsTenTypesAndLooksBesideTheExecutable)
{
    // The default constructor looks for the Models folder beside the executable, as the next line
    // checks.
    OpenGL::ModelRepository repository;
    const auto executableFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    EXPECT_EQ (repository.getModelsFolder(), executableFolder.getChildFile ("Models"));

    const std::pair<unsigned int, const char*> names[] { { 1, "KT460V.dae" }, { 2, "KT460V Array Frame Assy.dae" }, { 3, "Rear Link.dae" }, { 4, "Q-Pin.dae" }, { 5, "Beam with Pins.dae" }, { 6, "Ground Stack Assembly.dae" }, { 7, "Q-Pin Distant.dae" }, { 8, "Rear Link Distant.dae" }, { 9, "KT460V Array Frame Assy Distant.dae" }, { 10, "Beam with Pins Distant.dae" } };

    for (const auto& [type, name] : names)
        EXPECT_EQ (OpenGL::ModelRepository::getFileName (type), name);

    // Only 1 to 10 name a type; 0, 11 and the largest unsigned value all give nullptr instead of a
    // model.
    for (const auto type : { 0u, 11u, 0xffffffffu })
        EXPECT_EQ (repository.getModel (type), nullptr) << type;
}
