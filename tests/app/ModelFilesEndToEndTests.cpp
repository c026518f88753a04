// The application started, from outside, with a damaged or replaced file in
// its models folder: it draws every other part, says in its log which file
// it refused and why, and quits cleanly.
#include "tests/support/ApplicationUnderTest.h"
#include "tests/support/HostileFixtures.h"

#include "tests/support/ApplicationEndToEnd.h"

#include <juce_graphics/juce_graphics.h>

#include <filesystem>

using namespace EndToEnd;

namespace
{
std::string applicationUnderTest;

// The panel's layout at the first start's size: the grid view and the
// close-up on the right, under the menu bar.
const juce::Rectangle<int> closeUp (470, defaultHeight - 220, 395, 210);

constexpr unsigned long viewBackground = 0xffebcd;

int channelDifference (unsigned long a, unsigned long b)
{
    const auto channel = [] (unsigned long c, int shift)
    { return (int) ((c >> shift) & 0xff); };
    return std::abs (channel (a, 16) - channel (b, 16)) + std::abs (channel (a, 8) - channel (b, 8)) + std::abs (channel (a, 0) - channel (b, 0));
}

/** Pixels of the close-up that show a part: neither its background nor a
    shade of it.
*/
int countPartPixels (const XSession::Image& image)
{
    return (int) std::count_if (image.pixels.begin(), image.pixels.end(), [] (unsigned long p)
                                { return channelDifference (p, viewBackground) > 60; });
}

int countDarkPixels (const XSession::Image& image)
{
    return (int) std::count_if (image.pixels.begin(), image.pixels.end(), [] (unsigned long p)
                                { return ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) < 3 * 70; });
}
} // namespace

std::string vdlApplicationUnderTest()
{
    return applicationUnderTest;
}

class ModelFilesEndToEnd : public ApplicationEndToEnd
{
protected:
    /** A copy of the built application beside a copy of its models folder,
        with the given files put in place of the shipped ones.
    */
    void install (const std::map<std::string, std::string>& replacements)
    {
        const juce::File built (VDL_BUILT_APPLICATION);
        const auto folder = root.getChildFile ("application");
        ASSERT_TRUE (folder.createDirectory().wasOk());

        const auto copy = folder.getChildFile (built.getFileName());
        std::error_code error;

        // The application finds its models beside the file it was started
        // from; a hard link saves copying it where that works.
        std::filesystem::create_hard_link (built.getFullPathName().toStdString(), copy.getFullPathName().toStdString(), error);

        if (error)
        {
            ASSERT_TRUE (built.copyFileTo (copy));
        }

        ASSERT_TRUE (built.getSiblingFile ("Models").copyDirectoryTo (folder.getChildFile ("Models")));

        for (const auto& [name, content] : replacements)
            ASSERT_TRUE (folder.getChildFile ("Models").getChildFile (name).replaceWithData (content.data(), content.size()));

        applicationUnderTest = copy.getFullPathName().toStdString();
    }

    /** The close-up once two grabs a moment apart agree. */
    std::optional<XSession::Image> settledCloseUp (XSession::WindowId window)
    {
        std::optional<XSession::Image> last;

        for (int attempt = 0; attempt < 60; ++attempt)
        {
            std::this_thread::sleep_for (250ms);
            session->movePointerWithin (window);
            auto next = session->grabImage (window, closeUp.getX(), closeUp.getY() + menuBarHeight, closeUp.getWidth(), closeUp.getHeight());

            // Before its first frame the area is one colour; a drawn close-up
            // shows its background around the parts.
            if (next.has_value() && last.has_value() && next->pixels == last->pixels && countPartPixels (*next) < (int) next->pixels.size() * 9 / 10)
                return next;

            last = next;
        }

        ADD_FAILURE() << "the close-up was never drawn";
        return last;
    }

    struct Run
    {
        int partPixels = 0;
        int darkPixels = 0;
        juce::StringArray refusals;
        juce::String output;
    };

    Run runOnce()
    {
        Run run;
        auto [app, window] = launchAndWaitForWindow();

        if (window == 0)
            return run;

        if (const auto image = settledCloseUp (window))
        {
            run.partPixels = countPartPixels (*image);
            run.darkPixels = countDarkPixels (*image);
        }

        closeAndExpectCleanExit (*app, window);

        for (const auto& line : readLines (getLogFile()))
            if (line.contains ("Model file not loaded"))
                run.refusals.add (line);

        EXPECT_EQ (lastNonEmptyLine (getLogFile()), closingLine);
        run.output = logs.getChildFile ("application-" + juce::String ((int) applications.size()) + ".txt").loadFileAsString();
        return run;
    }
};

TEST_F (ModelFilesEndToEnd, DrawsTheOtherPartsAndLogsTheFileItRefused)
{
    const auto fixtures = HostileFixtures::all();
    const auto find = [&fixtures] (const std::string& file)
    {
        return *std::find_if (fixtures.begin(), fixtures.end(), [&file] (const auto& f)
                              { return f.modelFile == file; });
    };

    install ({});
    const auto shipped = runOnce();
    std::cout << "    shipped models: " << shipped.partPixels << " part pixels, " << shipped.darkPixels << " dark" << std::endl;
    EXPECT_TRUE (shipped.refusals.isEmpty()) << shipped.refusals.joinIntoString ("\n");
    EXPECT_GT (shipped.darkPixels, 1000) << "the modules' dark cabinets";

    const struct
    {
        const char* name;
        std::map<std::string, std::string> replacements;
        const char* refused;
        const char* printed;
    } cases[] {
        { "module that aborts the importer", { { "KT460V.dae", find ("skew.dae").model } }, "KT460V.dae", "ERROR::ASSIMP:: KT460V.dae" },
        { "module that crashes the importer", { { "KT460V.dae", find ("offset.dae").model } }, "KT460V.dae", "ERROR::ASSIMP:: KT460V.dae" },
        { "pin that loops for ever", { { "Q-Pin.dae", find ("loop.dae").model } }, "Q-Pin.dae", "ERROR::ASSIMP:: Q-Pin.dae" },
        { "grille that overruns the JPEG decoder", { { "grille.png", find ("huffman-load.dae").texture } }, "grille.png", "Texture failed to load at path: grille.png" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        SetUp();
        install (c.replacements);
        const auto run = runOnce();

        std::cout << "    " << c.name << ": " << run.partPixels << " part pixels, " << run.darkPixels << " dark" << std::endl;
        ASSERT_EQ (run.refusals.size(), 1) << run.refusals.joinIntoString ("\n");
        EXPECT_TRUE (run.refusals[0].contains (c.refused)) << run.refusals[0];
        EXPECT_TRUE (run.output.contains (c.printed)) << run.output;
        EXPECT_EQ (run.output.indexOf (c.printed), run.output.lastIndexOf (c.printed)) << "printed once";
        EXPECT_GT (run.partPixels, shipped.partPixels / 20) << "the other parts are drawn";

        if (juce::String (c.refused) == "KT460V.dae")
        {
            EXPECT_LT (run.darkPixels, shipped.darkPixels / 2) << "no module is drawn";
        }
    }
}
