#pragma once

#include "opengl/partmodels/Model.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace OpenGL
{

/** The one cache of the part models, by model type: 1 module, 2 array frame,
    3 rear link, 4 quick-release pin, 5 beam with pins, 6 ground-stack frame;
    and the parts with fewer faces that the views draw where they are only a
    few pixels across: 7 quick-release pin, 8 rear link, 9 array frame, 10
    beam with pins.

    Creating the repository starts reading and parsing the files on a
    thread of its own, so that by the time the views' context exists the
    models are ready to upload. Each file is checked against the manifest of
    the models the program was built with before any byte of it (or of an
    image it names) reaches a decoder: a file that is missing, or of another
    size or digest, is not imported, the log says which and why once, and
    that part stays undrawn. Every model is parsed once and kept for the
    repository's life; its OpenGL objects are made in each context that asks
    for it and released when that context closes.
*/
class ModelRepository
{
public:
    /** Models from the folder "Models" beside the running executable. */
    ModelRepository();

    /** Models from the given folder. */
    explicit ModelRepository (const juce::File& folder);

    /** Waits for the file being parsed, if any, and lets the others be. */
    ~ModelRepository();

    /** The model of the type, once it is parsed: a type still waiting is
        parsed on the calling thread, one being parsed is waited for. On a
        thread with a current OpenGL context the model is uploaded there.
        Empty for a type outside 1 to 10. Safe from any thread.
    */
    std::shared_ptr<Model> getModel (unsigned int type);

    /** Deletes the OpenGL objects that the models have in the current
        context; call it from the context's closing hook.
    */
    void releaseGLObjects();

    const juce::File& getModelsFolder() const noexcept { return modelsFolder; }

    /** The file name of a model type in the models folder; empty for an
        unknown type.
    */
    static juce::String getFileName (unsigned int type);

    static constexpr unsigned int numberOfTypes = 10;

private:
    enum class State
    {
        waiting,
        parsing,
        parsed
    };

    struct Slot
    {
        State state = State::waiting;
        std::shared_ptr<Model> model;
    };

    void parseAll();
    std::shared_ptr<Model> parse (unsigned int type) const;

    /** Claims a waiting type for the calling thread and parses it. */
    void parseIfWaiting (unsigned int type, std::unique_lock<std::mutex>& held);

    const juce::File modelsFolder;

    std::mutex lock;
    std::condition_variable slotParsed;
    std::array<Slot, numberOfTypes> slots;
    std::atomic<bool> stopping { false };
    std::thread parser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModelRepository)
};

} // namespace OpenGL
