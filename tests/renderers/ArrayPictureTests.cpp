// The real picture: the default array drawn with the shipped models in a
// real context, read back as pixels.
#include "tests/renderers/ArrayScene.h"
#include "tests/renderers/RecordingShaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace RendererTesting;

namespace
{
const juce::Colour crimson (0xffdc143c);
const juce::Colour darkCyan (0xff008b8b);

bool isBackground (juce::Colour c)
{
    return c == ArrayScene::background;
}

bool isClose (juce::Colour c, juce::Colour wanted, int tolerance = 40)
{
    return std::abs (c.getRed() - wanted.getRed()) <= tolerance && std::abs (c.getGreen() - wanted.getGreen()) <= tolerance && std::abs (c.getBlue() - wanted.getBlue()) <= tolerance;
}

bool isFrontBar (juce::Colour c)
{
    return c.getGreen() > 90 && c.getRed() < 60 && c.getBlue() < 60;
}
bool isRearBar (juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() > 130 && c.getGreen() < 190 && c.getBlue() < 60;
}

/** Separate blobs of pixels of a kind, neighbours along the diagonals included. */
int countBlobs (const OpenGLTesting::Pixels& pixels, const std::function<bool (juce::Colour)>& kind)
{
    std::vector<char> seen ((size_t) (pixels.width * pixels.height), 0);
    auto blobs = 0;

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            if (seen[(size_t) (y * pixels.width + x)] || ! kind (pixels.at (x, y)))
                continue;

            ++blobs;
            std::vector<juce::Point<int>> open { { x, y } };
            seen[(size_t) (y * pixels.width + x)] = 1;

            while (! open.empty())
            {
                const auto p = open.back();
                open.pop_back();

                for (int dy = -1; dy <= 1; ++dy)
                {
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const auto nx = p.x + dx, ny = p.y + dy;

                        if (nx < 0 || ny < 0 || nx >= pixels.width || ny >= pixels.height)
                            continue;

                        auto& flag = seen[(size_t) (ny * pixels.width + nx)];

                        if (! flag && kind (pixels.at (nx, ny)))
                        {
                            flag = 1;
                            open.push_back ({ nx, ny });
                        }
                    }
                }
            }
        }
    }

    return blobs;
}

/** Runs of the colour along one row of pixels. */
std::vector<float> runCentresAlongRow (const OpenGLTesting::Pixels& pixels, const WorldView& view, int row, juce::Colour colour)
{
    std::vector<float> centres;
    int start = -1;

    for (int x = 0; x <= pixels.width; ++x)
    {
        const auto inside = x < pixels.width && isClose (pixels.at (x, row), colour, 30);

        if (inside && start < 0)
            start = x;

        if (! inside && start >= 0)
        {
            centres.push_back (view.toWorld ((start + x - 1) / 2, row).x);
            start = -1;
        }
    }

    return centres;
}

struct ModeCase
{
    int mode;
    WorldView view;
};

const ModeCase modeCases[] = {
    { 1, { -60.0f, -140.0f, 60.0f, 40.0f, 3.0f } },
    { 2, { -60.0f, -140.0f, 60.0f, 40.0f, 3.0f } },
    { 4, { -60.0f, -20.0f, 60.0f, 160.0f, 3.0f } },
};

/** Where a hoist stands in the view: on the pick point, and in front-back
    mode also on pick point 0 of the turned frame.
*/
std::vector<float> expectedHoists (const ILineArrayController& c)
{
    if (c.getRiggingMode() == 4)
        return {};

    std::vector<float> hoists { 0.0f };

    if (c.getRiggingMode() == 2)
    {
        const auto radians = c.getFrameAngle() * 0.017453292f;
        hoists.push_back ((c.getPickPointPosition (0) - c.getPickPointPosition (-1)) * std::cos (radians));
    }

    return hoists;
}

/** The middle of every module's front and rear force bar in the view, in
    module order, for the bars longer than an inch: the frame drawn once more
    with recording shaders, without a context, gives the modules' placements.
*/
struct BarMiddles
{
    std::vector<glm::vec3> front, rear;
};

BarMiddles findBarMiddles (const std::shared_ptr<ILineArrayController>& controller)
{
    LineArrayRenderer recorder (controller);
    auto basic = std::make_shared<RecordingBasicShader>();
    auto lighting = std::make_shared<RecordingLightingShader>();
    recorder.setShader (lighting);
    recorder.setBasicShader (basic);
    recorder.newOpenGLContextCreated();

    {
        const juce::ScopedLock frameLock (controller->getLock());
        recorder.renderOpenGL();
    }

    const auto modulePlacement = Rz (-10.0f) * T (0.5f, -6.638f, 0.0f) * Ry (90.0f) * S();
    const auto& matrices = lighting->modelMatrices;
    BarMiddles middles;
    auto module = 0;

    for (size_t j = 1; j < matrices.size(); ++j)
    {
        if (! nearlyEqual (matrices[j], matrices[j - 1] * modulePlacement))
            continue;

        ++module;
        glm::vec3 front, rear, stackOffset, rearPin;
        controller->getLinkForces (module, front, rear);
        controller->getGroundStackOffset (module, stackOffset);
        controller->getRearLinkPin (module, rearPin, false);

        // Each bar runs from its pin against the force, 0.02 inch per pound.
        if (glm::length (front) >= 25.0f)
            middles.front.push_back (apply (matrices[j - 1], stackOffset) - 0.01f * front);

        if (glm::length (rear) >= 25.0f)
            middles.rear.push_back (apply (matrices[j - 1], stackOffset + rearPin) - 0.01f * rear);
    }

    EXPECT_EQ (module, controller->getNumberOfModules());
    return middles;
}

/** Where every quick-release pin stands in the view, in the order drawn:
    the frame drawn once more with recording shaders, without a context.
*/
std::vector<glm::vec2> findPins (const std::shared_ptr<ILineArrayController>& controller)
{
    LineArrayRenderer recorder (controller);
    auto basic = std::make_shared<RecordingBasicShader>();
    auto lighting = std::make_shared<RecordingLightingShader>();
    recorder.setShader (lighting);
    recorder.setBasicShader (basic);
    recorder.newOpenGLContextCreated();

    {
        const juce::ScopedLock frameLock (controller->getLock());
        recorder.renderOpenGL();
    }

    const auto pinPlacement = T (0.0f, 0.0f, 0.9f) * S();
    const auto& matrices = lighting->modelMatrices;
    std::vector<glm::vec2> pins;

    for (size_t j = 1; j < matrices.size(); ++j)
        if (nearlyEqual (matrices[j], matrices[j - 1] * pinPlacement))
            pins.emplace_back (matrices[j - 1][3]);

    return pins;
}

/** A copy of the shipped models without the files named, for a scene drawn
    without those parts.
*/
struct ModelsWithout
{
    explicit ModelsWithout (std::initializer_list<const char*> names)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("models-without", ""))
    {
        const auto shipped = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("Models");
        EXPECT_TRUE (shipped.copyDirectoryTo (folder));

        for (const auto* name : names)
            EXPECT_TRUE (folder.getChildFile (name).deleteFile());
    }

    ~ModelsWithout() { folder.deleteRecursively(); }

    const juce::File folder;
};

/** The pixels in which two pictures of the same size differ. */
std::vector<juce::Point<int>> differences (const OpenGLTesting::Pixels& a, const OpenGLTesting::Pixels& b)
{
    std::vector<juce::Point<int>> found;

    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at (x, y) != b.at (x, y))
                found.push_back ({ x, y });

    return found;
}

glm::vec3 centreOfGravityInView (const ILineArrayController& c)
{
    glm::vec3 centre;
    c.getCentreOfGravity (centre);
    const auto pickPoint = c.getRiggingMode() == 4 ? 0.0f : c.getPickPointPosition (-1);
    return Geometry::rotate (c.getFrameAngle(), centre - glm::vec3 (pickPoint, 0.0f, 0.0f));
}
} // namespace

TEST (ArrayPicture, ShowsModulesWhereHitTestFindsThemAndBackgroundAwayFromTheArray)
{
    // The whole array, then views that cut through it: a module that only
    // reaches into the view is drawn all the same.
    // and an array of 99 modules that curls round on itself, each place
    // drawn once and still shown wherever a module is.
    struct PictureCase
    {
        int mode;
        WorldView view;
        bool wholeArray;
        int modules; // 0: the default count
    };

    std::vector<PictureCase> cases;

    for (const auto& c : modeCases)
        cases.push_back ({ c.mode, c.view, true, 0 });

    cases.push_back ({ 1, { -60.0f, -100.0f, 60.0f, -40.0f, 3.0f }, false, 0 });
    cases.push_back ({ 4, { -60.0f, 50.0f, 60.0f, 110.0f, 3.0f }, false, 0 });
    cases.push_back ({ 1, { -80.0f, -150.0f, 80.0f, 30.0f, 3.0f }, false, 99 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode) + (c.wholeArray ? "" : ", part of the array") + (c.modules > 0 ? ", " + std::to_string (c.modules) + " modules" : ""));
        ArrayScene scene (c.view);
        ASSERT_TRUE (scene.controller->setRiggingMode (c.mode));

        if (c.modules > 0)
        {
            ASSERT_TRUE (scene.controller->setNumberOfModules (c.modules));
        }

        ASSERT_TRUE (scene.show());
        const auto pixels = scene.draw();
        const auto n = scene.controller->getNumberOfModules();
        const auto hoists = expectedHoists (*scene.controller);
        const auto mark = centreOfGravityInView (*scene.controller);

        std::vector<int> modulePixels ((size_t) n + 1, 0), moduleMisses ((size_t) n + 1, 0);
        auto awayPixels = 0, awayMisses = 0;

        for (int y = 0; y < pixels.height; y += 2)
        {
            for (int x = 0; x < pixels.width; x += 2)
            {
                const auto p = c.view.toWorld (x, y);
                const auto item = scene.renderer.hitTest (p);

                // An inch in from every edge of the item, so that the test
                // does not hinge on how a model's edge is rasterised.
                auto sameAround = true, nothingNear = true;

                for (const auto& d : { juce::Point<float> (1.0f, 0.0f), { -1.0f, 0.0f }, { 0.0f, 1.0f }, { 0.0f, -1.0f } })
                {
                    sameAround = sameAround && scene.renderer.hitTest (p + d) == item;

                    for (const auto distance : { 1.0f, 3.0f })
                        nothingNear = nothingNear && scene.renderer.hitTest (p + d * distance) == -1;
                }

                const auto colour = pixels.at (x, y);

                if (item >= 1 && sameAround)
                {
                    ++modulePixels[(size_t) item];
                    moduleMisses[(size_t) item] += isBackground (colour) ? 1 : 0;
                }

                const auto nearHoist = std::any_of (hoists.begin(), hoists.end(), [&p] (float hx)
                                                    { return std::abs (p.x - hx) < 2.0f && p.y > -3.0f; });

                // Where the array curls round, its centre of gravity lies off it.
                const auto nearMark = glm::length (glm::vec2 (p.x, p.y) - glm::vec2 (mark)) < 3.0f;

                if (item == -1 && nothingNear && ! nearHoist && ! nearMark)
                {
                    ++awayPixels;
                    awayMisses += isBackground (colour) ? 0 : 1;
                }
            }
        }

        // The outline is a rectangle; the cabinet inside it is a trapezoid
        // whose front leans back and whose bottom rises to the rear, and
        // covers about 69 % of it. Where the next module does not fill the
        // rest (below the last one), the background shows through.
        for (int k = 1; k <= n; ++k)
        {
            if (! c.wholeArray)
            {
                if (modulePixels[(size_t) k] >= 30)
                {
                    EXPECT_LT (moduleMisses[(size_t) k], modulePixels[(size_t) k] / 2) << "module " << k;
                }

                continue;
            }

            EXPECT_GT (modulePixels[(size_t) k], 200) << "module " << k << " is in view";
            EXPECT_LT (moduleMisses[(size_t) k], modulePixels[(size_t) k] * 35 / 100) << "module " << k;

            if (k < n)
            {
                EXPECT_LT (moduleMisses[(size_t) k], modulePixels[(size_t) k] / 4) << "module " << k;
            }
        }

        if (! c.wholeArray)
        {
            EXPECT_GE (std::count_if (modulePixels.begin(), modulePixels.end(), [] (int count)
                                      { return count >= 30; }),
                       3);
        }

        EXPECT_GT (awayPixels, pixels.width * pixels.height / 8);
        EXPECT_EQ (awayMisses, 0);
    }
}

TEST (ArrayPicture, HasACrimsonHoistOnEachLiftingPointAndNoneOnTheGround)
{
    for (const auto& c : modeCases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode));
        // Fine enough that the 0.4 inch hoist covers whole pixels.
        auto view = c.view;
        view.pixelsPerInch = 5.0f;

        if (c.mode != 4)
            view.bottom = -60.0f;

        ArrayScene scene (view);
        ASSERT_TRUE (scene.controller->setRiggingMode (c.mode));
        ASSERT_TRUE (scene.show());
        const auto pixels = scene.draw();
        auto expected = expectedHoists (*scene.controller);
        std::sort (expected.begin(), expected.end());

        // Well above the frame, where nothing else is drawn.
        const auto row = view.toPixel ({ 0.0f, 25.0f }).y;
        const auto found = runCentresAlongRow (pixels, view, row, crimson);
        ASSERT_EQ (found.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (found[i], expected[i], 0.5f);

        const auto crimsonPixels = pixels.countInside ({ 0, 0, pixels.width, pixels.height }, [] (juce::Colour p)
                                                       { return p == crimson; });

        if (c.mode == 4)
        {
            EXPECT_EQ (crimsonPixels, 0);
        }
        else
        {
            EXPECT_GT (crimsonPixels, (int) expected.size() * 50);
        }
    }
}

TEST (ArrayPicture, MarksTheCentreOfGravityWithADarkCyanDiscAndWhiteQuarters)
{
    for (const auto& c : modeCases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode));
        ArrayScene scene (c.view);
        ASSERT_TRUE (scene.controller->setRiggingMode (c.mode));
        ASSERT_TRUE (scene.show());

        // A close-up of the same size in pixels, centred on the mark.
        const auto centre = centreOfGravityInView (*scene.controller);

        if (c.mode == 1)
        {
            EXPECT_NEAR (centre.x, 0.0f, 0.01f) << "hung from one point, the array's centre of gravity lies below it";
        }

        const auto ppi = 40.0f;
        const auto halfWidth = (float) c.view.getWidth() / ppi * 0.5f, halfHeight = (float) c.view.getHeight() / ppi * 0.5f;
        const WorldView closeUp { centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight, ppi };
        const auto pixels = scene.draw (closeUp);

        const auto frameAngle = scene.controller->getFrameAngle();

        const auto colourAt = [&] (float radius, float degreesFromFrameX)
        {
            const auto a = (degreesFromFrameX + frameAngle) * 0.017453292f;
            const auto p = closeUp.toPixel ({ centre.x + radius * std::cos (a), centre.y + radius * std::sin (a) });
            return pixels.at (p.x, p.y);
        };

        struct Probe
        {
            float radius, angle;
            juce::Colour colour;
        };

        // The quarters span 90 to 180 and -90 to 0 degrees of the frame.
        const Probe probes[] = {
            { 0.9f, 135.0f, juce::Colours::white },
            { 0.9f, -45.0f, juce::Colours::white },
            { 0.9f, 45.0f, darkCyan },
            { 0.9f, -135.0f, darkCyan },
            { 1.465f, 135.0f, darkCyan },
            { 1.465f, -45.0f, darkCyan },
        };

        for (const auto& probe : probes)
        {
            const auto colour = colourAt (probe.radius, probe.angle);
            EXPECT_TRUE (isClose (colour, probe.colour, 12)) << "at radius " << probe.radius << ", " << probe.angle << " degrees: " << colour.toDisplayString (true);
        }

        for (const auto angle : { 0.0f, 90.0f, 180.0f, 270.0f })
        {
            const auto colour = colourAt (2.0f, angle + 45.0f);
            EXPECT_FALSE (isClose (colour, darkCyan, 12) || isClose (colour, juce::Colours::white, 12)) << "outside the disc: " << colour.toDisplayString (true);
        }
    }
}

TEST (ArrayPicture, ShowsAGreenAndAnOrangeBarPerModuleInDeveloperModeOnly)
{
    for (const auto& c : modeCases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode));
        auto view = c.view;
        view.pixelsPerInch = 5.0f;
        view.left = -45.0f;
        view.right = 45.0f;

        if (c.mode == 4)
            view.top = 140.0f;
        else
            view.bottom = -125.0f;

        ArrayScene scene (view);
        ASSERT_TRUE (scene.controller->setRiggingMode (c.mode));

        // Few enough modules that no bar reaches the next module's pin, so
        // that every bar is a blob of its own.
        ASSERT_TRUE (scene.controller->setNumberOfModules (4));
        ASSERT_TRUE (scene.show());
        const auto n = scene.controller->getNumberOfModules();

        const auto before = scene.draw();
        scene.renderer.setDebugMode (true);
        const auto on = scene.draw();
        scene.renderer.setDebugMode (false);
        const auto off = scene.draw();

        const auto whole = juce::Rectangle<int> (0, 0, on.width, on.height);
        EXPECT_EQ (before.countInside (whole, isFrontBar) + before.countInside (whole, isRearBar), 0);
        EXPECT_EQ (countBlobs (on, isFrontBar), n);
        EXPECT_EQ (countBlobs (on, isRearBar), n);

        // Green at the front pins, orange at the rear ones.
        const auto middles = findBarMiddles (scene.controller);
        EXPECT_GE (middles.front.size() + middles.rear.size(), (size_t) n);

        for (const auto& [points, isBar] : { std::make_pair (&middles.front, isFrontBar), std::make_pair (&middles.rear, isRearBar) })
        {
            for (const auto& p : *points)
            {
                const auto pixel = view.toPixel ({ p.x, p.y });
                EXPECT_TRUE (isBar (on.at (pixel.x, pixel.y))) << (isBar == isFrontBar ? "front" : "rear") << " bar at " << p.x << ", " << p.y;
            }
        }
        EXPECT_TRUE (off.rgba == before.rgba) << "no bar from the next frame on";
    }
}

TEST (ArrayPicture, ShowsEveryPinAtTheGridViewsFirstZoom)
{
    // At 1.86 pixels an inch a pin's ring is two pixels across: the picture
    // with the pins differs from the one without them at the pins, and
    // nowhere else. Without the pin's own file, the pin is not drawn with
    // the other one either.
    const ModelsWithout noPins { "Q-Pin.dae", "Q-Pin Distant.dae" };
    const ModelsWithout noFinePin { "Q-Pin.dae" };

    for (const auto& c : modeCases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode));
        auto view = c.view;
        view.pixelsPerInch = 1.86f;

        const auto picture = [&view, &c] (std::shared_ptr<OpenGL::ModelRepository> repository)
        {
            ArrayScene scene (view);
            EXPECT_TRUE (scene.controller->setRiggingMode (c.mode));

            if (repository != nullptr)
                scene.renderer.setModelRepository (std::move (repository));

            EXPECT_TRUE (scene.show());
            return std::make_pair (scene.draw(), findPins (scene.controller));
        };

        const auto [withPins, pins] = picture ({});
        const auto withoutPins = picture (std::make_shared<OpenGL::ModelRepository> (noPins.folder)).first;
        const auto differing = differences (withPins, withoutPins);
        EXPECT_TRUE (picture (std::make_shared<OpenGL::ModelRepository> (noFinePin.folder)).first.rgba == withoutPins.rgba);

        ASSERT_FALSE (pins.empty());
        EXPECT_GE (differing.size(), pins.size());

        const auto nearest = [&view] (const std::vector<glm::vec2>& points, juce::Point<int> pixel)
        {
            auto distance = std::numeric_limits<float>::max();

            for (const auto& p : points)
                distance = std::min (distance, glm::length (glm::vec2 (view.toWorld (pixel.x, pixel.y).x, view.toWorld (pixel.x, pixel.y).y) - p));

            return distance * view.pixelsPerInch;
        };

        size_t shown = 0;

        for (const auto& pin : pins)
        {
            const auto pixel = view.toPixel ({ pin.x, pin.y });
            const auto near = [&pixel] (juce::Point<int> d)
            { return std::abs (d.x - pixel.x) <= 1 && std::abs (d.y - pixel.y) <= 1; };

            if (std::any_of (differing.begin(), differing.end(), near))
                ++shown;
        }

        // A pin's steel head on a module's steel strip, both facing the
        // viewer, can give the very pixel the strip gives alone.
        EXPECT_GE (shown * 4, pins.size() * 3) << shown << " of " << pins.size() << " pins change the picture";

        // A ring of 0.56 inch, a pixel of blur about it.
        for (const auto& d : differing)
            EXPECT_LE (nearest (pins, d), 0.56f * view.pixelsPerInch + 1.5f) << "pixel " << d.x << ", " << d.y;
    }
}

TEST (ArrayPicture, DrawsPartsWithFewerFacesOnlyWhereTheyAreAFewPixelsAcross)
{
    // Beside the picture with the finer parts alone (the distant ones' files
    // gone): the same from the zoom where the distant parts would show their
    // corners, different below it.
    const ModelsWithout onlyFineParts { "Q-Pin Distant.dae", "Rear Link Distant.dae", "KT460V Array Frame Assy Distant.dae", "Beam with Pins Distant.dae" };
    EXPECT_EQ (distantPartsPixelsPerInch, 11.0f);

    struct Case
    {
        float pixelsPerInch;
        bool sameAsFine;
    };

    const Case cases[] = { { 10.0f, false }, { distantPartsPixelsPerInch, true }, { 40.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.pixelsPerInch) + " pixels an inch");

        // Module 1's pins, its rear link and the frame, 12 by 8 inches about
        // its front pin.
        const auto pictureAbout = [&c] (std::shared_ptr<OpenGL::ModelRepository> repository)
        {
            auto controller = makeLineArrayController (makeLineArray());
            const auto front = findPins (controller).at (1);
            const WorldView view { front.x - 9.0f, front.y - 4.0f, front.x + 3.0f, front.y + 4.0f, c.pixelsPerInch };

            ArrayScene scene (view);

            if (repository != nullptr)
                scene.renderer.setModelRepository (std::move (repository));

            EXPECT_TRUE (scene.show());
            return scene.draw();
        };

        const auto shipped = pictureAbout ({});
        const auto fine = pictureAbout (std::make_shared<OpenGL::ModelRepository> (onlyFineParts.folder));
        const auto differing = differences (shipped, fine);

        if (c.sameAsFine)
        {
            EXPECT_TRUE (differing.empty()) << differing.size() << " pixels differ";
        }
        else
        {
            EXPECT_FALSE (differing.empty());
        }
    }
}
