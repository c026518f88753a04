#pragma once

#include "opengl/partmodels/ModelData.h"

#include <assimp/types.h>

#include <functional>
#include <string>
#include <vector>

namespace OpenGL
{

/** Turns a model file and the images its materials name into ModelData,
    with assimp and stb_image, without any OpenGL context.

    Every byte the decoders see comes through a FileReader, which may refuse
    a file; the importer reads the model and its images from memory only.
*/
namespace ModelImport
{
/** Reads the whole file into bytes, or gives the reason it is not read.
    Called from whichever thread imports.
*/
using FileReader = std::function<bool (const std::string& path, std::string& bytes, std::string& refusal)>;

/** Reads any file up to the largest model file the checks let through. */
FileReader makePlainReader();

struct Result
{
    ModelData data;

    /** The lines the import prints on standard output, in order:
        "ERROR::ASSIMP:: " + reason when the model did not import, and
        "Texture failed to load at path: " + path for each image that did not.
    */
    std::vector<std::string> output;

    /** One line per file the reader refused, naming it and why. */
    std::vector<std::string> refusals;
};

/** What an import makes of the images beside the decoded pixels. */
enum class MipLevels
{
    make,

    /** For a result that travels elsewhere without them (ModelWire). */
    leaveOut
};

/** Imports the model with the post-processing steps triangulate, flip
    texture coordinates, calculate tangent space and generate normals.
*/
Result importModel (const std::string& path, const FileReader& read, MipLevels mipLevels = MipLevels::make);

/** Fills in the image's mip levels from its pixels (none for an empty
    image), each level a box-filtered half of the one above with the
    channels averaged each on its own, as the driver's own mipmap
    generation does; edges wrap, as the texture does when it is drawn.
*/
void makeMipLevels (Image& image);

/** The folder part of a path: up to its last '/' or '\', or the whole path
    when it has neither.
*/
std::string directoryOf (const std::string& path);
} // namespace ModelImport

/** The same matrix in GLM's column-major form: element (row, column) stays
    element (row, column).
*/
glm::mat4 toMat4 (const aiMatrix4x4& matrix);

} // namespace OpenGL
