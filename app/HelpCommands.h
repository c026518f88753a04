#pragma once

#include "app/CommandGroup.h"

/** "About...": the About dialog. */
class HelpCommands final : public CommandGroup
{
public:
    explicit HelpCommands (ICommandController* controller);
    ~HelpCommands() override;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info) override;

    /** Opens the About dialog and returns at once; it closes itself. */
    void showAboutDialog();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpCommands)
};
