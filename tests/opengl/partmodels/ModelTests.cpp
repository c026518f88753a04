// The loader against small files made for each case, in a real context.
#include "tests/support/ModelTestSupport.h"

#include "opengl/IShader.h"
#include "tools/model-viewer/ModelImportProcess.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <gmock/gmock.h>

#include <cstring>
#include <sstream>

using namespace ModelTesting;

namespace
{
// Nine floats, three vertices, one triangle.
constexpr const char* oneTriangle = "0 0 0 1 0 0 0 1 0";
// Eighteen floats, six vertices, two triangles that share no vertex.
constexpr const char* twoTriangles = "0 0 0 1 0 0 0 1 0 0 0 1 1 0 1 0 1 1";

// rfind with a start position of 0 only matches at the start of the line, so this counts lines
// that begin with prefix.
int countLinesStartingWith (const std::string& text, const std::string& prefix)
{
    auto count = 0;
    std::istringstream stream (text);

    for (std::string line; std::getline (stream, line);)
        if (line.rfind (prefix, 0) == 0)
            ++count;

    return count;
}

std::string texturedTriangleDocument (const std::string& texturePath)
{
    // One material m with the given texture, one triangle drawn with it, and one node that places
    // it.
    return colladaDocument (colladaMaterial ("m", texturePath) + colladaGeometry ("g", oneTriangle, colladaTriangles (1, "m")),
                            colladaNode ("n", "g", "m"));
}

void expectMatrixNear (const glm::mat4& actual, const glm::mat4& expected)
{
    // glm indexes column first, so actual[c][r] is row r of column c.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR (actual[c][r], expected[c][r], 1.0e-5f) << "row " << r << ", column " << c;
}

/** Collada gives a material one texture per slot; assimp's own binary format
    keeps any number, so this fixture is written through assimp's exporter.
*/
void writeAssbinWithTwoDiffuseTexturesAndOneSpecular (const std::string& path)
{
    // The scene lives on the stack and only the exporter reads it; the nodes, meshes and materials
    // are made with new.
    aiScene scene;
    scene.mRootNode = new aiNode();
    // Row-major with 1 in the last column of the second row: a move of 1 along y, which the draw
    // test checks as the mesh transform.
    scene.mRootNode->mTransformation = aiMatrix4x4 (1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1);
    scene.mRootNode->mNumMeshes = 1;
    scene.mRootNode->mMeshes = new unsigned int[1] { 0 };

    auto* mesh = new aiMesh();
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = 3;
    mesh->mVertices = new aiVector3D[3] { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
    mesh->mNumFaces = 1;
    mesh->mFaces = new aiFace[1];
    mesh->mFaces[0].mNumIndices = 3;
    mesh->mFaces[0].mIndices = new unsigned int[3] { 0, 1, 2 };
    scene.mNumMeshes = 1;
    scene.mMeshes = new aiMesh* [1]
    { mesh };

    auto* material = new aiMaterial();
    const aiString a ("a.png"), b ("b.png"), c ("c.png");
    const aiColor4D ambient (0.1f, 0.2f, 0.3f, 1.0f), diffuse (0.5f, 0.25f, 0.125f, 1.0f), specular (0.75f, 0.75f, 0.75f, 1.0f);
    const float shininess = 16.0f;
    // Diffuse slots 0 and 1 and specular slot 0 give the three textures the draw test numbers by
    // type.
    material->AddProperty (&a, AI_MATKEY_TEXTURE_DIFFUSE (0));
    material->AddProperty (&b, AI_MATKEY_TEXTURE_DIFFUSE (1));
    material->AddProperty (&c, AI_MATKEY_TEXTURE_SPECULAR (0));
    // These colours and the shininess of 16 are what the draw test expects the shader to be given.
    material->AddProperty (&ambient, 1, AI_MATKEY_COLOR_AMBIENT);
    material->AddProperty (&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    material->AddProperty (&specular, 1, AI_MATKEY_COLOR_SPECULAR);
    material->AddProperty (&shininess, 1, AI_MATKEY_SHININESS);
    scene.mNumMaterials = 1;
    scene.mMaterials = new aiMaterial* [1]
    { material };

    Assimp::Exporter exporter;
    // assbin is assimp's own binary format, which keeps more than one texture per slot.
    ASSERT_EQ (exporter.Export (&scene, "assbin", path), aiReturn_SUCCESS) << exporter.GetErrorString();
}

/** Records what a mesh asks of its shader, around a real program that
    declares the samplers a mesh of several textures binds.
*/
class RecordingShader final : public OpenGL::ILightingShader
{
public:
    // The program is compiled and linked in the constructor; linked keeps the result so the test
    // can stop if linking failed.
    explicit RecordingShader (juce::OpenGLContext& context)
        : program (context)
    {
        program.addVertexShader ("#version 330 core\nlayout (location = 0) in vec3 aPos;\nvoid main() { gl_Position = vec4 (aPos, 1.0); }\n");
        // The fragment shader reads all three samplers, so the linker keeps each one and
        // glGetUniformLocation can find it.
        program.addFragmentShader ("#version 330 core\nuniform sampler2D texture_diffuse1;\nuniform sampler2D texture_diffuse2;\n"
                                   "uniform sampler2D texture_specular1;\nout vec4 FragColor;\n"
                                   "void main() { FragColor = texture (texture_diffuse1, vec2 (0.5)) + texture (texture_diffuse2, vec2 (0.5))"
                                   " + texture (texture_specular1, vec2 (0.5)); }\n");
        linked = program.link();
    }

    void use() override { program.use(); }
    GLuint getProgramID() override { return program.getProgramID(); }
    void enableAttributes() override {}
    void disableAttributes() override {}

    // Keeps the current matrix for getModelMatrix and records every call, so the test sees both
    // the set and the restore.
    void setModelMatrix (const glm::mat4& matrix) override
    {
        modelMatrix = matrix;
        modelMatrices.push_back (matrix);
    }

    // Copies no more than byteCount bytes and no more than one matrix, however large the buffer.
    void getModelMatrix (float* out, unsigned int byteCount) override { std::memcpy (out, glm::value_ptr (modelMatrix), std::min<size_t> (byteCount, sizeof (modelMatrix))); }
    void setProjection (const glm::mat4&) override {}
    void setView (const glm::mat4&) override {}
    void setLightPosition (const glm::vec3&) override {}
    void setLightAmbient (const glm::vec3&) override {}
    void setLightDiffuse (const glm::vec3&) override {}
    void setLightSpecular (const glm::vec3&) override {}
    // Only the first component is recorded, which is enough to tell the three material colours
    // apart.
    void setMaterialAmbient (const glm::vec3& c) override { calls.push_back ("ambient " + juce::String (c.x).toStdString()); }
    void setMaterialDiffuse (const glm::vec3& c) override { calls.push_back ("diffuse " + juce::String (c.x).toStdString()); }
    void setMaterialSpecular (const glm::vec3& c) override { calls.push_back ("specular " + juce::String (c.x).toStdString()); }
    void setUseTexture (bool on) override { calls.push_back (on ? "useTexture on" : "useTexture off"); }
    void setViewPosition (const glm::vec3&) override {}
    void setMaterialShininess (float s) override { calls.push_back ("shininess " + juce::String (s).toStdString()); }

    juce::OpenGLShaderProgram program;
    bool linked = false;
    glm::mat4 modelMatrix { 1.0f };
    std::vector<glm::mat4> modelMatrices;
    std::vector<std::string> calls;
};
} // namespace

class ModelLoading : public ContextTest
{
protected:
    TemporaryFolder folder;
};

TEST_F (ModelLoading, FlattensTheNodeTreeDepthFirstWithAccumulatedTransforms)
{
    // Collada writes matrices by rows, so this moves by (1, 2, 3).
    const auto translation = "1 0 0 1  0 1 0 2  0 0 1 3  0 0 0 1";
    // Rows (0, -1, 0, 5) and (1, 0, 0, 0) turn a quarter turn about z and then move 5 along x,
    // which matches child below.
    const auto turnAndShift = "0 -1 0 5  1 0 0 0  0 0 1 0  0 0 0 1";
    const auto document = colladaDocument (colladaMaterial ("m") + colladaGeometry ("a", oneTriangle, colladaTriangles (1, "m")) + colladaGeometry ("b", twoTriangles, colladaTriangles (2, "m")),
                                           colladaNode ("parent", "a", "m", translation, colladaNode ("child", "b", "m", turnAndShift)));
    folder.write ("tree.dae", document);

    const auto model = loadModel (folder.getPath ("tree.dae"));
    ASSERT_EQ (model->getMeshes().size(), 2u);

    const auto& a = model->getMeshes()[0];
    const auto& b = model->getMeshes()[1];
    EXPECT_EQ (a.vertices.size(), 3u);
    EXPECT_EQ (b.vertices.size(), 6u);
    // The six indices run 0 to 5, so the two triangles share no vertex.
    EXPECT_EQ (b.indices, (std::vector<unsigned int> { 0, 1, 2, 3, 4, 5 }));

    const auto parent = glm::translate (glm::mat4 (1.0f), { 1.0f, 2.0f, 3.0f });
    const auto child = glm::translate (glm::mat4 (1.0f), { 5.0f, 0.0f, 0.0f }) * glm::rotate (glm::mat4 (1.0f), glm::half_pi<float>(), { 0.0f, 0.0f, 1.0f });
    expectMatrixNear (a.transform, parent);
    // The child's transform includes its parent's, parent * child, so the tree is flattened with
    // transforms accumulated along the way.
    expectMatrixNear (b.transform, parent * child);

    // These are the material colours the loader is expected to carry over from colladaMaterial.
    EXPECT_EQ (a.diffuse, glm::vec3 (0.5f, 0.25f, 0.125f));
    EXPECT_EQ (a.ambient, glm::vec3 (0.1f, 0.2f, 0.3f));
    EXPECT_EQ (a.specular, glm::vec3 (0.75f));
    EXPECT_EQ (a.shininess, 16.0f);
    EXPECT_TRUE (a.textures.empty());

    // namesInContext reports the GL names the model created, so this checks that uploading took
    // place.
    const auto names = namesInContext (*model);
    ASSERT_TRUE (names.exist);
    ASSERT_EQ (names.meshes.size(), 2u);
    EXPECT_NE (names.meshes[0].vertexArray, 0u);
    EXPECT_NE (names.meshes[0].vertexBuffer, 0u);
    EXPECT_NE (names.meshes[0].elementBuffer, 0u);
    // Each mesh gets its own vertex array.
    EXPECT_NE (names.meshes[1].vertexArray, names.meshes[0].vertexArray);
    // The directory is the folder of the model file, which is where textures are looked up.
    EXPECT_EQ (model->getDirectory(), folder.getFile ({}).getFullPathName().toStdString());
}

TEST_F (ModelLoading, FillsInWhatAMeshLacks)
{
    // Lines get no normals from the importer, triangles without texture
    // coordinates no tangents.
    const auto lines = "<lines count=\"2\"><input semantic=\"VERTEX\" source=\"#VERTICES\" offset=\"0\"/><p>0 1 1 2</p></lines>";
    // The line geometry has three points, "0 1 1 2" joins them as two lines, and there is no
    // material.
    folder.write ("bare.dae", colladaDocument (colladaGeometry ("t", oneTriangle, colladaTriangles (1)) + colladaGeometry ("l", "1 2 3 4 5 6 7 8 9", lines),
                                               colladaNode ("t-node", "t") + colladaNode ("l-node", "l")));

    const auto model = loadModel (folder.getPath ("bare.dae"));
    ASSERT_EQ (model->getMeshes().size(), 2u);

    const auto& triangle = model->getMeshes()[0];
    const auto& line = model->getMeshes()[1];

    for (const auto& v : triangle.vertices)
    {
        // With no texture coordinates, both coordinates and tangents stay zero.
        EXPECT_EQ (v.texCoords, glm::vec2 (0.0f));
        EXPECT_EQ (v.tangent, glm::vec3 (0.0f));
        EXPECT_EQ (v.bitangent, glm::vec3 (0.0f));
        // The triangle gets normals of unit length even though the file gives none.
        EXPECT_NEAR (glm::length (v.normal), 1.0f, 1.0e-5f);
    }

    // Two lines give four vertices and indices 0 to 3, one vertex per index even where points
    // repeat.
    ASSERT_EQ (line.vertices.size(), 4u);
    EXPECT_EQ (line.indices, (std::vector<unsigned int> { 0, 1, 2, 3 }));

    for (const auto& v : line.vertices)
    {
        // The expected normal of a line vertex is its own position.
        EXPECT_EQ (v.normal, v.position);
        EXPECT_EQ (v.texCoords, glm::vec2 (0.0f));
        EXPECT_EQ (v.tangent, glm::vec3 (0.0f));
    }
}

TEST_F (ModelLoading, ReadsATextureNamedTwiceOnceAndCopiesItsFirstRecord)
{
    writePng (folder.getFile ("shared.png"), 4, 4, juce::Colours::orange);
    // The second material names the same file through another argument of colladaMaterial; both
    // meshes are expected to end up with one diffuse texture.
    folder.write ("shared.dae", colladaDocument (colladaMaterial ("first", "shared.png") + colladaMaterial ("second", {}, "shared.png") + colladaGeometry ("g1", oneTriangle, colladaTriangles (1, "first")) + colladaGeometry ("g2", oneTriangle, colladaTriangles (1, "second")),
                                                 colladaNode ("n1", "g1", "first") + colladaNode ("n2", "g2", "second")));

    std::unique_ptr<OpenGL::Model> model;
    const auto output = loadModelCapturingOutput (folder.getPath ("shared.dae"), model);

    // No output means that neither texture failed to load.
    EXPECT_EQ (output, "");
    // One loaded texture for two mentions of it: the file is read once.
    ASSERT_EQ (model->getLoadedTextures().size(), 1u);
    ASSERT_EQ (model->getMeshes().size(), 2u);

    const auto& first = model->getMeshes()[0].textures;
    const auto& second = model->getMeshes()[1].textures;
    ASSERT_EQ (first.size(), 1u);
    ASSERT_EQ (second.size(), 1u);
    EXPECT_EQ (first[0].path, "shared.png");
    EXPECT_EQ (first[0].type, "texture_diffuse");
    EXPECT_EQ (first[0].index, 0u);
    // Both meshes point at index 0, so the second record is a copy of the first.
    EXPECT_EQ (second[0].index, 0u);
    EXPECT_EQ (model->getImages().at (0).width, 4);
    // The orange PNG decodes to three channels.
    EXPECT_EQ (model->getImages().at (0).channels, 3);

    const auto names = namesInContext (*model);
    // One texture name in the context, shared by both meshes.
    ASSERT_EQ (names.textures.size(), 1u);
    EXPECT_NE (names.textures[0], 0u);
    EXPECT_EQ (second[0].type, "texture_diffuse");
    EXPECT_EQ (second[0].path, "shared.png");
}

TEST_F (ModelLoading, NumbersSamplersByTypeAndGivesEachTextureItsOwnUnit)
{
    for (const auto* name : { "a.png", "b.png", "c.png" })
        writePng (folder.getFile (name), 2, 2, juce::Colours::white);

    writeAssbinWithTwoDiffuseTexturesAndOneSpecular (folder.getPath ("textures.assbin"));

    // Loading and drawing need a current GL context, so the whole check runs on the render thread.
    onRenderThread ([this]
                    {
                        using namespace juce::gl;
                        const OpenGL::Model model (folder.getPath ("textures.assbin"));
                        ASSERT_EQ (model.getMeshes().size(), 1u);
                        const auto& mesh = model.getMeshes()[0];

                        ASSERT_EQ (mesh.textures.size(), 3u);
                        EXPECT_EQ (mesh.textures[0].type, "texture_diffuse");
                        EXPECT_EQ (mesh.textures[1].type, "texture_diffuse");
                        EXPECT_EQ (mesh.textures[2].type, "texture_specular");
                        EXPECT_EQ (mesh.textures[2].path, "c.png");

                        RecordingShader shader (*juce::OpenGLContext::getCurrentContext());
                        ASSERT_TRUE (shader.linked);

                        // A scaled matrix is set before drawing, so the test can see draw combine
                        // it with the mesh transform and then put it back.
                        const auto saved = glm::scale (glm::mat4 (1.0f), glm::vec3 (2.0f));
                        shader.modelMatrix = saved;
                        shader.use();
                        model.draw (shader);
                        const auto* objects = model.getGLObjects();
                        ASSERT_NE (objects, nullptr);

                        const auto program = shader.getProgramID();
                        const auto unitOf = [program] (const char* sampler)
                        {
                            GLint unit = -1;
                            glGetUniformiv (program, glGetUniformLocation (program, sampler), &unit);
                            return unit;
                        };

                        // Samplers are numbered from 1 within each type, and the units are given
                        // in the order of the textures: 0, 1, 2.
                        EXPECT_EQ (unitOf ("texture_diffuse1"), 0);
                        EXPECT_EQ (unitOf ("texture_diffuse2"), 1);
                        EXPECT_EQ (unitOf ("texture_specular1"), 2);

                        // Each unit must hold the GL texture of the matching texture record.
                        for (GLuint unit = 0; unit < 3; ++unit)
                        {
                            glActiveTexture (GL_TEXTURE0 + unit);
                            GLint bound = 0;
                            glGetIntegerv (GL_TEXTURE_BINDING_2D, &bound);
                            EXPECT_EQ ((GLuint) bound, objects->textures.at (mesh.textures[unit].index)) << "unit " << unit;
                        }

                        glActiveTexture (GL_TEXTURE0);
                        // The shader is told to use textures, then the material's colours and
                        // shininess, in this order.
                        EXPECT_EQ (shader.calls, (std::vector<std::string> { "useTexture on", "ambient 0.1", "diffuse 0.5", "specular 0.75", "shininess 16" }));
                        ASSERT_EQ (shader.modelMatrices.size(), 2u);
                        expectMatrixNear (mesh.transform, glm::translate (glm::mat4 (1.0f), { 0.0f, 1.0f, 0.0f }));
                        // During draw the model matrix is the saved one times the mesh transform;
                        // afterwards the saved one is set again.
                        EXPECT_EQ (shader.modelMatrices[0], saved * mesh.transform);
                        EXPECT_EQ (shader.modelMatrices[1], saved);

                        // Without textures the shader is told to use the material colour.
                        auto data = OpenGL::ModelData { model.getLoadedTextures(), model.getImages(), model.getMeshes(), model.getDirectory() };
                        data.meshes[0].textures.clear();
                        const OpenGL::Model bare (std::move (data));
                        shader.calls.clear();
                        bare.draw (shader);
                        ASSERT_FALSE (shader.calls.empty());
                        EXPECT_EQ (shader.calls.front(), "useTexture off");

                        GLint active = 0;
                        glGetIntegerv (GL_ACTIVE_TEXTURE, &active);
                        // draw leaves texture unit 0 active, so later GL code starts from the
                        // default unit.
                        EXPECT_EQ (active, (GLint) GL_TEXTURE0); });
}

TEST_F (ModelLoading, AMissingFilePrintsOneImporterErrorAndGivesAnEmptyModel)
{
    std::unique_ptr<OpenGL::Model> model;
    const auto output = loadModelCapturingOutput (folder.getPath ("nowhere.dae"), model);

    // A missing file gives exactly one line, and that line is the importer's error.
    EXPECT_EQ (countLinesStartingWith (output, "ERROR::ASSIMP:: "), 1);
    EXPECT_EQ (std::count (output.begin(), output.end(), '\n'), 1);
    EXPECT_TRUE (model->getMeshes().empty());
    // The directory stays empty when the file could not be opened.
    EXPECT_TRUE (model->getDirectory().empty());
}

TEST_F (ModelLoading, AMissingTexturePrintsTheMaterialsPathAndKeepsTheRecord)
{
    folder.write ("lonely.dae", texturedTriangleDocument ("missing.png"));

    std::unique_ptr<OpenGL::Model> model;
    const auto output = loadModelCapturingOutput (folder.getPath ("lonely.dae"), model);

    // The message shows the path as the material wrote it, not the full path.
    EXPECT_EQ (output, "Texture failed to load at path: missing.png\n");
    ASSERT_EQ (model->getMeshes().size(), 1u);
    ASSERT_EQ (model->getMeshes()[0].textures.size(), 1u);
    // The image is empty, but the texture record stays with the mesh.
    EXPECT_TRUE (model->getImages().at (0).isEmpty());

    // The record keeps a texture name, without an image.
    const auto names = namesInContext (*model);
    // A GL texture name is still created for the record that has no image.
    ASSERT_EQ (names.textures.size(), 1u);
    EXPECT_NE (names.textures[0], 0u);
}

TEST_F (ModelLoading, HostileModelFilesAreRefusedWithoutHarm)
{
    const auto valid = texturedTriangleDocument ("t.png");

    std::string garbage;
    // A fixed seed makes the garbage the same on every run.
    juce::Random random (460);

    for (int i = 0; i < 4096; ++i)
        garbage += (char) random.nextInt (256);

    std::string deep = "<?xml version=\"1.0\"?><COLLADA version=\"1.4.1\"><library_visual_scenes><visual_scene id=\"s\">";

    for (int i = 0; i < 10000; ++i)
        deep += "<node>";

    for (int i = 0; i < 10000; ++i)
        deep += "</node>";

    deep += "</visual_scene></library_visual_scenes></COLLADA>";

    // Turns the declared 9 vertex values into 4000000000 in a file that holds nine.
    const auto absurd = colladaDocument (juce::String (colladaGeometry ("g", oneTriangle, colladaTriangles (1))).replace ("count=\"9\"", "count=\"4000000000\"").toStdString(),
                                         colladaNode ("n", "g"));
    // The same file with a negative count.
    const auto negative = juce::String (absurd).replace ("4000000000", "-3").toStdString();

    const struct
    {
        const char* name;
        std::string content;
    } cases[] {
        { "truncated", valid.substr (0, valid.size() / 2) },
        { "garbage", garbage },
        { "nested 10000 deep", deep },
        { "absurd vertex count", absurd },
        { "negative vertex count", negative },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.write ("hostile.dae", c.content);

        // Through the import helper, as any file of unknown origin goes: its
        // checks refuse the file, or assimp does, in the child's own words.
        const auto outcome = OpenGL::ModelImportProcess::run (folder.getPath ("hostile.dae"));
        // completed shows that the helper process finished and reported back, whatever the file
        // did to it.
        ASSERT_TRUE (outcome.completed) << outcome.failure;
        EXPECT_TRUE (outcome.result.data.meshes.empty());
        // One output entry holding one importer error line, whichever side refused the file.
        ASSERT_EQ (outcome.result.output.size(), 1u);
        EXPECT_EQ (countLinesStartingWith (outcome.result.output[0], "ERROR::ASSIMP:: "), 1) << outcome.result.output[0];
    }
}

TEST_F (ModelLoading, HostileTexturesAreRefusedWithoutHarm)
{
    // outside.png lies above the models folder, where ../outside.png leads.
    writePng (folder.getFile ("outside.png"), 2, 2, juce::Colours::red);
    // The tall image is above maxImageSide.
    writePng (folder.getFile ("models/tall.png"), 1, 100000, juce::Colours::red);
    folder.write ("models/text.png", "This is not an image at all, only a file named like one.");

    juce::MemoryOutputStream jpeg;
    juce::Image picture (juce::Image::RGB, 8, 8, true);
    juce::JPEGImageFormat().writeImageToStream (picture, jpeg);
    // JPEG bytes under a .png name.
    folder.write ("models/photo.png", std::string ((const char*) jpeg.getData(), jpeg.getDataSize()));

    writePng (folder.getFile ("models/whole.png"), 16, 16, juce::Colours::green);
    juce::MemoryBlock bytes;
    folder.getFile ("models/whole.png").loadFileAsData (bytes);
    // The first 40 bytes of a sound PNG: a readable header, cut off inside the image data.
    folder.write ("models/cut.png", std::string ((const char*) bytes.getData(), 40));

    for (const auto* path : { "../outside.png", "tall.png", "text.png", "photo.png", "cut.png" })
    {
        SCOPED_TRACE (path);
        folder.write ("models/part.dae", texturedTriangleDocument (path));

        std::unique_ptr<OpenGL::Model> model;
        const auto output = loadModelCapturingOutput (folder.getPath ("models/part.dae"), model);

        // Each refused texture prints the path as written in the document.
        EXPECT_EQ (output, "Texture failed to load at path: " + std::string (path) + "\n");
        ASSERT_EQ (model->getMeshes().size(), 1u);
        // The mesh keeps its texture record even though the image was refused.
        EXPECT_EQ (model->getMeshes()[0].textures.size(), 1u);
    }

    // The same document with a sound image inside the folder loads it.
    folder.write ("models/part.dae", texturedTriangleDocument ("whole.png"));
    std::unique_ptr<OpenGL::Model> model;
    // The same document with a sound image inside the folder prints nothing: the refusals come
    // from the textures, not from the document.
    EXPECT_EQ (loadModelCapturingOutput (folder.getPath ("models/part.dae"), model), "");
}
