#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The main window's menus, "File" and "Help", built from command
    identifiers: every item is a command of the command manager, shown by its
    short name and enabled while some target offers it. */
class VDLMenuBarModel final : public juce::MenuBarModel
{
public:
    VDLMenuBarModel();
    ~VDLMenuBarModel() override;

    /** Watches the manager while it holds it; an empty pointer stops that. */
    void setCommandManager (std::shared_ptr<juce::ApplicationCommandManager> newManager);

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;

    /** The command manager performs the chosen command itself. */
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

private:
    juce::StringArray menuNames;
    std::shared_ptr<juce::ApplicationCommandManager> commandManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VDLMenuBarModel)
};
