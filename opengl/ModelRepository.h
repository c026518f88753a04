#pragma once

#include "Model.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <unordered_map>

namespace OpenGL
{

/** The one cache of the part models, by model type: 1 module, 2 array frame,
    3 rear link, 4 quick-release pin, 5 beam with pins, 6 ground-stack frame.

    Each file is imported once, on first demand, on the calling thread, which
    must be the render thread with the context current. A file that did not
    import stays cached as an empty model. Calls must not overlap; the array
    views call it only from their context-created hooks on one render thread.
*/
class ModelRepository
{
public:
    /** Models from the folder "Models" beside the running executable. */
    ModelRepository();

    /** Models from the given folder. */
    explicit ModelRepository (const juce::File& folder);

    /** The model of the type, loaded on first demand; empty for a type
        outside 1 to 6.
    */
    std::shared_ptr<Model> getModel (unsigned int type);

    const juce::File& getModelsFolder() const noexcept { return modelsFolder; }

    /** The file name of a model type in the models folder; empty for an
        unknown type.
    */
    static juce::String getFileName (unsigned int type);

private:
    std::unordered_map<unsigned int, std::shared_ptr<Model>> models;
    juce::File modelsFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModelRepository)
};

} // namespace OpenGL
