#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ICommandController;

/** A group of commands that is one link of the controller's target chain. */
class CommandGroup : public juce::ApplicationCommandTarget
{
public:
    /** The controller owns the group and outlives it. */
    explicit CommandGroup (ICommandController* controller);
    ~CommandGroup() override;

    /** The next group of the controller's chain; after the last one the
        framework offers the command to the application object. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;

protected:
    /** Every command of the groups is shown in the menus only. */
    static constexpr int commandFlags = juce::ApplicationCommandInfo::dontTriggerVisualFeedback;

private:
    ICommandController* controller;

    JUCE_DECLARE_NON_COPYABLE (CommandGroup)
};
