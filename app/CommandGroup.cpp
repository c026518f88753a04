/*
 * Links a group into the chain by asking its controller for the next group; without a controller
 * the chain ends here.
 */
#include "app/CommandGroup.h"

#include "app/ICommandController.h"

CommandGroup::CommandGroup (ICommandController* c)
    : controller (c)
{
}

CommandGroup::~CommandGroup() = default;

juce::ApplicationCommandTarget* CommandGroup::getNextCommandTarget()
{
    return controller != nullptr ? controller->getNextCommandGroup (this) : nullptr;
}
