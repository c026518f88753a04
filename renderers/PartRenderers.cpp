/*
 * Draws the rigging parts from models that a repository supplies: the frame with its crossbars,
 * the ground frame, the module with its rear link, and the quick-release pins. Each renderer
 * fetches its models when a context is created and drops them when the context closes; without a
 * repository, the models held before are kept. A part draws by multiplying its fixed placement
 * onto the shader's current model matrix and restoring that matrix afterwards, so callers position
 * a part by setting the matrix first. A pixels-per-inch zoom can pick a distant model, and pins
 * can be gathered over a frame and then drawn as one batch.
 */
#include "renderers/PartRenderers.h"

#include "renderers/RendererHelpers.h"

#include "model/RiggingModes.h"
#include "opengl/partmodels/ModelRepository.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <tuple>

using namespace RendererHelpers;

namespace
{
// Keys passed to the repository's getModel; the module and the ground frame have only a near key,
// while each other part has a near and a distant one.
enum ModelType : unsigned int
{
    moduleModel = 1,
    arrayFrameModel = 2,
    rearLinkModel = 3,
    qrPinModel = 4,
    crossbarModel = 5,
    groundFrameModel = 6,
    distantQrPinModel = 7,
    distantRearLinkModel = 8,
    distantArrayFrameModel = 9,
    distantCrossbarModel = 10
};

// Where each model sits in its part's frame. The model files were drawn with
// the parts lying along their own x axis, hence the quarter turns about y.
glm::mat4 framePlacement()
{
    return toInches (rotateY (translate (glm::mat4 (1.0f), { 0.1075f, 0.2f, 1.05f }), 90.0f));
}

glm::mat4 groundFramePlacement()
{
    return toInches (rotateY (translate (glm::mat4 (1.0f), { 0.0f, 3.206496f, 0.03806f }), 90.0f));
}

glm::mat4 qrPinPlacement()
{
    return toInches (translate (glm::mat4 (1.0f), { 0.0f, 0.0f, 0.9f }));
}

glm::mat4 rearLinkPlacement()
{
    return toInches (rotateY (translate (rotateZ (glm::mat4 (1.0f), 10.0f), { 0.5f, -36.425f, -0.14f }), -90.0f));
}

// angleOffset is the only input to a placement; every other value is fixed.
glm::mat4 modulePlacement (float angleOffset)
{
    return toInches (rotateY (translate (rotateZ (glm::mat4 (1.0f), angleOffset), { 0.5f, -6.638f, 0.0f }), 90.0f));
}

/** The pins stand out of the module's side, towards the viewer. */
const glm::vec3 pinOffset { 0.0f, 0.0f, 10.99f };

// Multiplies the placement onto the caller's matrix and puts that matrix back, so several parts
// can be drawn from one matrix; with a null model the matrix is still set and restored, but
// nothing is drawn.
void drawPlaced (OpenGL::ILightingShader* shader, const OpenGL::Model* model, const glm::mat4& placement)
{
    if (shader == nullptr)
        return;

    const ScopedPartState state;
    const auto saved = getModelMatrix (*shader);

    shader->setModelMatrix (saved * placement);

    if (model != nullptr)
        model->draw (*shader);

    shader->setModelMatrix (saved);
}

/** A repository's model; without a repository, the one held before. */
std::shared_ptr<OpenGL::Model> fetchModel (const std::shared_ptr<OpenGL::ModelRepository>& repository,
                                           const std::shared_ptr<OpenGL::Model>& current,
                                           unsigned int type)
{
    return repository != nullptr ? repository->getModel (type) : current;
}
} // namespace

//==============================================================================
PartModels::PartModels (unsigned int modelType, unsigned int distantModelType) noexcept
    : type (modelType)
    , distantType (distantModelType)
{
}

void PartModels::fetch (const std::shared_ptr<OpenGL::ModelRepository>& repository)
{
    // Both models are looked up again on every new context, so a repository set in between takes
    // effect there.
    model = fetchModel (repository, model, type);
    distantModel = fetchModel (repository, distantModel, distantType);
}

void PartModels::reset() noexcept
{
    model.reset();
    distantModel.reset();
}

const OpenGL::Model* PartModels::forZoom (float pixelsPerInch) const
{
    const auto hasMeshes = [] (const std::shared_ptr<OpenGL::Model>& m)
    { return m != nullptr && ! m->getMeshes().empty(); };

    // Example: at 0 pixels per inch, the value before any zoom is set, the near model is drawn;
    // between 0 and distantPartsPixelsPerInch the distant one is used only if both models exist
    // and have meshes. Otherwise the near model is returned, which may be null, and the callers
    // here check for that.
    if (pixelsPerInch > 0.0f && pixelsPerInch < distantPartsPixelsPerInch && hasMeshes (model) && hasMeshes (distantModel))
        return distantModel.get();

    return model.get();
}

//==============================================================================
template <typename RendererInterface>
PlacedPartRenderer<RendererInterface>::PlacedPartRenderer (PartModels modelsToDraw, const glm::mat4& placementInFrame) noexcept
    : models (std::move (modelsToDraw))
    , placement (placementInFrame)
{
}

template <typename RendererInterface>
void PlacedPartRenderer<RendererInterface>::newOpenGLContextCreated()
{
    models.fetch (this->modelRepository);
}

template <typename RendererInterface>
void PlacedPartRenderer<RendererInterface>::renderOpenGL()
{
    // screenPixelsPerInch comes from setPixelsPerInch on the owner; the part draws at the shader's
    // matrix times its own placement.
    drawPlaced (this->shader.get(), models.forZoom (screenPixelsPerInch), placement);
}

template <typename RendererInterface>
void PlacedPartRenderer<RendererInterface>::openGLContextClosing()
{
    models.reset();
}

// The template's members are defined only in this file, so the two instantiations that the
// crossbar and the rear link need are made here for other files to link against.
template class PlacedPartRenderer<ICrossbarRenderer>;
template class PlacedPartRenderer<IRearLinkRenderer>;

// The crossbar shares the frame's placement; FrameAssemblyRenderer shifts the matrix along x to
// each crossbar position before drawing it.
CrossbarRenderer::CrossbarRenderer()
    : PlacedPartRenderer ({ crossbarModel, distantCrossbarModel }, framePlacement())
{
}

RearLinkRenderer::RearLinkRenderer()
    : PlacedPartRenderer ({ rearLinkModel, distantRearLinkModel }, rearLinkPlacement())
{
}

//==============================================================================
FrameAssemblyRenderer::FrameAssemblyRenderer (std::shared_ptr<ILineArrayController> controllerToUse)
    : controller (std::move (controllerToUse))
    , models (arrayFrameModel, distantArrayFrameModel)
    , crossbarRenderer (std::make_unique<CrossbarRenderer>())
{
}

FrameAssemblyRenderer::~FrameAssemblyRenderer() = default;

void FrameAssemblyRenderer::newOpenGLContextCreated()
{
    models.fetch (modelRepository);
    crossbarRenderer->setShader (shader);
    crossbarRenderer->newOpenGLContextCreated();
}

void FrameAssemblyRenderer::renderOpenGL()
{
    if (shader == nullptr)
        return;

    const ScopedPartState state;
    const auto saved = getModelMatrix (*shader);

    // The frame model draws at its placement, but the crossbars start again from saved, because
    // the crossbar renderer adds that same placement itself.
    shader->setModelMatrix (saved * framePlacement());

    if (const auto* toDraw = models.forZoom (screenPixelsPerInch))
        toDraw->draw (*shader);

    if (controller != nullptr)
    {
        // One crossbar carries the hoist at the current pick point. In
        // single-pick-point mode the other goes to whichever end of the frame
        // lies across the middle pick point, so that the two never meet.
        auto first = controller->getPickPointPosition (-1);
        auto second = controller->getPickPointPosition (0);

        // Example: with 5 pick points the middle is index 2; if its position lies beyond the
        // current one, the crossbars go to 0 and to the current position, otherwise to the current
        // position and to pick point 0.
        if (controller->getRiggingMode() == RiggingMode::singlePickPoint && controller->getPickPointPosition (controller->getNumberOfPickPoints() / 2) > first)
        {
            second = first;
            first = 0.0f;
        }

        for (const auto x : { first, second })
        {
            shader->setModelMatrix (translate (saved, { x, 0.0f, 0.0f }));
            crossbarRenderer->renderOpenGL();
        }
    }

    shader->setModelMatrix (saved);
}

void FrameAssemblyRenderer::openGLContextClosing()
{
    models.reset();
    crossbarRenderer->openGLContextClosing();
    crossbarRenderer->setShader ({});
}

void FrameAssemblyRenderer::setModelRepository (std::shared_ptr<OpenGL::ModelRepository> repository)
{
    // The crossbar gets the repository as well, so that it finds its own models at the next
    // newOpenGLContextCreated.
    crossbarRenderer->setModelRepository (repository);
    IFrameAssemblyRenderer::setModelRepository (std::move (repository));
}

void FrameAssemblyRenderer::setPixelsPerInch (float pixelsPerInch) noexcept
{
    screenPixelsPerInch = pixelsPerInch;
    crossbarRenderer->setPixelsPerInch (pixelsPerInch);
}

glm::vec3 FrameAssemblyRenderer::getFirstPickPointPosition()
{
    // Only x is set; with no controller the first pick point is at the origin.
    return { controller != nullptr ? controller->getPickPointPosition (0) : 0.0f, 0.0f, 0.0f };
}

//==============================================================================
GroundFrameRenderer::GroundFrameRenderer() = default;
GroundFrameRenderer::~GroundFrameRenderer() = default;

void GroundFrameRenderer::newOpenGLContextCreated()
{
    // The ground frame has one model and no distant one, so the zoom never changes it.
    model = fetchModel (modelRepository, model, groundFrameModel);
}

void GroundFrameRenderer::renderOpenGL()
{
    drawPlaced (shader.get(), model.get(), groundFramePlacement());
}

void GroundFrameRenderer::openGLContextClosing()
{
    model.reset();
}

//==============================================================================
/** The gathered pins of one frame as one mesh a mesh of the pin: each pin's
    corners carried through its own placement into the frame's coordinates
    on the CPU, then drawn with one call and the identity as model matrix.
    The software driver spends far more on a draw call than on the few dozen
    corners of a pin.
*/
class QRPinRenderer::Batch
{
public:
    /** Whether the model's meshes can be drawn this way: without textures,
        as a pin's are.
    */
    static bool canDraw (const OpenGL::Model& model)
    {
        return std::all_of (model.getMeshes().begin(), model.getMeshes().end(), [] (const OpenGL::Mesh& mesh)
                            { return mesh.textures.empty(); });
    }

    void draw (const OpenGL::Model& model, const std::vector<glm::mat4>& placements, OpenGL::ILightingShader& shader)
    {
        using namespace juce::gl;

        // A different model, as when the zoom swaps near and distant pins, rebuilds the batch and
        // deletes the buffers of the previous one.
        if (builtFor != &model)
            build (model);

        const ScopedPartState state;
        const auto saved = getModelMatrix (shader);
        // The corners are already in frame coordinates, so the shader must not apply the caller's
        // matrix again.
        shader.setModelMatrix (glm::mat4 (1.0f));

        for (auto& mesh : meshes)
        {
            if (mesh.indices.empty())
                continue;

            const auto corners = mesh.corners.size();
            // Example: 40 corners and 12 pins need 480 corners; the scratch vector is reused from
            // frame to frame.
            vertices.resize (corners * placements.size());
            auto* out = vertices.data();

            for (const auto& placement : placements)
            {
                // The inverse transpose keeps the normals at right angles to their surfaces even
                // when a placement scales unevenly.
                const auto turn = glm::mat3 (glm::transpose (glm::inverse (placement)));

                for (const auto& corner : mesh.corners)
                {
                    out->position = glm::vec3 (placement * glm::vec4 (corner.position, 1.0f));
                    out->normal = turn * corner.normal;
                    out->texCoords = corner.texCoords;
                    ++out;
                }
            }

            glBindVertexArray (mesh.vertexArray);
            glBindBuffer (GL_ARRAY_BUFFER, mesh.vertexBuffer);
            glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (vertices.size() * sizeof (Corner)), vertices.data(), GL_STREAM_DRAW);

            // The same triangles for every pin: written again only when a
            // frame has more pins than any before it.
            if (placements.size() > mesh.pinsIndexed)
            {
                indices.clear();

                // Example: with 40 corners per pin, index 5 of pin 3 becomes 125. The triangles of
                // the first n pins form a prefix of the buffer, so a frame with fewer pins reuses
                // the same buffer.
                for (size_t pin = 0; pin < placements.size(); ++pin)
                    for (const auto index : mesh.indices)
                        indices.push_back ((GLuint) (pin * corners) + index);

                // This reaches mesh.elementBuffer through the vertex array bound above, which has
                // held that buffer since build.
                glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) (indices.size() * sizeof (GLuint)), indices.data(), GL_STATIC_DRAW);
                mesh.pinsIndexed = placements.size();
            }

            shader.setUseTexture (false);
            shader.setMaterialAmbient (mesh.ambient);
            shader.setMaterialDiffuse (mesh.diffuse);
            shader.setMaterialSpecular (mesh.specular);
            shader.setMaterialShininess (mesh.shininess);

            // The count comes from this frame's pins, so an element buffer written for more pins
            // still serves, drawing only its prefix.
            glDrawElements (GL_TRIANGLES, (GLsizei) (mesh.indices.size() * placements.size()), GL_UNSIGNED_INT, nullptr);
            glBindVertexArray (0);
            glBindBuffer (GL_ARRAY_BUFFER, 0);
        }

        shader.setModelMatrix (saved);
    }

    /** Deletes the OpenGL objects; call it with the context current. */
    void release()
    {
        using namespace juce::gl;

        for (auto& mesh : meshes)
        {
            glDeleteBuffers (1, &mesh.vertexBuffer);
            glDeleteBuffers (1, &mesh.elementBuffer);
            glDeleteVertexArrays (1, &mesh.vertexArray);
        }

        // Clearing builtFor makes the next draw build again, whatever model it gets.
        meshes.clear();
        builtFor = nullptr;
    }

private:
    // One vertex as uploaded; the attribute pointers set in build read position, normal and
    // texCoords at these offsets.
    struct Corner
    {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 texCoords;
    };

    // The merged corners and triangles of one source mesh, its material, and the GL objects
    // holding them; pinsIndexed is the number of pins the element buffer covers.
    struct MeshBatch
    {
        GLuint vertexArray = 0, vertexBuffer = 0, elementBuffer = 0;
        std::vector<Corner> corners;
        std::vector<GLuint> indices;
        size_t pinsIndexed = 0;
        glm::vec3 ambient, diffuse, specular;
        float shininess = 0.0f;
    };

    void build (const OpenGL::Model& model)
    {
        using namespace juce::gl;

        // Releasing first means the objects of only one model exist at a time.
        release();
        builtFor = &model;

        for (const auto& source : model.getMeshes())
        {
            MeshBatch mesh;
            mesh.ambient = source.ambient;
            mesh.diffuse = source.diffuse;
            mesh.specular = source.specular;
            mesh.shininess = source.shininess;

            // The file has three corners of its own for every triangle; the
            // corners that the triangles share are carried through each
            // placement once.
            const auto turn = glm::mat3 (glm::transpose (glm::inverse (source.transform)));
            // Two vertices merge only when all eight floats are equal; nearly equal ones stay
            // separate corners.
            std::map<std::tuple<float, float, float, float, float, float, float, float>, GLuint> shared;

            for (const auto index : source.indices)
            {
                if (index >= source.vertices.size())
                    continue;

                const auto& v = source.vertices[index];
                const auto key = std::make_tuple (v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.texCoords.x, v.texCoords.y);
                const auto found = shared.find (key);

                if (found != shared.end())
                {
                    mesh.indices.push_back (found->second);
                    continue;
                }

                const auto next = (GLuint) mesh.corners.size();
                // The mesh's own transform is baked into each corner here, so draw has only to
                // apply each pin's placement.
                mesh.corners.push_back ({ glm::vec3 (source.transform * glm::vec4 (v.position, 1.0f)), turn * v.normal, v.texCoords });
                mesh.indices.push_back (next);
                shared.emplace (key, next);
            }

            // A triangle with a corner out of range was left a corner short.
            mesh.indices.resize (mesh.indices.size() - mesh.indices.size() % 3);

            glGenVertexArrays (1, &mesh.vertexArray);
            glGenBuffers (1, &mesh.vertexBuffer);
            glGenBuffers (1, &mesh.elementBuffer);
            glBindVertexArray (mesh.vertexArray);
            glBindBuffer (GL_ARRAY_BUFFER, mesh.vertexBuffer);
            glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, mesh.elementBuffer);

            // The locations of the model's own vertices, so that the
            // lighting shader reads these the same way.
            glEnableVertexAttribArray (0);
            glVertexAttribPointer (0, 3, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (Corner), reinterpret_cast<const void*> (offsetof (Corner, position)));
            glEnableVertexAttribArray (1);
            glVertexAttribPointer (1, 3, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (Corner), reinterpret_cast<const void*> (offsetof (Corner, normal)));
            glEnableVertexAttribArray (2);
            glVertexAttribPointer (2, 2, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (Corner), reinterpret_cast<const void*> (offsetof (Corner, texCoords)));
            glBindVertexArray (0);
            glBindBuffer (GL_ARRAY_BUFFER, 0);

            meshes.push_back (std::move (mesh));
        }
    }

    // The model the meshes were built from, compared by address alone.
    const OpenGL::Model* builtFor = nullptr;
    std::vector<MeshBatch> meshes;
    // Scratch buffers kept between frames, so that drawing does not allocate again for every
    // frame.
    std::vector<Corner> vertices;
    std::vector<GLuint> indices;
};

//==============================================================================
QRPinRenderer::QRPinRenderer()
    : models (qrPinModel, distantQrPinModel)
{
}

QRPinRenderer::~QRPinRenderer() = default;

void QRPinRenderer::newOpenGLContextCreated()
{
    models.fetch (modelRepository);
}

void QRPinRenderer::renderOpenGL()
{
    // Outside gathering, a pin draws at once, like any placed part.
    if (! gathering)
    {
        drawPlaced (shader.get(), models.forZoom (screenPixelsPerInch), qrPinPlacement());
        return;
    }

    // Placed as it would be drawn; the drawing waits for drawGathered.
    if (shader != nullptr)
    {
        const auto saved = getModelMatrix (*shader);
        const auto placed = saved * qrPinPlacement();
        shader->setModelMatrix (placed);
        // Only the placement is recorded; setting and restoring the matrix leaves the shader as
        // the caller had it.
        gathered.push_back (placed);
        shader->setModelMatrix (saved);
    }
}

void QRPinRenderer::openGLContextClosing()
{
    // Deleting GL objects needs a current context; without one the batch is dropped without those
    // calls.
    if (batch != nullptr && juce::OpenGLContext::getCurrentContext() != nullptr)
        batch->release();

    batch.reset();
    models.reset();
}

void QRPinRenderer::startGathering()
{
    // Calls run in this order: startGathering, then the owner's renderOpenGL for each pin, then
    // drawGathered; placements left from an unfinished gathering are thrown away here.
    gathering = true;
    gathered.clear();
}

void QRPinRenderer::drawGathered()
{
    // Gathering ends and the list is emptied even when nothing can be drawn, so later calls to
    // renderOpenGL draw pins one by one again.
    gathering = false;
    const auto* toDraw = models.forZoom (screenPixelsPerInch);

    if (shader != nullptr && toDraw != nullptr && ! gathered.empty() && juce::OpenGLContext::getCurrentContext() != nullptr)
    {
        // Pins whose meshes have textures cannot be batched; they are drawn with one call per pin
        // at their recorded matrices.
        if (Batch::canDraw (*toDraw))
        {
            if (batch == nullptr)
                batch = std::make_unique<Batch>();

            batch->draw (*toDraw, gathered, *shader);
        }
        else
        {
            const ScopedPartState state;
            const auto saved = getModelMatrix (*shader);

            for (const auto& placed : gathered)
            {
                shader->setModelMatrix (placed);
                toDraw->draw (*shader);
            }

            shader->setModelMatrix (saved);
        }
    }

    gathered.clear();
}

//==============================================================================
SpeakerRenderer::SpeakerRenderer()
    : rearLinkRenderer (std::make_unique<RearLinkRenderer>())
    , qrPinRenderer (std::make_unique<QRPinRenderer>())
{
}

SpeakerRenderer::~SpeakerRenderer()
{
    qrPinRenderer.reset();
    rearLinkRenderer.reset();
}

void SpeakerRenderer::newOpenGLContextCreated()
{
    // The module is fetched first; each child is handed the shader before it fetches its own
    // models.
    model = fetchModel (modelRepository, model, moduleModel);
    rearLinkRenderer->setShader (shader);
    rearLinkRenderer->newOpenGLContextCreated();
    qrPinRenderer->setShader (shader);
    qrPinRenderer->newOpenGLContextCreated();
}

void SpeakerRenderer::renderOpenGL()
{
    // Without a controller: a module 1 with its rear link, hung and not stacked.
    renderSpeaker (nullptr, 1, true, false);
}

void SpeakerRenderer::openGLContextClosing()
{
    model.reset();
    rearLinkRenderer->openGLContextClosing();
    rearLinkRenderer->setShader ({});
    qrPinRenderer->openGLContextClosing();
    qrPinRenderer->setShader ({});
}

void SpeakerRenderer::setModelRepository (std::shared_ptr<OpenGL::ModelRepository> repository)
{
    rearLinkRenderer->setModelRepository (repository);
    qrPinRenderer->setModelRepository (repository);
    ISpeakerRenderer::setModelRepository (std::move (repository));
}

void SpeakerRenderer::setPixelsPerInch (float pixelsPerInch) noexcept
{
    // The module model has no distant version, so only the link and pin renderers take the zoom.
    rearLinkRenderer->setPixelsPerInch (pixelsPerInch);
    qrPinRenderer->setPixelsPerInch (pixelsPerInch);
}

void SpeakerRenderer::renderSpeaker (ILineArrayController* controller, int moduleNumber, bool withRearLink, bool groundStack)
{
    if (shader == nullptr)
        return;

    const ScopedPartState state;
    const auto saved = getModelMatrix (*shader);

    // Without a controller: a module 1 hung at the largest splay angle.
    auto angleOffset = -10.0f;
    glm::vec3 rearPin { -9.0f, 0.0f, 0.0f };
    glm::vec3 stackOffset { 0.0f };

    if (controller != nullptr)
    {
        // Each module takes the angle offset of module 1; the controller fills in the rear pin and
        // the stack offset for the module itself.
        angleOffset = controller->getModuleAngleOffset (1);
        controller->getRearLinkPin (moduleNumber, rearPin, false);
        controller->getGroundStackOffset (moduleNumber, stackOffset);
    }

    shader->setModelMatrix (saved * modulePlacement (angleOffset));

    if (model != nullptr)
        model->draw (*shader);

    if (withRearLink)
    {
        glm::vec3 rawPin { -9.0f, 0.0f, 0.0f };
        glm::vec3 lowerPin { -8.0f, -2.0f, 0.0f };
        auto splay = 0;
        auto largestSplay = 20;

        if (controller != nullptr)
        {
            // The link hangs between this module and the one it carries; in a
            // ground stack that is the one above, whose splay sets the link.
            const auto linked = groundStack ? moduleNumber + 1 : moduleNumber;
            const auto allowed = controller->getAllowedSplayAngles (moduleNumber);

            splay = controller->getSplayAngle (linked);
            // An empty list of allowed splays makes the largest 0.
            largestSplay = allowed.isEmpty() ? 0 : allowed.getLast();
            controller->getRearLinkPin (moduleNumber, rawPin, true);
            controller->getRearLinkLowerPin (linked, lowerPin);
        }

        // The link turns about z by the splay minus the largest allowed splay: at the defaults, 0
        // and 20 give -20, and a splay of 5 with a largest of 20 gives -15; it then moves to its
        // upper pin and out by pinOffset.
        shader->setModelMatrix (translate (translate (rotateZ (saved, (float) (splay - largestSplay)), rawPin), pinOffset));
        rearLinkRenderer->renderOpenGL();

        shader->setModelMatrix (translate (translate (saved, lowerPin), pinOffset));
        // The lower pin sits where the controller places the linked module's lower pin, without
        // the stack offset.
        qrPinRenderer->renderOpenGL();
    }

    // The module's own two pins: one at the stack offset, the other further on by rearPin. With
    // the rear link this makes three pins per module for a gathering QRPinRenderer to collect.
    const auto pins = translate (translate (saved, stackOffset), pinOffset);
    shader->setModelMatrix (pins);
    qrPinRenderer->renderOpenGL();
    shader->setModelMatrix (translate (pins, rearPin));
    qrPinRenderer->renderOpenGL();

    shader->setModelMatrix (saved);
}

//==============================================================================
std::unique_ptr<ICrossbarRenderer> createCrossbarRenderer()
{
    // Each factory returns a new renderer with no shader, so it draws nothing until one is set.
    return std::make_unique<CrossbarRenderer>();
}

std::unique_ptr<IFrameAssemblyRenderer> createFrameAssemblyRenderer (std::shared_ptr<ILineArrayController> controller)
{
    return std::make_unique<FrameAssemblyRenderer> (std::move (controller));
}

std::unique_ptr<IGroundFrameRenderer> createGroundFrameRenderer()
{
    return std::make_unique<GroundFrameRenderer>();
}

std::unique_ptr<IQRPinRenderer> createQRPinRenderer()
{
    return std::make_unique<QRPinRenderer>();
}

std::unique_ptr<IRearLinkRenderer> createRearLinkRenderer()
{
    return std::make_unique<RearLinkRenderer>();
}

std::unique_ptr<ISpeakerRenderer> createSpeakerRenderer()
{
    return std::make_unique<SpeakerRenderer>();
}
