#include "FileCommands.h"

#include "CommandIDs.h"
#include "ProjectFileDialog.h"

#include <IPersistenceManager.h>

FileCommands::FileCommands (ICommandController* owner)
    : CommandGroup (owner)
{
}

FileCommands::~FileCommands() = default;

void FileCommands::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (CommandIDs::fileSaveProject);
    commands.add (CommandIDs::fileLoadProject);
}

void FileCommands::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID == CommandIDs::fileSaveProject)
        result.setInfo ("Save Project...", "Save project settings", "Configurations", commandFlags);
    else if (commandID == CommandIDs::fileLoadProject)
        result.setInfo ("Load Project...", "Load project settings", "Configurations", commandFlags);
}

bool FileCommands::perform (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    if (info.commandID == CommandIDs::fileSaveProject)
    {
        saveProject();
        return true;
    }

    if (info.commandID == CommandIDs::fileLoadProject)
    {
        loadProject();
        return true;
    }

    return false;
}

void FileCommands::setPersistenceManager (std::shared_ptr<IPersistenceManager> manager)
{
    persistenceManager = std::move (manager);
}

void FileCommands::saveProject()
{
    // Held for the dialog's whole life: the message loop runs while it is
    // open, and a quit in the meantime must not take the manager away.
    const auto manager = persistenceManager;

    if (manager == nullptr)
        return;

    if (const auto file = ProjectFileDialog::choose (ProjectFileDialog::Mode::save, "Save Project File", juce::File (manager->getDataDirectory())))
        manager->save (&*file);
}

void FileCommands::loadProject()
{
    const auto manager = persistenceManager;

    if (manager == nullptr)
        return;

    if (const auto file = ProjectFileDialog::choose (ProjectFileDialog::Mode::load, "Load Project File", juce::File (manager->getDataDirectory())))
        manager->load (&*file);
}
