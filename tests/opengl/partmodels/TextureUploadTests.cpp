// A model's textures: their mip levels are made where the image is decoded
// and uploaded level by level, and a texture so uploaded holds and draws what
// the driver's own mipmap generation gave it.
#include "tests/support/ModelTestSupport.h"

#include "opengl/LightingShader.h"
#include "opengl/partmodels/ModelImport.h"
#include "opengl/partmodels/ModelRepository.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdlib>

using namespace ModelTesting;

namespace
{
using Pixels = std::vector<unsigned char>;

/** The shipped module's grille, as the repository's import decodes it. */
OpenGL::ModelData shippedModule()
{
    const auto path = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory()
                          .getChildFile ("Models")
                          .getChildFile (OpenGL::ModelRepository::getFileName (1))
                          .getFullPathName()
                          .toStdString();

    return OpenGL::ModelImport::importModel (path, OpenGL::ModelImport::makePlainReader()).data;
}

/** Stripes one pixel wide in red and green, a ramp in blue and an alpha
    that varies from pixel to pixel: every level below the first differs from
    it, and a filter that weighed the colours by alpha would show.
*/
OpenGL::Image stripes (int width, int height, int channels)
{
    OpenGL::Image image;
    image.width = width;
    image.height = height;
    image.channels = channels;

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const unsigned char values[] { (unsigned char) (x % 2 * 255), (unsigned char) (y % 2 * 255), (unsigned char) (x * 255 / width), (unsigned char) ((x + y) % 3 * 127) };
            image.pixels.insert (image.pixels.end(), values, values + channels);
        }
    }

    return image;
}

/** The level below, each pixel the rounded mean of the four above it. */
Pixels halve (const Pixels& above, int width, int height, int channels)
{
    Pixels below;

    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x)
            for (int c = 0; c < channels; ++c)
            {
                const auto at = [&] (int px, int py)
                { return (int) above[(size_t) ((py * width + px) * channels + c)]; };
                below.push_back ((unsigned char) ((at (2 * x, 2 * y) + at (2 * x + 1, 2 * y) + at (2 * x, 2 * y + 1) + at (2 * x + 1, 2 * y + 1) + 2) / 4));
            }

    return below;
}

int largestDifference (const Pixels& a, const Pixels& b)
{
    if (a.size() != b.size())
        return 256;

    auto largest = 0;

    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max (largest, std::abs ((int) a[i] - (int) b[i]));

    return largest;
}

/** A unit square in the z = 0 plane facing +z, textured corner to corner
    with the image.
*/
OpenGL::ModelData texturedSquare (OpenGL::Image image)
{
    OpenGL::Mesh mesh;

    for (const auto& corner : { glm::vec2 (0, 0), glm::vec2 (1, 0), glm::vec2 (1, 1), glm::vec2 (0, 1) })
    {
        OpenGL::Vertex v {};
        v.position = { corner, 0.0f };
        v.normal = { 0.0f, 0.0f, 1.0f };
        v.texCoords = corner;
        mesh.vertices.push_back (v);
    }

    mesh.indices = { 0, 1, 2, 0, 2, 3 };
    mesh.textures = { { "texture_diffuse", "image.png", 0 } };

    OpenGL::ModelData data;
    data.loadedTextures = mesh.textures;
    data.images.push_back (std::move (image));
    data.meshes.push_back (std::move (mesh));
    return data;
}

GLenum formatOf (int channels)
{
    using namespace juce::gl;
    const GLenum formats[] { GL_RED, GL_RG, GL_RGB, GL_RGBA };
    return formats[juce::jlimit (1, 4, channels) - 1];
}

/** The texture's level as the context holds it, in the image's format. */
Pixels readLevel (GLuint texture, int level, int channels, int& width, int& height)
{
    using namespace juce::gl;

    glBindTexture (GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv (GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv (GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);

    Pixels pixels ((size_t) std::max (width, 0) * (size_t) std::max (height, 0) * (size_t) channels);
    glPixelStorei (GL_PACK_ALIGNMENT, 1);

    if (! pixels.empty())
        glGetTexImage (GL_TEXTURE_2D, level, formatOf (channels), GL_UNSIGNED_BYTE, pixels.data());

    return pixels;
}

/** Replaces the texture's contents by the image alone and the driver's
    mipmap of it, as textures were uploaded before their levels were made on
    the CPU.
*/
void uploadWithDriverMipmap (GLuint texture, const OpenGL::Image& image)
{
    using namespace juce::gl;

    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    glBindTexture (GL_TEXTURE_2D, texture);
    glTexImage2D (GL_TEXTURE_2D, 0, (GLint) formatOf (image.channels), image.width, image.height, 0, formatOf (image.channels), GL_UNSIGNED_BYTE, image.pixels.data());
    glGenerateMipmap (GL_TEXTURE_2D);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
}

/** Draws the model as squares of the given sides in pixels, side by side
    along the bottom of a frame buffer of its own, lit so that each fragment
    shows the texture's colour as sampled, and reads it back (RGBA).
*/
Pixels drawSquares (const OpenGL::Model& model, const std::vector<float>& sides, int width, int height)
{
    using namespace juce::gl;

    GLuint frameBuffer = 0, colour = 0, depth = 0;
    glGenFramebuffers (1, &frameBuffer);
    glGenRenderbuffers (1, &colour);
    glGenRenderbuffers (1, &depth);
    glBindRenderbuffer (GL_RENDERBUFFER, colour);
    glRenderbufferStorage (GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer (GL_RENDERBUFFER, depth);
    glRenderbufferStorage (GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer (GL_RENDERBUFFER, 0);

    GLint previous = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer (GL_FRAMEBUFFER, frameBuffer);
    glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

    Pixels pixels;

    if (glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        const auto scissor = glIsEnabled (GL_SCISSOR_TEST) != GL_FALSE;
        glDisable (GL_SCISSOR_TEST);
        glViewport (0, 0, width, height);
        glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
        glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        OpenGL::LightingShader shader (*juce::OpenGLContext::getCurrentContext());
        shader.use();
        shader.setProjection (glm::ortho (0.0f, (float) width, 0.0f, (float) height, -1.0f, 1.0f));
        shader.setView (glm::mat4 (1.0f));
        shader.setViewPosition ({ 0.0f, 0.0f, 1.0e6f });
        shader.setLightPosition ({ 0.0f, 0.0f, 1.0e6f });
        shader.setLightAmbient (glm::vec3 (0.0f));
        shader.setLightDiffuse (glm::vec3 (1.0f));
        shader.setLightSpecular (glm::vec3 (0.0f));

        auto x = 0.0f;

        for (const auto side : sides)
        {
            shader.setModelMatrix (glm::scale (glm::translate (glm::mat4 (1.0f), { x, 0.0f, 0.0f }), { side, side, 1.0f }));
            model.draw (shader);
            x += std::ceil (side) + 2.0f;
        }

        pixels.resize ((size_t) width * (size_t) height * 4);
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glUseProgram (0);

        if (scissor)
            glEnable (GL_SCISSOR_TEST);
    }

    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
    glDeleteFramebuffers (1, &frameBuffer);
    glDeleteRenderbuffers (1, &colour);
    glDeleteRenderbuffers (1, &depth);
    return pixels;
}

struct Fixture
{
    const char* name;
    OpenGL::Image image;
};

std::vector<Fixture> fixtures()
{
    auto module = shippedModule();
    return { { "the shipped grille", module.images.empty() ? OpenGL::Image() : module.images[0] },
             { "64 by 16 stripes, RGBA", stripes (64, 16, 4) },
             { "6 by 5 stripes, RGB", stripes (6, 5, 3) },
             { "1 by 1 grey", stripes (1, 1, 1) } };
}

class TextureUpload : public ContextTest
{
};
} // namespace

TEST (MipLevels, HalveEachSideDownToOnePixelAveragingEachChannel)
{
    for (auto& fixture : fixtures())
    {
        SCOPED_TRACE (fixture.name);
        auto image = fixture.image;
        ASSERT_FALSE (image.isEmpty());

        // Made again from the pixels alone; the grille comes with the
        // levels that its import made.
        const auto imported = image.mipLevels;
        image.mipLevels.clear();
        OpenGL::ModelImport::makeMipLevels (image);
        ASSERT_TRUE (image.hasWholeMipmap());

        if (! imported.empty())
        {
            EXPECT_EQ (image.mipLevels, imported) << "the import makes the same levels";
        }

        auto expectedLevels = 1;

        for (auto side = std::max (image.width, image.height); side > 1; side /= 2)
            ++expectedLevels;

        ASSERT_EQ ((int) image.mipLevels.size() + 1, expectedLevels);

        auto width = image.width, height = image.height;
        const auto* above = &image.pixels;

        for (const auto& level : image.mipLevels)
        {
            const auto evenHalving = width % 2 == 0 && height % 2 == 0;
            width = std::max (1, width / 2);
            height = std::max (1, height / 2);
            ASSERT_EQ (level.size(), (size_t) (width * height * image.channels));

            if (evenHalving)
            {
                EXPECT_LE (largestDifference (level, halve (*above, width * 2, height * 2, image.channels)), 1) << width << " by " << height;
            }

            above = &level;
        }
    }

    OpenGL::Image nothing;
    OpenGL::ModelImport::makeMipLevels (nothing);
    EXPECT_TRUE (nothing.mipLevels.empty());
    EXPECT_FALSE (nothing.hasWholeMipmap());
}

TEST_F (TextureUpload, HoldsEveryLevelAsTheDriverWouldHaveMadeIt)
{
    for (auto& fixture : fixtures())
    {
        SCOPED_TRACE (fixture.name);
        const auto& image = fixture.image;
        const OpenGL::Model model (texturedSquare (image));
        ASSERT_TRUE (model.getImages().at (0).hasWholeMipmap());

        onRenderThread ([&]
                        {
                            using namespace juce::gl;
                            model.createGLObjects();
                            const auto* objects = model.getGLObjects();
                            ASSERT_NE (objects, nullptr);
                            ASSERT_EQ (objects->textures.size(), 1u);
                            const auto texture = objects->textures[0];

                            glBindTexture (GL_TEXTURE_2D, texture);
                            GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
                            glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
                            glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
                            glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
                            glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
                            EXPECT_EQ (minFilter, (GLint) GL_LINEAR_MIPMAP_LINEAR);
                            EXPECT_EQ (magFilter, (GLint) GL_LINEAR);
                            EXPECT_EQ (wrapS, (GLint) GL_REPEAT);
                            EXPECT_EQ (wrapT, (GLint) GL_REPEAT);

                            GLuint reference = 0;
                            glGenTextures (1, &reference);
                            uploadWithDriverMipmap (reference, image);

                            const auto& levels = model.getImages()[0].mipLevels;

                            for (int level = 0; level <= (int) levels.size(); ++level)
                            {
                                SCOPED_TRACE ("level " + std::to_string (level));
                                auto width = 0, height = 0, referenceWidth = 0, referenceHeight = 0;
                                const auto held = readLevel (texture, level, image.channels, width, height);
                                const auto made = readLevel (reference, level, image.channels, referenceWidth, referenceHeight);

                                EXPECT_EQ (width, OpenGL::Image::levelSide (image.width, level));
                                EXPECT_EQ (height, OpenGL::Image::levelSide (image.height, level));
                                EXPECT_EQ (held, level == 0 ? image.pixels : levels[(size_t) level - 1]);

                                // The driver halves an odd side by sampling, not by averaging.
                                EXPECT_EQ (referenceWidth, width);
                                EXPECT_EQ (referenceHeight, height);

                                // Each level is rounded from the one above, by the driver as
                                // here: the roundings may part by one in each of the first steps.
                                if (level > 0 && OpenGL::Image::levelSide (image.width, level - 1) % 2 == 0 && OpenGL::Image::levelSide (image.height, level - 1) % 2 == 0)
                                {
                                    EXPECT_LE (largestDifference (held, made), 2);
                                }
                            }

                            // Nothing past the last level: the texture is complete.
                            auto width = -1;
                            glBindTexture (GL_TEXTURE_2D, texture);
                            glGetTexLevelParameteriv (GL_TEXTURE_2D, (GLint) levels.size() + 1, GL_TEXTURE_WIDTH, &width);
                            EXPECT_EQ (width, 0);

                            glDeleteTextures (1, &reference);
                            glBindTexture (GL_TEXTURE_2D, 0);
                            EXPECT_EQ (glGetError(), (GLenum) GL_NO_ERROR); });
    }
}

TEST_F (TextureUpload, DrawsAtEverySizeAsWithTheDriversMipmap)
{
    // From larger than the image to a few pixels, whole levels and sizes
    // between them (the filter blends two levels there).
    const std::vector<float> sides { 300.0f, 256.0f, 181.0f, 128.0f, 90.0f, 64.0f, 45.0f, 32.0f, 16.0f, 11.0f, 8.0f, 4.0f, 2.0f };
    constexpr int width = 1200, height = 304;

    for (auto& fixture : fixtures())
    {
        // The driver halves an odd side by sampling, not by averaging: only
        // images whose sides halve evenly all the way down look the same.
        const auto& image = fixture.image;

        if ((image.width & (image.width - 1)) != 0 || (image.height & (image.height - 1)) != 0)
            continue;

        SCOPED_TRACE (fixture.name);
        const OpenGL::Model model (texturedSquare (image));
        Pixels ours, drivers;

        onRenderThread ([&]
                        {
                            ours = drawSquares (model, sides, width, height);

                            const auto* objects = model.getGLObjects();
                            ASSERT_NE (objects, nullptr);
                            uploadWithDriverMipmap (objects->textures.at (0), image);
                            juce::gl::glTexParameteri (juce::gl::GL_TEXTURE_2D, juce::gl::GL_TEXTURE_MIN_FILTER, juce::gl::GL_LINEAR_MIPMAP_LINEAR);
                            drivers = drawSquares (model, sides, width, height); });

        ASSERT_EQ (ours.size(), (size_t) width * height * 4);
        ASSERT_EQ (drivers.size(), ours.size());

        EXPECT_LE (largestDifference (ours, drivers), 2);

        // Not black where the squares are: they were drawn.
        const auto litPixels = std::count_if (ours.begin(), ours.end(), [] (unsigned char v)
                                              { return v > 8; });
        EXPECT_GT (litPixels, 10000);
    }

    // The stripes at a quarter of their size blend into grey: the levels
    // below the first are what the filter reads there.
    const OpenGL::Model striped (texturedSquare (stripes (64, 16, 4)));
    Pixels quarter;
    onRenderThread ([&]
                    { quarter = drawSquares (striped, { 16.0f }, 32, 32); });

    ASSERT_EQ (quarter.size(), (size_t) 32 * 32 * 4);

    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_NEAR (quarter[(size_t) ((y * 32 + x) * 4 + channel)], 128, 8) << x << ", " << y;
}
