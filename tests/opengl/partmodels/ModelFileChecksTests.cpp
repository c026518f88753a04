// What is refused before a file reaches the importer or the image decoder.
#include "tests/support/NonRegularFiles.h"

#include "opengl/partmodels/Model.h"
#include "opengl/partmodels/ModelFileChecks.h"
#include "opengl/partmodels/ModelImport.h"
#include "opengl/partmodels/ModelManifest.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <limits>

using namespace OpenGL::ModelFileChecks;

namespace
{
// Gives each test its own folder: createTempFile only picks an unused name in the temporary
// directory, the constructor turns that name into a folder, and the destructor deletes it with
// everything inside. The member is initialised before the constructor body runs, so
// createDirectory always has a name to use.
struct ScopedFolder
{
    ScopedFolder() { folder.createDirectory(); }
    ~ScopedFolder() { folder.deleteRecursively(); }

    // Builds the full path of a child by name without creating anything, so it also names files
    // that are meant to be missing, such as missing.dae.
    std::string path (const char* name) const { return folder.getChildFile (name).getFullPathName().toStdString(); }

    juce::File folder { juce::File::createTempFile ("model-checks") };
};

// Opens depth elements, then closes them all, so the deepest point equals depth; nested (2) is
// "<node><node></node></node>", and each level adds 13 characters.
std::string nested (int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<node>";

    for (int i = 0; i < depth; ++i)
        text += "</node>";

    return text;
}

// What the import does with a model file: read by the plain reader, then
// checked. Empty when the file goes on to the importer.
std::vector<std::string> refusalsOfImport (const std::string& path)
{
    // Goes through the same reader and checks as the real import; the tests look at whether
    // refusals is empty, and compare its exact text only for a missing file.
    return OpenGL::ModelImport::importModel (path, OpenGL::ModelImport::makePlainReader()).refusals;
}

// What the import does with a texture file: read by the plain reader, then
// its content checked.
bool acceptsImage (const std::string& path, int maxSide)
{
    std::string bytes, refusal;
    // The && means the content check runs only on bytes the reader actually returned; the reader's
    // refusal text is dropped, because only acceptance matters here.
    return OpenGL::ModelImport::makePlainReader() (path, bytes, refusal) && isAcceptableImageData (bytes, path, maxSide);
}

// Writes a cleared image, so every pixel is black, in the given format; only the encoding matters
// to the checks.
void writeImage (const juce::File& file, juce::ImageFileFormat& format, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    // juce::FileOutputStream appends to an existing file, so the old file is deleted first;
    // without this, a rerun would leave two images in one file.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    format.writeImageToStream (image, stream);
}
} // namespace

TEST (ModelFileChecks, MeasuresElementNesting)
{
    // The fourth case puts tags inside attribute values, a comment, CDATA and a DOCTYPE, yet
    // counts only the one real element; the processing instruction in the third case is not
    // counted either, so a, c and d give 3, and empty text gives 0.
    const struct
    {
        std::string text;
        int depth;
    } cases[] {
        { "", 0 },
        { "<a/>", 1 },
        { "<?xml version=\"1.0\"?><a><b/><c><d></d></c></a>", 3 },
        { "<a x=\"<b><c>\" y='>'><!-- <b><c><d> --><![CDATA[<b><c>]]><!DOCTYPE x></a>", 1 },
        { "<a><b><c>", 3 }, // unclosed still counts
        { nested (10000), 10000 },
    };

    // The message is cut to 60 characters because nested (10000) is 130000 characters long.
    for (const auto& c : cases)
        EXPECT_EQ (measureElementDepth (c.text), c.depth) << c.text.substr (0, 60);
}

TEST (ModelFileChecks, FindsTheLargestDeclaredCount)
{
    // A negative count or one too large for 64 bits is expected to come back as this maximum, so
    // it reads as larger than any file could hold.
    constexpr auto largest = std::numeric_limits<std::uint64_t>::max();

    // Only an attribute named exactly count is read, with spaces around = and single quotes
    // allowed; the vcount element's text and the counter attribute are ignored, and 4000000000 is
    // above the 32-bit range but still comes back exactly.
    const struct
    {
        const char* text;
        std::uint64_t count;
    } cases[] {
        { "<a>no counts</a>", 0 },
        { "<float_array count=\"9\"/><accessor count=\"3\" stride=\"3\"/>", 9 },
        { "<x count = '12'/><vcount>99999</vcount><y counter=\"7\"/>", 12 },
        { "<float_array count=\"4000000000\"/>", 4000000000u },
        { "<float_array count=\"-1\"/>", largest },
        { "<float_array count=\"99999999999999999999999\"/>", largest },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findLargestCount (c.text), c.count) << c.text;
}

TEST (ModelFileChecks, RefusesDeepNestingAndCountsBeyondTheFile)
{
    ScopedFolder folder;

    // The plain file's deepest point is 21 (COLLADA and 20 nodes), and the deep one is
    // maxElementDepth + 2. counts.dae declares 100000 values in a few dozen bytes. The binary text
    // is built with an explicit length of 16 so that its NUL bytes survive. The leading-x cases
    // show that neither a leading character, nor a .bin name, nor lower case in Collada gets a
    // file past the checks. An init_from that is empty, blank or self-closing is refused, while
    // init_from_x is a different element.
    const struct
    {
        const char* name;
        std::string content;
        bool refused;
    } cases[] {
        { "plain.dae", "<COLLADA>" + nested (20) + "<float_array count=\"9\">1 2 3 4 5 6 7 8 9</float_array></COLLADA>", false },
        { "deep.dae", "<COLLADA>" + nested (maxElementDepth + 1) + "</COLLADA>", true },
        { "counts.dae", "<COLLADA><float_array count=\"100000\">1 2 3</float_array></COLLADA>", true },
        { "binary.stl", std::string ("solid\0\1\2<<<<<<<<", 16), false }, // not XML: left to the importer
        // Whatever comes before the first element, a Collada file is XML.
        { "leading-x.dae", "x<?xml version=\"1.0\"?><COLLADA>" + nested (10000) + "</COLLADA>", true },
        { "leading-x.bin", "x<?xml version=\"1.0\"?><COLLADA>" + nested (10000) + "</COLLADA>", true },
        { "leading-x-upper.bin", "xx <Collada>" + nested (10000) + "</Collada>", true },
        { "leading-x-counts.dae", "x<COLLADA><float_array count=\"100000\">1 2 3</float_array></COLLADA>", true },
        { "empty-init.dae", "<COLLADA><library_images><image id=\"i\"><init_from></init_from></image></library_images></COLLADA>", true },
        { "blank-init.dae", "<COLLADA><image id=\"i\"><init_from> \n </init_from></image></COLLADA>", true },
        { "closed-init.dae", "<COLLADA><image id=\"i\"><init_from/></image></COLLADA>", true },
        { "named-init.dae", "<COLLADA><image id=\"i\"><init_from>grille.png</init_from></image><init_from_x></init_from_x></COLLADA>", false },
    };

    for (const auto& c : cases)
    {
        // replaceWithData writes exactly size() bytes, which keeps the embedded NULs of the binary
        // case.
        folder.folder.getChildFile (c.name).replaceWithData (c.content.data(), c.content.size());
        EXPECT_EQ (! refusalsOfImport (folder.path (c.name)).empty(), c.refused) << c.name;
    }

    const auto missing = folder.path ("missing.dae");
    // For a missing file the refusal is the whole message below, with the path in quotes, and
    // nothing else.
    EXPECT_EQ (refusalsOfImport (missing), std::vector<std::string> { "Unable to open file \"" + missing + "\"." }) << "the importer's own words for a missing file";
}

TEST (ModelFileChecks, KeepsTexturesInsideTheModelFolder)
{
    ScopedFolder folder;
    // base is never created by name: creating models/tex on the next line also creates models.
    const auto base = folder.path ("models");
    folder.folder.getChildFile ("models/tex").createDirectory();
    folder.folder.getChildFile ("outside").createDirectory();
    // createSymbolicLink makes models/link a link to outside, so a path through it looks inside by
    // its text but leads out of the folder.
    folder.folder.getChildFile ("outside").createSymbolicLink (folder.folder.getChildFile ("models/link"), true);

    // The expected values show that . and .. are resolved in the text before the comparison, so
    // tex/../b.png becomes b.png. A double slash collapses, which keeps etc/passwd inside. A path
    // going out by .. or through the link is refused. The folder itself is not inside it, and
    // modelssibling shares the text prefix but is refused, because the match must end at a
    // separator. relativePathInside gives an empty string whenever a path is refused.
    const struct
    {
        std::string candidate;
        bool inside;
        std::string relative;
    } cases[] {
        { base + "/a.png", true, "a.png" },
        { base + "/tex/../b.png", true, "b.png" },
        { base + "/tex/./c.png", true, "tex/c.png" },
        { base + "//etc/passwd", true, "etc/passwd" },
        { base + "/../outside.png", false, "" },
        { base + "/tex/../../outside.png", false, "" },
        { base + "/link/x.png", false, "" },
        { base, false, "" },
        { base + "sibling/a.png", false, "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isInsideFolder (c.candidate, base), c.inside) << c.candidate;
        EXPECT_EQ (relativePathInside (c.candidate, base), c.relative) << c.candidate;
    }
}

TEST (ModelFileChecks, AcceptsOnlyImagesWhoseContentMatchesTheirNameAndSize)
{
    ScopedFolder folder;
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;

    writeImage (folder.folder.getChildFile ("good.png"), png, 16, 8);
    writeImage (folder.folder.getChildFile ("good.jpg"), jpeg, 16, 8);
    // These two swap formats, so the bytes disagree with the extension; both are expected to be
    // refused even though each decodes as an image.
    writeImage (folder.folder.getChildFile ("jpeg-inside.png"), jpeg, 16, 8);
    writeImage (folder.folder.getChildFile ("png-inside.jpg"), png, 16, 8);
    // 100000 rows is above maxImageSide, as this file expects the tall image to be refused.
    writeImage (folder.folder.getChildFile ("tall.png"), png, 1, 100000);
    folder.folder.getChildFile ("text.png").replaceWithText ("hello, this is text");
    // Four bytes: the start of the PNG signature and nothing else.
    folder.folder.getChildFile ("short.png").replaceWithData ("\x89PNG", 4);

    juce::MemoryBlock bytes;
    folder.folder.getChildFile ("good.png").loadFileAsData (bytes);
    // 24 bytes hold the 8-byte PNG signature, the IHDR length and type, and its width and height,
    // so the header reads as sound, but there is no image data after it.
    folder.folder.getChildFile ("cut.png").replaceWithData (bytes.getData(), 24);

    const struct
    {
        const char* name;
        bool accepted;
    } cases[] {
        { "good.png", true },
        { "good.jpg", true },
        { "jpeg-inside.png", false },
        { "png-inside.jpg", false },
        { "tall.png", false },
        { "text.png", false },
        { "short.png", false },
        { "cut.png", false },
        { "missing.png", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (acceptsImage (folder.path (c.name), maxImageSide), c.accepted) << c.name;

    // good.png is 16 by 8, so a limit of 8 refuses it for its width of 16.
    EXPECT_FALSE (acceptsImage (folder.path ("good.png"), 8)) << "wider than the largest side asked for";
}

// Whatever reads a part-model file or a texture refuses a FIFO, a device, a
// socket or a folder by what the opened file is, and never waits for one.
TEST (ModelFileChecks, RefusesWhatIsNotARegularFileWithoutWaitingForIt)
{
    ScopedFolder folder;
    // The manifest is expected to hold at least one entry, and the first entry's name gives the
    // FIFO a name the build knows.
    const auto* entry = OpenGL::ModelManifest::getEntries();
    ASSERT_NE (entry->name, nullptr);

    // Named as a file the build knows, so that only what it is can refuse it.
    const auto fifo = folder.folder.getChildFile (entry->name).getFullPathName().toStdString();
    // An entry name may include subfolders, so the parent is created before the FIFO is made
    // inside it.
    ASSERT_TRUE (folder.folder.getChildFile (entry->name).getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (NonRegularFiles::makeFifo (fifo));
    ASSERT_TRUE (NonRegularFiles::makeFifo (folder.path ("fifo.png")));
    ASSERT_TRUE (folder.folder.getChildFile ("folder.dae").createDirectory().wasOk());
    // A listening socket leaves a socket file at that path; it must be listening before the loop
    // so that the path really names a socket.
    const NonRegularFiles::ListeningSocket socket (folder.path ("socket.dae"));
    ASSERT_TRUE (socket.isListening());

    // /dev/null is a character device that exists on any POSIX system, so it adds a device without
    // the test making one.
    for (const auto& path : { fifo, folder.path ("fifo.png"), folder.path ("folder.dae"), folder.path ("socket.dae"), std::string ("/dev/null") })
    {
        // Opening a FIFO for reading blocks until a writer appears, so each call runs under
        // returnsWithoutWaiting, which reports a call that would have waited.
        const auto guarded = [&path] (auto&& call)
        {
            EXPECT_TRUE (NonRegularFiles::returnsWithoutWaiting (call, path)) << path << " was waited for";
        };

        // The plain reader refuses by the type of the opened file, with this exact wording, and
        // leaves bytes empty rather than partly filled.
        guarded ([&]
                 { std::string bytes, refusal;
                   EXPECT_FALSE (OpenGL::ModelImport::makePlainReader() (path, bytes, refusal));
                   EXPECT_EQ (refusal, "Not a regular file: " + path);
                   EXPECT_TRUE (bytes.empty()); });

        guarded ([&]
                 { EXPECT_FALSE (acceptsImage (path, maxImageSide)); });

        // The import keeps the reader's refusal as its only one and produces no meshes.
        guarded ([&]
                 { const auto result = OpenGL::ModelImport::importModel (path, OpenGL::ModelImport::makePlainReader());
                   EXPECT_TRUE (result.data.meshes.empty());
                   EXPECT_EQ (result.refusals, std::vector<std::string> { "Not a regular file: " + path }); });
    }

    std::string bytes, refusal;
    // readChecked also gets the FIFO under the wait guard, because the FIFO carries a known name
    // and only its type can stop it.
    EXPECT_TRUE (NonRegularFiles::returnsWithoutWaiting ([&]
                                                         { EXPECT_FALSE (OpenGL::ModelManifest::readChecked (folder.folder.getFullPathName().toStdString(), fifo, bytes, refusal)); },
                                                         fifo));
    // The refusal names the manifest entry, not the full path, in wording different from the plain
    // reader's.
    EXPECT_EQ (refusal, std::string (entry->name) + " is not a regular file");
}
