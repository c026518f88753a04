/*
 * Keeps one shared model per type, loaded from a file in one folder the first time that type is
 * asked for. getModel checks the cache, then asks getFileName for the file, builds the model from
 * its full path and stores it. Every later call for that type returns the same pointer, whether or
 * not the file imported.
 */
#include "ModelRepository.h"

namespace OpenGL
{

ModelRepository::ModelRepository()
    : ModelRepository (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("Models"))
{
}

ModelRepository::ModelRepository (const juce::File& folder)
    : modelsFolder (folder)
{
}

juce::String ModelRepository::getFileName (unsigned int type)
{
    switch (type)
    {
        case 1:
            return "KT460V.dae";
        case 2:
            return "KT460V Array Frame Assy.dae";
        case 3:
            return "Rear Link.dae";
        case 4:
            return "Q-Pin.dae";
        case 5:
            return "Beam with Pins.dae";
        case 6:
            return "Ground Stack Assembly.dae";
        default:
            return {};
    }
}

std::shared_ptr<Model> ModelRepository::getModel (unsigned int type)
{
    if (const auto found = models.find (type); found != models.end())
        return found->second;

    const auto fileName = getFileName (type);

    // Unknown types are never cached.
    if (fileName.isEmpty())
        return {};

    const auto path = modelsFolder.getChildFile (fileName).getFullPathName().toStdString();
    auto model = std::make_shared<Model> (path);
    models[type] = model;
    return model;
}

} // namespace OpenGL
