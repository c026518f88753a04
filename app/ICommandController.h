#pragma once

#include <memory>

class CommandGroup;
class IPersistenceManager;
class VDLMenuBarModel;

/** What the command groups and the application see of the command
    controller: it owns the command manager and the groups and chains the
    groups as command targets. */
class ICommandController
{
public:
    virtual ~ICommandController() = default;

    /** Detaches the previous model from the command manager, then gives the
        new one (if any) the controller's command manager to watch. */
    virtual void setMenuBarModel (std::shared_ptr<VDLMenuBarModel> model) = 0;

    /** The group after this one in the target chain; null for the last one
        and for a group that the controller does not hold. */
    virtual CommandGroup* getNextCommandGroup (CommandGroup* group) = 0;

    /** Handed on to the file commands, which do nothing until they have one. */
    virtual void setPersistenceManager (std::shared_ptr<IPersistenceManager> manager) = 0;
};
