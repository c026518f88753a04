/*
 * Offers one command, About, which opens the About dialog.
 */
#include "app/HelpCommands.h"

#include "app/CommandIDs.h"
#include "app/ComponentAbout.h"

HelpCommands::HelpCommands (ICommandController* owner)
    : CommandGroup (owner)
{
}

HelpCommands::~HelpCommands() = default;

void HelpCommands::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (CommandIDs::helpAbout);
}

void HelpCommands::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    // Other IDs leave the info untouched.
    if (commandID == CommandIDs::helpAbout)
        result.setInfo ("About...", "Show about dialog", "About", commandFlags);
}

bool HelpCommands::perform (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    if (info.commandID == CommandIDs::helpAbout)
    {
        showAboutDialog();
        return true;
    }

    // False lets the framework offer the command to the next target in the chain.
    return false;
}

void HelpCommands::showAboutDialog()
{
    ComponentAbout::showAboutDialog();
}
