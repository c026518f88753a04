#pragma once

#include "opengl/partmodels/ModelImport.h"
#include "tools/model-viewer/ModelWire.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace OpenGL
{

/** Imports a model file of unknown origin in a short-lived child process.

    The child is the project's helper vdl_model_import, which runs the same
    checks, the assimp import and the image decoding under limits on its
    address space and CPU time, and writes the result to a pipe in the form
    of ModelWire. This process only reads that reply, with bounds checks, so
    neither third-party decoder ever runs here for such a file; a child that
    aborts, crashes, overruns a limit or takes too long costs nothing but the
    file.
*/
namespace ModelImportProcess
{
struct Limits
{
    std::uint64_t addressSpaceBytes = ModelWire::helperMemoryMegabytes * 1024 * 1024;
    unsigned int cpuSeconds = 10;
    unsigned int wallClockMilliseconds = 20000;
};

struct Outcome
{
    /** True when the child ran to its end and its reply was whole; the
        result's output then tells whether the model itself imported.
    */
    bool completed = false;

    ModelImport::Result result;

    /** Why the child gave no result, when it did not complete. */
    std::string failure;
};

/** The helper beside the running executable. */
std::string getDefaultHelperPath();

/** Runs the helper on the file and waits for it, at most the wall-clock
    limit; setting cancel ends the child at once. Call from any thread but
    the message thread, which it would block.
*/
Outcome run (const std::string& modelPath,
             const Limits& limits = {},
             const std::string& helperPath = getDefaultHelperPath(),
             const std::atomic<bool>* cancel = nullptr);
} // namespace ModelImportProcess

} // namespace OpenGL
