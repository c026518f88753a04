/*
 * Keeps one parsed model per type in a fixed array of slots guarded by one mutex. The constructor
 * starts a thread that walks parseOrder through parseAll, while getModel may claim the same types
 * on its caller's thread. parseIfWaiting alone moves a slot from waiting to parsing to parsed, so
 * each type is parsed once by whichever thread gets there first. The condition variable wakes
 * threads waiting on a slot that another thread is parsing.
 */
#include "opengl/partmodels/ModelRepository.h"

#include "opengl/partmodels/ModelManifest.h"

namespace OpenGL
{

namespace
{
// The order in which the views' renderers first ask for them: array frame,
// crossbar, each with its distant one, ground-stack frame, module, rear link
// and pin, each with its distant one.
constexpr unsigned int parseOrder[] { 2, 9, 5, 10, 6, 1, 3, 8, 4, 7 };
} // namespace

ModelRepository::ModelRepository()
    : ModelRepository (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("Models"))
{
}

ModelRepository::ModelRepository (const juce::File& folder)
    : modelsFolder (folder)
{
    parser = std::thread ([this]
                          { parseAll(); });
}

ModelRepository::~ModelRepository()
{
    // stopping is read only between types in parseAll, so join still waits for a parse already
    // under way.
    stopping = true;
    parser.join();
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
        case 7:
            return "Q-Pin Distant.dae";
        case 8:
            return "Rear Link Distant.dae";
        case 9:
            return "KT460V Array Frame Assy Distant.dae";
        case 10:
            return "Beam with Pins Distant.dae";
        default:
            return {};
    }
}

std::shared_ptr<Model> ModelRepository::getModel (unsigned int type)
{
    // Checked before indexing: types 1 to 10 live at indices 0 to 9, and type 0 would index before
    // the array.
    if (type < 1 || type > numberOfTypes)
        return {};

    std::shared_ptr<Model> model;

    {
        std::unique_lock<std::mutex> held (lock);
        parseIfWaiting (type, held);

        auto& slot = slots[type - 1];
        // If this thread just parsed the type, the predicate holds at once; otherwise it sleeps
        // until the parsing thread notifies.
        slotParsed.wait (held, [&slot]
                         { return slot.state == State::parsed; });
        model = slot.model;
    }

    // Uploaded after the lock is released, so other threads fetching their models are not held up
    // by it.
    model->createGLObjects();
    return model;
}

void ModelRepository::releaseGLObjects()
{
    std::array<std::shared_ptr<Model>, numberOfTypes> parsed;

    {
        // The pointers are copied under the lock and released after it, so deleting GL objects
        // never holds up the parser.
        const std::lock_guard<std::mutex> held (lock);

        for (size_t i = 0; i < slots.size(); ++i)
            parsed[i] = slots[i].model;
    }

    for (auto& model : parsed)
        if (model != nullptr)
            model->releaseGLObjects();
}

void ModelRepository::parseAll()
{
    for (const auto type : parseOrder)
    {
        if (stopping)
            return;

        std::unique_lock<std::mutex> held (lock);
        parseIfWaiting (type, held);
    }
}

void ModelRepository::parseIfWaiting (unsigned int type, std::unique_lock<std::mutex>& held)
{
    auto& slot = slots[type - 1];

    if (slot.state != State::waiting)
        return;

    slot.state = State::parsing;
    // The slot is already marked parsing, so the lock can be dropped for the slow import. Other
    // threads may claim other types meanwhile, and one asking for this type waits on slotParsed.
    held.unlock();

    auto model = parse (type);

    held.lock();
    slot.model = std::move (model);
    slot.state = State::parsed;
    slotParsed.notify_all();
}

std::shared_ptr<Model> ModelRepository::parse (unsigned int type) const
{
    const auto folder = modelsFolder.getFullPathName().toStdString();
    const auto path = modelsFolder.getChildFile (getFileName (type)).getFullPathName().toStdString();

    const ModelImport::FileReader readChecked = [folder] (const std::string& file, std::string& bytes, std::string& refusal)
    {
        return ModelManifest::readChecked (folder, file, bytes, refusal);
    };

    ModelImport::Result result;

    // Any exception leaves an empty result with one assimp-style error line. The part still gets a
    // Model built from default ModelData, so getModel never returns null for a type in range.
    try
    {
        result = ModelImport::importModel (path, readChecked);
    }
    catch (...)
    {
        // Only files the program was built with get here; should one still
        // fail this way, the part is simply not drawn.
        result = {};
        result.output.push_back ("ERROR::ASSIMP:: " + path + " could not be imported");
    }

    printImportOutput (result.output);

    for (const auto& refusal : result.refusals)
        juce::Logger::writeToLog ("Model file not loaded: " + juce::String (refusal));

    return std::make_shared<Model> (std::move (result.data));
}

} // namespace OpenGL
