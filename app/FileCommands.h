#pragma once

#include "app/CommandGroup.h"

#include <memory>

class IPersistenceManager;

/** "Save Project..." and "Load Project...": the whole document, saved to or
    loaded from a ".vdl" file that the user picks in a modal file dialog
    opened in the data folder. */
class FileCommands final : public CommandGroup
{
public:
    explicit FileCommands (ICommandController* controller);
    ~FileCommands() override;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info) override;

    void setPersistenceManager (std::shared_ptr<IPersistenceManager> manager);

    /** Returns once the dialog has closed; a cancelled dialog does nothing.
        A save that fails is told in an alert that names the file and the
        reason. */
    void saveProject();
    void loadProject();

    /** The alert's title and text for a save that failed. */
    static constexpr const char* saveFailureTitle = "Project Not Saved";
    static juce::String describeSaveFailure (const juce::File& file, const juce::String& reason);

private:
    std::shared_ptr<IPersistenceManager> persistenceManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileCommands)
};
