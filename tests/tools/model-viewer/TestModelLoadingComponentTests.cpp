// The model test viewer in a window: the module on show, a screenshot of the
// whole window, and a second file replacing the first.
#include "tests/support/HostileFixtures.h"
#include "tests/support/ModelTestSupport.h"

#include "opengl/partmodels/ModelRepository.h"
#include "tools/model-viewer/TestModelLoadingComponent.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>

using namespace ModelTesting;

namespace
{
// The viewer's window is 1000 by 600 pixels, the area that the screenshot reads.
constexpr int viewerWidth = 1000;
constexpr int viewerHeight = 600;

// A viewer that counts the frames it has rendered, so that tests can wait until drawing has caught
// up with a change.
class CountingViewer final : public TestModelLoadingComponent
{
public:
    using TestModelLoadingComponent::TestModelLoadingComponent;

    void renderOpenGL() override
    {
        TestModelLoadingComponent::renderOpenGL();
        ++frames;
    }

    // Atomic because the test's loop reads it while renderOpenGL may run on another thread.
    std::atomic<int> frames { 0 };
};

juce::File modelsFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("Models");
}

/** What the X server shows of the component's window. */
juce::Image grabWindow (juce::Component& component)
{
    // A connection of its own to the default X display, closed once the image has been read.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr || component.getPeer() == nullptr)
        return {};

    // The peer's native handle is the X window, read at the component's own size from its top-left
    // corner.
    const auto window = (::Window) (juce::pointer_sized_uint) component.getPeer()->getNativeHandle();
    auto* xImage = XGetImage (display, window, 0, 0, (unsigned int) component.getWidth(), (unsigned int) component.getHeight(), AllPlanes, ZPixmap);
    juce::Image image;

    if (xImage != nullptr)
    {
        image = juce::Image (juce::Image::RGB, component.getWidth(), component.getHeight(), false);

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (xImage, x, y);
                // Each channel is masked and shifted down to a byte. With masks 0xff0000, 0xff00
                // and 0xff, a pixel of 0x336699 gives red 0x33, green 0x66 and blue 0x99.
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & xImage->red_mask) >> 16), (juce::uint8) ((pixel & xImage->green_mask) >> 8), (juce::uint8) (pixel & xImage->blue_mask)));
            }
        }

        // Frees the XImage that XGetImage allocated.
        XDestroyImage (xImage);
    }

    XCloseDisplay (display);
    return image;
}

bool waitForFrames (CountingViewer& viewer, int count)
{
    // Counts from the frames already drawn, so it waits for count new ones: with 10 drawn and
    // count 3, it waits until 13.
    const auto target = viewer.frames.load() + count;
    return OpenGLTesting::pumpUntil ([&]
                                     {
                                         // Asking for a repaint on each pump keeps frames coming
                                         // even when nothing on screen changes.
                                         viewer.triggerRepaint();
                                         return viewer.frames.load() >= target; },
                                     20000);
}

void showViewer (CountingViewer& viewer)
{
    // The bounds are set before the component becomes a desktop window, so the window opens at the
    // size that the screenshot reads.
    viewer.setBounds (0, 0, viewerWidth, viewerHeight);
    viewer.addToDesktop (0);
    viewer.setVisible (true);
}
} // namespace

TEST (ModelViewer, ShowsTheModuleWithItsGrilleAndLitFaces)
{
    CountingViewer viewer (modelsFolder(), modelsFolder().getChildFile ("KT460V.dae"));
    showViewer (viewer);

    // The module has loaded once its three meshes are in the view.
    ASSERT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return viewer.getModelView().getNumberOfMeshes() == 3; },
                                           20000));

    // Eight zoom steps bring the module close enough for its grille to fill part of the view.
    for (int i = 0; i < 8; ++i)
        viewer.getZoomInButton().triggerClick();

    // Half a second of turning shows the side and the top beside the front.
    viewer.getRotateToggle().setToggleState (true, juce::sendNotificationSync);
    // The message loop runs for 1.4 seconds while the model turns.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1400);
    viewer.getRotateToggle().setToggleState (false, juce::sendNotificationSync);
    // Waiting for three frames after turning stops makes the shot show a still picture; the extra
    // 200 ms lets the window show it.
    ASSERT_TRUE (waitForFrames (viewer, 3));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    const auto screenshot = grabWindow (viewer);
    ASSERT_TRUE (screenshot.isValid());

    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("model-viewer.png");
    // The old file is removed first, since a FileOutputStream on an existing file writes at its
    // end.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (screenshot, stream));

    const auto view = viewer.getModelView().getBounds();
    const auto background = viewer.getModelView().findColour (OpenGL::OpenGLComponent::backgroundColourId);
    auto modelPixels = 0, holes = 0, metal = 0;
    std::map<int, int> shades;

    for (int y = view.getY(); y < view.getBottom(); ++y)
    {
        for (int x = view.getX(); x < view.getRight(); ++x)
        {
            const auto c = screenshot.getPixelAt (x, y);

            // A pixel whose channels differ from the background by less than 6 in sum counts as
            // background. Against 30,30,30, a pixel of 32,31,30 differs by 3 and is skipped.
            if (std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen()) + std::abs (c.getBlue() - background.getBlue()) < 6)
                continue;

            ++modelPixels;
            // Brightness is the channel mean. Below 25 counts as a hole and above 60 as lit metal,
            // and shades are grouped in steps of 8, so brightness 0 to 7 falls in group 0.
            const auto brightness = (c.getRed() + c.getGreen() + c.getBlue()) / 3;
            holes += brightness < 25 ? 1 : 0;
            metal += brightness > 60 ? 1 : 0;
            ++shades[brightness / 8];
        }
    }

    const auto area = view.getWidth() * view.getHeight();
    // For a view of 1000 by 600, the model must cover more than 30000 pixels.
    EXPECT_GT (modelPixels, area / 20) << "the module fills part of the view";
    EXPECT_GT (holes, modelPixels / 20) << "the grille's dark holes";
    EXPECT_GT (metal, modelPixels / 5) << "the grille's lit metal";
    // At least three brightness groups must each hold more than a fiftieth of the model's pixels.
    EXPECT_GE (std::count_if (shades.begin(), shades.end(), [&] (const auto& s)
                              { return s.second > modelPixels / 50; }),
               3)
        << "faces of different brightness";

    // The viewer is shut down while still on screen, before it is destroyed at the end of the
    // test.
    viewer.shutdown();
}

TEST (ModelViewer, SelectingAnotherFileReplacesTheModel)
{
    CountingViewer viewer (modelsFolder(), modelsFolder().getChildFile ("KT460V.dae"));
    showViewer (viewer);

    ASSERT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return viewer.getModelView().getNumberOfMeshes() == 3; },
                                           20000));
    ASSERT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return ! viewer.getDirectoryList().isStillLoading(); },
                                           20000));
    // The listing must show one file per model type the repository counts.
    EXPECT_EQ (viewer.getDirectoryList().getNumFiles(), (int) OpenGL::ModelRepository::numberOfTypes);

    // Selecting a file in the list loads it; Q-Pin shows as two meshes.
    viewer.getFileList().setSelectedFile (modelsFolder().getChildFile ("Q-Pin.dae"));
    ASSERT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return viewer.getModelView().getNumberOfMeshes() == 2; },
                                           20000));

    // The zoom is read before the click, so the wait below ends on the change the click made.
    const auto zoom = viewer.getModelView().getZoom();
    viewer.getZoomInButton().triggerClick();
    ASSERT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return viewer.getModelView().getZoom() > zoom; },
                                           5000));
    // One click adds 0.1 to the zoom.
    EXPECT_NEAR (viewer.getModelView().getZoom(), zoom + 0.1f, 1.0e-5f);
    viewer.shutdown();
}

TEST (ModelViewer, StaysAliveOnAFileThatTakesItsImporterDownAndOpensTheNext)
{
    TemporaryFolder folder;
    const auto fixtures = HostileFixtures::all();
    // Both fixtures must be in the set, since the loop below selects each of them by its file
    // name.
    const auto aborting = std::find_if (fixtures.begin(), fixtures.end(), [] (const auto& f)
                                        { return f.modelFile == "skew.dae"; });
    const auto crashing = std::find_if (fixtures.begin(), fixtures.end(), [] (const auto& f)
                                        { return f.modelFile == "offset.dae"; });
    ASSERT_NE (aborting, fixtures.end());
    ASSERT_NE (crashing, fixtures.end());

    const auto models = folder.getFile ("models");
    HostileFixtures::write (*aborting, models);
    HostileFixtures::write (*crashing, models);
    // Q-Pin is copied in so that the viewer starts and ends on a file that imports.
    ASSERT_TRUE (modelsFolder().getChildFile ("Q-Pin.dae").copyFileTo (models.getChildFile ("Q-Pin.dae")));

    OpenGLTesting::CapturingLogger logger;
    CountingViewer viewer (models, models.getChildFile ("Q-Pin.dae"));
    showViewer (viewer);

    ASSERT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return viewer.getModelView().getNumberOfMeshes() == 2; },
                                           20000));
    ASSERT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return ! viewer.getDirectoryList().isStillLoading(); },
                                           20000));
    // The first model shows with no message.
    EXPECT_EQ (viewer.getMessageLabel().getText(), "");

    // A sanitizer in the child turns its crash into an abort.
    const struct
    {
        const char* file;
        juce::StringArray why;
    } cases[] {
        { "skew.dae", { "the importer aborted" } },
        { "offset.dae", { "the importer crashed", "the importer aborted" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        // The viewer prints the importer's error to standard output, so the output is captured
        // around each selection.
        testing::internal::CaptureStdout();
        viewer.getFileList().setSelectedFile (models.getChildFile (c.file));

        // The wait ends when the view is empty and its message names the file.
        const auto shown = OpenGLTesting::pumpUntil ([&]
                                                     { return viewer.getModelView().getNumberOfMeshes() == 0 && viewer.getModelView().getMessage().contains (c.file); },
                                                     30000);
        const auto output = testing::internal::GetCapturedStdout();
        ASSERT_TRUE (shown);

        // The reason is the message's text after the file name and its colon.
        const auto reason = viewer.getModelView().getMessage().fromFirstOccurrenceOf (juce::String (c.file) + ": ", false, false);
        // The printed output must be exactly one line: the importer's error prefix and the same
        // reason.
        EXPECT_EQ (output, "ERROR::ASSIMP:: " + reason.toStdString() + "\n");
        const auto label = viewer.getMessageLabel().getText();
        // The label must start with one of the case's endings. offset.dae may end as a crash or,
        // under a sanitizer, as an abort.
        EXPECT_TRUE (std::any_of (c.why.begin(), c.why.end(), [&] (const juce::String& why)
                                  { return label.startsWith ("Not imported: " + juce::String (c.file) + ": " + why); }))
            << label;
        EXPECT_TRUE (viewer.getMessageLabel().isShowing());
        // The log holds one line naming the file, and that same line carries the reason.
        EXPECT_EQ (logger.countLinesContaining (c.file), 1) << logger.getLines().joinIntoString ("\n");
        EXPECT_EQ (logger.countLinesContaining (juce::String (c.file) + ": " + reason), 1) << logger.getLines().joinIntoString ("\n");
    }

    // The viewer goes on: the next file opens and the message goes.
    viewer.getFileList().setSelectedFile (models.getChildFile ("Q-Pin.dae"));
    ASSERT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return viewer.getModelView().getNumberOfMeshes() == 2; },
                                           20000));
    EXPECT_EQ (viewer.getMessageLabel().getText(), "");
    // Two more frames after the switch show that the viewer still renders.
    ASSERT_TRUE (waitForFrames (viewer, 2));
    viewer.shutdown();
}

TEST (ModelViewer, SaysSoWhenAFileHoldsNothingToDraw)
{
    TemporaryFolder folder;
    const auto models = folder.getFile ("models");
    ASSERT_TRUE (models.createDirectory());
    const auto empty = models.getChildFile ("empty.dae");
    // An empty polylist, which the child gives as one mesh with neither vertices nor indices.
    ASSERT_TRUE (empty.replaceWithText (HostileFixtures::emptyPolylistCollada(), false, false, "\n"));
    ASSERT_TRUE (modelsFolder().getChildFile ("Q-Pin.dae").copyFileTo (models.getChildFile ("Q-Pin.dae")));

    OpenGLTesting::CapturingLogger logger;
    CountingViewer viewer (models, empty);
    showViewer (viewer);

    // One mesh, though empty, counts as loaded.
    ASSERT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return viewer.getModelView().getNumberOfMeshes() == 1; },
                                           20000));
    ASSERT_TRUE (waitForFrames (viewer, 2));
    EXPECT_EQ (viewer.getMessageLabel().getText(), "Nothing to draw: empty.dae: the file holds no faces");
    EXPECT_TRUE (viewer.getMessageLabel().isShowing());
    // The log names the file by its whole path, once.
    EXPECT_EQ (logger.countLinesContaining ("Model holds nothing to draw: " + empty.getFullPathName()), 1) << logger.getLines().joinIntoString ("\n");

    // A file with faces clears the message.
    ASSERT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return ! viewer.getDirectoryList().isStillLoading(); },
                                           20000));
    viewer.getFileList().setSelectedFile (models.getChildFile ("Q-Pin.dae"));
    ASSERT_TRUE (OpenGLTesting::pumpUntil ([&]
                                           { return viewer.getModelView().getNumberOfMeshes() == 2; },
                                           20000));
    // Q-Pin's two meshes replace the empty one, and the label goes back to empty.
    EXPECT_EQ (viewer.getMessageLabel().getText(), "");
    viewer.shutdown();
}
