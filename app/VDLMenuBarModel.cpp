/*
 * Supplies the two top-level menus and builds each one on demand from command IDs of the held
 * command manager, which runs the chosen commands; watching that manager lets the menu bar refresh
 * when its commands change.
 */
#include "app/VDLMenuBarModel.h"

#include "app/CommandIDs.h"

VDLMenuBarModel::VDLMenuBarModel()
    : menuNames ("File", "Help")
{
}

VDLMenuBarModel::~VDLMenuBarModel()
{
    setApplicationCommandManagerToWatch (nullptr);
    commandManager.reset();
}

void VDLMenuBarModel::setCommandManager (std::shared_ptr<juce::ApplicationCommandManager> newManager)
{
    // Watching moves over before the old reference goes, so the model never
    // listens to a manager it no longer keeps alive.
    setApplicationCommandManagerToWatch (newManager.get());
    commandManager = std::move (newManager);
}

juce::StringArray VDLMenuBarModel::getMenuBarNames()
{
    return menuNames;
}

juce::PopupMenu VDLMenuBarModel::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;

    // With no manager set yet, every menu comes out empty.
    if (commandManager == nullptr)
        return menu;

    auto* commands = commandManager.get();

    // Index 0 is File and 1 is Help, in the order of menuNames; any other index gives an empty
    // menu.
    if (topLevelMenuIndex == 0)
    {
        menu.addCommandItem (commands, CommandIDs::fileSaveProject);
        menu.addCommandItem (commands, CommandIDs::fileLoadProject);
        menu.addSeparator();
        menu.addCommandItem (commands, juce::StandardApplicationCommandIDs::quit);
    }
    else if (topLevelMenuIndex == 1)
    {
        menu.addCommandItem (commands, CommandIDs::helpAbout);
    }

    return menu;
}

void VDLMenuBarModel::menuItemSelected (int, int)
{
}
