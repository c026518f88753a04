// The shipped model files, loaded through the project's own loader and
// carried through the placements with which the part renderers draw them.
#include "tests/support/ModelTestSupport.h"

#include "model/FrameAssembly.h"
#include "model/Speaker.h"
#include "opengl/partmodels/ModelRepository.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <map>
#include <numeric>
#include <tuple>

using namespace ModelTesting;

namespace
{
constexpr float inchesPerMetre = 39.3701f;
constexpr float pinOffset = 10.99f;
constexpr float tolerance = 0.02f;

glm::mat4 T (float x, float y, float z)
{
    return glm::translate (glm::mat4 (1.0f), { x, y, z });
}
glm::mat4 T (const glm::vec3& v)
{
    return glm::translate (glm::mat4 (1.0f), v);
}
glm::mat4 Rz (float degrees)
{
    return glm::rotate (glm::mat4 (1.0f), degrees * 0.017453292f, { 0.0f, 0.0f, 1.0f });
}
glm::mat4 Ry (float degrees)
{
    return glm::rotate (glm::mat4 (1.0f), degrees * 0.017453292f, { 0.0f, 1.0f, 0.0f });
}
glm::mat4 S()
{
    return glm::scale (glm::mat4 (1.0f), glm::vec3 (inchesPerMetre));
}

// The renderers' own placements of their models.
const glm::mat4 modulePlacement = Rz (-10.0f) * T (0.5f, -6.638f, 0.0f) * Ry (90.0f) * S();
const glm::mat4 framePlacement = T (0.1075f, 0.2f, 1.05f) * Ry (90.0f) * S();
const glm::mat4 crossbarPlacement = framePlacement;
const glm::mat4 groundFramePlacement = T (0.0f, 3.206496f, 0.03806f) * Ry (90.0f) * S();
const glm::mat4 pinPlacement = T (0.0f, 0.0f, 0.9f) * S();
const glm::mat4 rearLinkPlacement = Rz (10.0f) * T (0.5f, -36.425f, -0.14f) * Ry (-90.0f) * S();

std::string modelPath (unsigned int type)
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile ("Models")
        .getChildFile (OpenGL::ModelRepository::getFileName (type))
        .getFullPathName()
        .toStdString();
}

/** The model's triangles as drawn in place, in the part's inches. */
struct PlacedModel
{
    PlacedModel (const OpenGL::Model& model, const glm::mat4& placement)
    {
        for (const auto& mesh : model.getMeshes())
        {
            const auto toPart = placement * mesh.transform;
            std::vector<glm::vec3> points;

            for (const auto& v : mesh.vertices)
            {
                points.emplace_back (toPart * glm::vec4 (v.position, 1.0f));
                low = glm::min (low, points.back());
                high = glm::max (high, points.back());
            }

            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
                triangles.push_back ({ points[mesh.indices[i]], points[mesh.indices[i + 1]], points[mesh.indices[i + 2]] });
        }
    }

    /** Whether the point of the view's plane lies on a triangle as seen along z. */
    bool covers (glm::vec2 p) const
    {
        for (const auto& t : triangles)
        {
            const auto edge = [&p] (const glm::vec3& a, const glm::vec3& b)
            { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
            const auto e0 = edge (t[0], t[1]), e1 = edge (t[1], t[2]), e2 = edge (t[2], t[0]);

            if ((e0 >= -1.0e-5f && e1 >= -1.0e-5f && e2 >= -1.0e-5f) || (e0 <= 1.0e-5f && e1 <= 1.0e-5f && e2 <= 1.0e-5f))
                if (std::abs (e0) + std::abs (e1) + std::abs (e2) > 0.0f)
                    return true;
        }

        return false;
    }

    /** The share of a grid of points over the rectangle that it covers. */
    float coverage (const juce::Rectangle<float>& area) const
    {
        constexpr int steps = 40;
        auto covered = 0;

        for (int i = 0; i < steps; ++i)
            for (int j = 0; j < steps; ++j)
                if (covers ({ area.getX() + area.getWidth() * ((float) i + 0.5f) / steps, area.getY() + area.getHeight() * ((float) j + 0.5f) / steps }))
                    ++covered;

        return (float) covered / (steps * steps);
    }

    std::vector<std::array<glm::vec3, 3>> triangles;
    glm::vec3 low { std::numeric_limits<float>::max() };
    glm::vec3 high { std::numeric_limits<float>::lowest() };
};

/** How far the round edges of a model, drawn in place, stand off the
    circles they stand for, over the circles across z, which the views show
    round. Two kinds of face carry them: a curved side shaded round, whose
    corners' normals turn along an edge (the radius follows from how far
    the corners and their normals move), and a flat round face (a hole, a
    cap), whose corners lie on a circle about their middle.
*/
struct RoundEdges
{
    float largestSagitta = 0.0f;
    size_t flatCircles = 0;
};

RoundEdges measureRoundEdges (const OpenGL::Model& model, const glm::mat4& placement)
{
    RoundEdges result;

    for (const auto& mesh : model.getMeshes())
    {
        const auto toPart = placement * mesh.transform;
        const auto turn = glm::mat3 (glm::transpose (glm::inverse (toPart)));
        std::vector<glm::vec3> points, normals;

        for (const auto& v : mesh.vertices)
        {
            points.emplace_back (toPart * glm::vec4 (v.position, 1.0f));
            normals.push_back (glm::normalize (turn * v.normal));
        }

        const auto triangles = mesh.indices.size() / 3;

        // Curved sides: an edge across z whose corners' normals turn in the
        // plane by less than a right angle is a chord of a circle.
        for (size_t t = 0; t < triangles; ++t)
        {
            for (int e = 0; e < 3; ++e)
            {
                const auto a = mesh.indices[t * 3 + (size_t) e], b = mesh.indices[t * 3 + (size_t) (e + 1) % 3];

                if (std::abs (points[a].z - points[b].z) > 1.0e-4f)
                    continue;

                const auto na = glm::vec2 (normals[a]), nb = glm::vec2 (normals[b]);

                if (glm::length (na) < 0.5f || glm::length (nb) < 0.5f)
                    continue;

                const auto ua = glm::normalize (na), ub = glm::normalize (nb);
                const auto cosine = glm::dot (ua, ub);

                if (cosine <= 0.0f || cosine > 0.999999f)
                    continue;

                const auto radius = glm::length (glm::vec2 (points[b] - points[a])) / glm::length (ua - ub);
                const auto halfAngle = 0.5f * std::acos (cosine);
                result.largestSagitta = std::max (result.largestSagitta, radius * (1.0f - std::cos (halfAngle)));
            }
        }

        // Flat faces across z, in pieces of triangles that share corners.
        std::vector<size_t> piece (triangles);
        std::iota (piece.begin(), piece.end(), size_t (0));
        const std::function<size_t (size_t)> root = [&] (size_t t)
        { return piece[t] == t ? t : piece[t] = root (piece[t]); };

        const auto key = [&points] (unsigned int index)
        {
            const auto& p = points[index];
            return std::make_tuple (std::lround (p.x * 1.0e4f), std::lround (p.y * 1.0e4f), std::lround (p.z * 1.0e4f));
        };

        const auto isFlat = [&] (size_t t)
        {
            for (int k = 0; k < 3; ++k)
                if (std::abs (normals[mesh.indices[t * 3 + (size_t) k]].z) < 0.9999f)
                    return false;

            return true;
        };

        std::map<std::tuple<long, long, long>, size_t> firstAt;

        for (size_t t = 0; t < triangles; ++t)
        {
            if (! isFlat (t))
                continue;

            for (int k = 0; k < 3; ++k)
            {
                const auto [found, added] = firstAt.emplace (key (mesh.indices[t * 3 + (size_t) k]), t);

                if (! added)
                    piece[root (t)] = root (found->second);
            }
        }

        std::map<size_t, std::map<std::tuple<long, long, long>, glm::vec3>> corners;

        for (size_t t = 0; t < triangles; ++t)
            if (isFlat (t))
                for (int k = 0; k < 3; ++k)
                    corners[root (t)].emplace (key (mesh.indices[t * 3 + (size_t) k]), points[mesh.indices[t * 3 + (size_t) k]]);

        for (const auto& [first, unique] : corners)
        {
            if (unique.size() < 5)
                continue;

            glm::vec3 centre (0.0f);

            for (const auto& [k, p] : unique)
                centre += p / (float) unique.size();

            auto nearest = std::numeric_limits<float>::max(), farthest = 0.0f;

            for (const auto& [k, p] : unique)
            {
                nearest = std::min (nearest, glm::length (p - centre));
                farthest = std::max (farthest, glm::length (p - centre));
            }

            // A polygon with all its corners on one circle: n sides of it.
            if (farthest - nearest > 1.0e-3f * farthest)
                continue;

            ++result.flatCircles;
            result.largestSagitta = std::max (result.largestSagitta, farthest * (1.0f - std::cos (juce::MathConstants<float>::pi / (float) unique.size())));
        }
    }

    return result;
}

struct PlacementCase
{
    std::string name;
    unsigned int type;
    glm::mat4 placement;
    juce::Rectangle<float> outline; // empty: no outline to keep to
    float minimumCoverage;
    std::vector<glm::vec2> pins; // must be covered
    glm::vec2 zSpan;             // the model reaches at least this far in z ...
    glm::vec2 zLimits;           // ... and no further than this
};

juce::Rectangle<float> boundsOf (const IFrameAssembly& frame)
{
    juce::Rectangle<float> r;
    frame.getBounds (r);
    return r;
}

std::vector<PlacementCase> makeCases()
{
    const auto speaker = makeSpeaker();
    const std::unique_ptr<IFrameAssembly> hanging (createFrameAssembly (1)), ground (createFrameAssembly (2));

    juce::Rectangle<float> moduleOutline;
    speaker->getBounds (moduleOutline);

    std::vector<glm::vec2> pickPoints;

    for (int i = 0; i < hanging->getNumberOfPickPoints(); ++i)
        pickPoints.emplace_back (hanging->getPickPointPosition (i), 0.0f);

    Geometry::Vector attach;
    hanging->getAttachPoint (attach);
    auto framePins = pickPoints;
    framePins.emplace_back (attach);

    const auto firstPick = hanging->getPickPointPosition (0);

    std::vector<PlacementCase> cases {
        { "module", 1, modulePlacement, moduleOutline, 0.7f, { { -8.26277f, -1.49043f }, { -7.75474f, -0.84586f } }, { -pinOffset + 0.01f, pinOffset - 0.01f }, { -pinOffset - 0.001f, pinOffset + 0.001f } },
        { "array frame", 2, framePlacement, boundsOf (*hanging), 0.6f, framePins, { -11.4f, 11.4f }, { -12.5f, 12.5f } },
        { "array frame seen from afar", 9, framePlacement, boundsOf (*hanging), 0.6f, framePins, { -11.4f, 11.4f }, { -12.5f, 12.5f } },
        { "crossbar at pick point 0", 5, T (firstPick, 0.0f, 0.0f) * crossbarPlacement, boundsOf (*hanging), 0.0f, { { firstPick, 0.0f } }, { -11.5f, 11.5f }, { -12.5f, 12.5f } },
        { "crossbar at pick point 0 seen from afar", 10, T (firstPick, 0.0f, 0.0f) * crossbarPlacement, boundsOf (*hanging), 0.0f, { { firstPick, 0.0f } }, { -11.5f, 11.5f }, { -12.5f, 12.5f } },
        { "ground-stack frame", 6, groundFramePlacement, boundsOf (*ground), 0.4f, {}, { -11.4f, 11.4f }, { -12.5f, 12.5f } },
        { "front pin", 4, T (0.0f, 0.0f, pinOffset) * pinPlacement, { -0.7f, -0.7f, 1.4f, 1.4f }, 0.0f, { { 0.0f, 0.0f } }, { pinOffset - 0.5f, pinOffset + 0.5f }, { pinOffset - 1.5f, pinOffset + 1.5f } },
        { "front pin seen from afar", 7, T (0.0f, 0.0f, pinOffset) * pinPlacement, { -0.7f, -0.7f, 1.4f, 1.4f }, 0.0f, { { 0.0f, 0.0f } }, { pinOffset - 0.5f, pinOffset + 0.5f }, { pinOffset - 1.5f, pinOffset + 1.5f } },
    };

    // Drawn in place at every allowed splay, the rear link must reach from
    // the module's rotated rear-link pin to its lower pin.
    const auto largest = speaker->getAllowedSplayAngles().getLast();

    for (const auto splay : speaker->getAllowedSplayAngles())
    {
        speaker->setSplayAngle (splay);
        Geometry::Vector raw, rotated, lower;
        speaker->getRearLinkPin (raw, true);
        speaker->getRearLinkPin (rotated, false);
        speaker->getRearLinkLowerPin (lower);

        for (const auto type : { 3u, 8u })
            cases.push_back ({ "rear link " + std::to_string (type) + " at splay " + std::to_string (splay), type, Rz ((float) (splay - largest)) * T (raw) * T (0.0f, 0.0f, pinOffset) * rearLinkPlacement, {}, 0.0f, { glm::vec2 (rotated), glm::vec2 (lower) }, { pinOffset + 0.05f, pinOffset + 0.2f }, { pinOffset, pinOffset + 0.5f } });
    }

    return cases;
}
} // namespace

class ShippedModels : public ContextTest
{
};

TEST_F (ShippedModels, LoadWithTheirMaterialsAndTextures)
{
    for (unsigned int type = 1; type <= OpenGL::ModelRepository::numberOfTypes; ++type)
    {
        SCOPED_TRACE (modelPath (type));
        std::unique_ptr<OpenGL::Model> model;
        EXPECT_EQ (loadModelCapturingOutput (modelPath (type), model), "");
        ASSERT_FALSE (model->getMeshes().empty());

        const auto names = namesInContext (*model);
        ASSERT_TRUE (names.exist);
        ASSERT_EQ (names.meshes.size(), model->getMeshes().size());

        for (const auto& objects : names.meshes)
            EXPECT_NE (objects.vertexArray, 0u);

        for (const auto& mesh : model->getMeshes())
        {
            EXPECT_FALSE (mesh.indices.empty());
            EXPECT_GT (glm::length (mesh.ambient), 0.0f);
            EXPECT_GT (glm::length (mesh.diffuse), 0.0f);
            EXPECT_GT (glm::length (mesh.specular), 0.0f);
            EXPECT_GT (mesh.shininess, 1.0f);

            for (const auto& v : mesh.vertices)
                EXPECT_NEAR (glm::length (v.normal), 1.0f, 1.0e-3f);

            // The renderers cull back faces: every triangle must wind
            // counter-clockwise seen from the side its normal points to.
            auto inwards = 0;

            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            {
                const auto& a = mesh.vertices[mesh.indices[i]];
                const auto& b = mesh.vertices[mesh.indices[i + 1]];
                const auto& c = mesh.vertices[mesh.indices[i + 2]];

                if (glm::dot (glm::cross (b.position - a.position, c.position - a.position), a.normal) <= 0.0f)
                    ++inwards;
            }

            EXPECT_EQ (inwards, 0);
        }

        if (type == 1)
        {
            ASSERT_EQ (model->getLoadedTextures().size(), 1u);
            EXPECT_EQ (model->getLoadedTextures()[0].path, "grille.png");
            EXPECT_EQ (model->getLoadedTextures()[0].type, "texture_diffuse");
            EXPECT_FALSE (model->getImages()[0].isEmpty());
        }
    }
}

TEST_F (ShippedModels, FitTheOutlinesAndPinsOfTheLineArrayWhereTheyAreDrawn)
{
    std::map<unsigned int, std::unique_ptr<OpenGL::Model>> models;

    for (unsigned int type = 1; type <= OpenGL::ModelRepository::numberOfTypes; ++type)
        models[type] = loadModel (modelPath (type));

    for (const auto& c : makeCases())
    {
        SCOPED_TRACE (c.name);
        const PlacedModel placed (*models.at (c.type), c.placement);
        ASSERT_FALSE (placed.triangles.empty());

        if (! c.outline.isEmpty())
        {
            EXPECT_GE (placed.low.x, c.outline.getX() - tolerance);
            EXPECT_GE (placed.low.y, c.outline.getY() - tolerance);
            EXPECT_LE (placed.high.x, c.outline.getRight() + tolerance);
            EXPECT_LE (placed.high.y, c.outline.getBottom() + tolerance);
            EXPECT_GE (placed.coverage (c.outline), c.minimumCoverage);
        }

        for (const auto& pin : c.pins)
            EXPECT_TRUE (placed.covers (pin)) << "pin at " << pin.x << ", " << pin.y;

        EXPECT_LE (placed.low.z, c.zSpan.x);
        EXPECT_GE (placed.high.z, c.zSpan.y);
        EXPECT_GE (placed.low.z, c.zLimits.x);
        EXPECT_LE (placed.high.z, c.zLimits.y);
    }
}

TEST_F (ShippedModels, HaveTheTrianglesTheirSizeOnTheScreenNeeds)
{
    // Every module in view costs a cabinet, a rear link and three pins; where
    // the array is small on the screen, the link and the pins are the distant
    // ones. The frames are drawn once a view, the finer parts only where few
    // are in view.
    struct Budget
    {
        unsigned int type;
        size_t most;
    };

    const Budget budgets[] = { { 1, 100 }, { 2, 2000 }, { 3, 200 }, { 4, 1000 }, { 5, 400 }, { 6, 800 }, { 7, 120 }, { 8, 100 }, { 9, 1000 }, { 10, 150 } };
    std::map<unsigned int, size_t> triangles;

    for (const auto& budget : budgets)
    {
        SCOPED_TRACE (modelPath (budget.type));
        const auto model = loadModel (modelPath (budget.type));

        for (const auto& mesh : model->getMeshes())
            triangles[budget.type] += mesh.indices.size() / 3;

        EXPECT_GT (triangles[budget.type], 0u);
        EXPECT_LE (triangles[budget.type], budget.most);
    }

    EXPECT_LE (triangles[1] + triangles[8] + 3 * triangles[7], 500u) << "a module with its distant rear link and pins";
}

TEST_F (ShippedModels, KeepTheirRoundEdgesWithinHalfAPixelOfRoundUpToFortyPixelsAnInch)
{
    // The views look along z: the round edges that they show are the
    // circles across z. The distant parts are drawn only below 11 pixels an
    // inch. A pin's head of 0.36 inch in 24 segments is 0.003 inch off its
    // circle; in 8, 0.027 inch, a pixel at 40 pixels an inch.
    struct Case
    {
        std::string name;
        unsigned int type;
        glm::mat4 placement;
        float pixelsPerInch;
        size_t fewestRoundEdges;
    };

    const Case cases[] = {
        { "module", 1, modulePlacement, 40.0f, 0 },
        { "array frame", 2, framePlacement, 40.0f, 64 },
        { "rear link", 3, rearLinkPlacement, 40.0f, 11 },
        { "pin", 4, pinPlacement, 40.0f, 3 },
        { "crossbar", 5, crossbarPlacement, 40.0f, 2 },
        { "ground-stack frame", 6, groundFramePlacement, 40.0f, 0 },
        { "distant pin", 7, pinPlacement, 11.0f, 3 },
        { "distant rear link", 8, rearLinkPlacement, 11.0f, 11 },
        { "distant array frame", 9, framePlacement, 11.0f, 64 },
        { "distant crossbar", 10, crossbarPlacement, 11.0f, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto model = loadModel (modelPath (c.type));
        ASSERT_FALSE (model->getMeshes().empty());
        const auto round = measureRoundEdges (*model, c.placement);

        EXPECT_GE (round.flatCircles, c.fewestRoundEdges) << "round faces found";
        EXPECT_LE (round.largestSagitta * c.pixelsPerInch, 0.5f) << "pixels off the circle at " << c.pixelsPerInch << " pixels an inch";
    }

    // The measure itself, on the head of the pin: 24 segments of 0.36 inch.
    const auto pin = measureRoundEdges (*loadModel (modelPath (4)), pinPlacement);
    EXPECT_NEAR (pin.largestSagitta, 0.36f * (1.0f - std::cos (juce::MathConstants<float>::pi / 24.0f)), 2.0e-4f);
}
