#pragma once

#include "app/ICommandController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class FileCommands;
class HelpCommands;

/** Owns the command manager and the command groups, registers their commands
    and the framework's quit command, and chains the groups as targets: file
    commands first, then help commands. A command that neither takes goes on
    to the application object. */
class CommandController final : public ICommandController
{
public:
    CommandController();
    ~CommandController() override;

    void setMenuBarModel (std::shared_ptr<VDLMenuBarModel> model) override;
    CommandGroup* getNextCommandGroup (CommandGroup* group) override;
    void setPersistenceManager (std::shared_ptr<IPersistenceManager> manager) override;

    /** For the tests and for the keyboard: the manager that the menus use. */
    juce::ApplicationCommandManager& getCommandManager() noexcept { return *commandManager; }

private:
    std::shared_ptr<juce::ApplicationCommandManager> commandManager;
    std::shared_ptr<VDLMenuBarModel> menuBarModel;
    std::unique_ptr<HelpCommands> helpCommands;
    std::unique_ptr<FileCommands> fileCommands;
    juce::Array<CommandGroup*> commandGroups;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandController)
};
