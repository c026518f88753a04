#include "app/FileCommands.h"

#include "app/CommandIDs.h"
#include "app/ProjectFileDialog.h"

#include "persistence/IPersistenceManager.h"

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

    const auto file = ProjectFileDialog::choose (ProjectFileDialog::Mode::save, "Save Project File", juce::File (manager->getDataDirectory()));

    if (! file.has_value())
        return;

    // A save that failed must not pass for one that worked: the user would
    // leave believing the project is on the disk.
    if (const auto saved = manager->save (&*file); saved.failed())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                saveFailureTitle,
                                                describeSaveFailure (*file, saved.getErrorMessage()),
                                                "OK");
}

juce::String FileCommands::describeSaveFailure (const juce::File& file, const juce::String& reason)
{
    // A failed save leaves what was there: a file there now was there before.
    return "The project could not be saved as\n" + file.getFullPathName() + "\n\n" + reason.trimCharactersAtEnd (".") + ".\n\n" + (file.existsAsFile() ? "The file that was there is unchanged." : "No file was written.");
}

void FileCommands::loadProject()
{
    const auto manager = persistenceManager;

    if (manager == nullptr)
        return;

    if (const auto file = ProjectFileDialog::choose (ProjectFileDialog::Mode::load, "Load Project File", juce::File (manager->getDataDirectory())))
        manager->load (&*file);
}
