/*
 * Builds the application's command set: it makes the command manager, creates the file and help
 * groups with itself as their controller, registers each command the groups list plus the
 * framework's quit command, and makes the first group the manager's first target. Each group finds
 * its successor through getNextCommandGroup, so the array order is the chain order. The destructor
 * takes the manager's and the menu model's links away before the objects they point at go.
 */
#include "app/CommandController.h"

#include "app/CommandGroup.h"
#include "app/FileCommands.h"
#include "app/HelpCommands.h"
#include "app/VDLMenuBarModel.h"

#include "persistence/IPersistenceManager.h"

CommandController::CommandController()
    : commandManager (std::make_shared<juce::ApplicationCommandManager>())
{
    helpCommands = std::make_unique<HelpCommands> (this);
    fileCommands = std::make_unique<FileCommands> (this);

    // The order of the target chain.
    commandGroups.add (fileCommands.get());
    commandGroups.add (helpCommands.get());

    for (auto* group : commandGroups)
    {
        juce::Array<juce::CommandID> ids;
        group->getAllCommands (ids);

        for (auto id : ids)
        {
            juce::ApplicationCommandInfo info (id);
            group->getCommandInfo (id, info);
            commandManager->registerCommand (info);
        }

        // Only the first group is given to the manager; the rest are reached through each group's
        // getNextCommandTarget.
        if (group == commandGroups.getFirst())
            commandManager->setFirstCommandTarget (group);
    }

    // Performed by the application object, the end of every target chain.
    juce::ApplicationCommandInfo quit (juce::StandardApplicationCommandIDs::quit);
    quit.setInfo ("Quit", "Quit", "Quit", juce::ApplicationCommandInfo::dontTriggerVisualFeedback);
    commandManager->registerCommand (quit);
}

CommandController::~CommandController()
{
    // Cleared first so the manager keeps no pointer to a group about to be destroyed.
    commandManager->setFirstCommandTarget (nullptr);
    setMenuBarModel (nullptr);

    commandGroups.clear();
    fileCommands.reset();
    helpCommands.reset();
    menuBarModel.reset();
    commandManager.reset();
}

void CommandController::setMenuBarModel (std::shared_ptr<VDLMenuBarModel> model)
{
    if (menuBarModel != nullptr)
        menuBarModel->setCommandManager (nullptr);

    menuBarModel = std::move (model);

    if (menuBarModel != nullptr)
        menuBarModel->setCommandManager (commandManager);
}

CommandGroup* CommandController::getNextCommandGroup (CommandGroup* group)
{
    const auto index = commandGroups.indexOf (group);

    if (index < 0)
        return nullptr;

    // With two groups, file commands at index 0 give help commands; help commands at 1 ask for
    // index 2, which juce::Array returns as null, ending the group chain.
    return commandGroups[index + 1];
}

void CommandController::setPersistenceManager (std::shared_ptr<IPersistenceManager> manager)
{
    fileCommands->setPersistenceManager (std::move (manager));
}
