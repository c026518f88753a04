/*
 * Unit tests for the command layer and its dialogs: how the controller registers the file and help
 * command groups and quit, the chain of command targets, the menu-bar model that builds its menus
 * from the registered commands, the rules for save and load names, the zenity arguments, and the
 * fixed layouts of the about and licences components. The fixture starts the GUI framework for
 * each test, and most tests build their own CommandController, so no command manager state carries
 * from one test to the next. One shared table of typed project names drives two tests. The naming
 * test checks what each typed name becomes when saved. The listing test checks that every usable
 * saved name is listed by both load dialogs' filters.
 */
#include "app/CommandController.h"
#include "app/CommandIDs.h"
#include "app/ComponentAbout.h"
#include "app/ComponentAboutLicenses.h"
#include "app/ConcertinaHeader.h"
#include "app/FileCommands.h"
#include "app/HelpCommands.h"
#include "app/ProjectFileDialog.h"
#include "app/VDLMenuBarModel.h"
#include "persistence/IPersistenceManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <fnmatch.h>

namespace
{
// Fixture whose member starts the JUCE GUI framework, so components, the command manager and the
// desktop can be constructed. Locals in a test body are destroyed before this member, so the
// framework outlives them.
class CommandsTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI framework;
};

// One expected registration: the id and the three strings its ApplicationCommandInfo must carry.
struct CommandRow
{
    juce::CommandID id;
    const char* shortName;
    const char* description;
    const char* category;
};

TEST_F (CommandsTest, TheControllerRegistersTheCommandTableAndQuit)
{
    CommandController controller;
    auto& manager = controller.getCommandManager();

    // Expected rows in registration order: the file group's two commands, then help's, then quit.
    // The hex ids are the decimals checked below: 0x2041 is 8257, 0x2042 is 8258, 0x2000 is 8192,
    // and 0x1001 is 4097, the id the File menu shows for Quit.
    const CommandRow rows[] = {
        { 0x2041, "Save Project...", "Save project settings", "Configurations" },
        { 0x2042, "Load Project...", "Load project settings", "Configurations" },
        { 0x2000, "About...", "Show about dialog", "About" },
        { 0x1001, "Quit", "Quit", "Quit" },
    };

    // Exactly four, because a duplicate or an extra registration would shift every index that the
    // loop compares.
    ASSERT_EQ (manager.getNumCommands(), 4);

    for (int i = 0; i < 4; ++i)
    {
        const auto* info = manager.getCommandForIndex (i);
        ASSERT_NE (info, nullptr);
        EXPECT_EQ (info->commandID, rows[i].id) << "registered in the order of the groups, quit last";
        EXPECT_EQ (info->shortName, rows[i].shortName);
        EXPECT_EQ (info->description, rows[i].description);
        EXPECT_EQ (info->categoryName, rows[i].category);
        // The flags must be exactly this one bit. No command gets a default or mapped key, which
        // is why the menus below show no shortcut text.
        EXPECT_EQ (info->flags, juce::ApplicationCommandInfo::dontTriggerVisualFeedback);
        EXPECT_TRUE (info->defaultKeypresses.isEmpty());
        EXPECT_TRUE (manager.getKeyMappings()->getKeyPressesAssignedToCommand (info->commandID).isEmpty());
    }

    // Pins the named constants to the raw ids in the table, so a change to either side fails here.
    EXPECT_EQ (CommandIDs::fileSaveProject, 8257);
    EXPECT_EQ (CommandIDs::fileLoadProject, 8258);
    EXPECT_EQ (CommandIDs::helpAbout, 8192);
}

TEST_F (CommandsTest, TheTargetChainRunsFromTheFileCommandsToTheHelpCommandsAndEnds)
{
    CommandController controller;
    auto& manager = controller.getCommandManager();

    // The manager starts dispatch for a file command at the file group. From there
    // getNextCommandTarget walks to the help group, then to nothing.
    auto* first = manager.getFirstCommandTarget (CommandIDs::fileSaveProject);
    ASSERT_NE (dynamic_cast<FileCommands*> (first), nullptr);

    auto* second = first->getNextCommandTarget();
    ASSERT_NE (dynamic_cast<HelpCommands*> (second), nullptr);
    EXPECT_EQ (second->getNextCommandTarget(), nullptr);

    // getNextCommandGroup yields null for the last registered group, for a group the controller
    // never registered, and for null, so any walk along the groups ends.
    EXPECT_EQ (controller.getNextCommandGroup (dynamic_cast<CommandGroup*> (second)), nullptr);

    HelpCommands stranger (&controller);
    EXPECT_EQ (controller.getNextCommandGroup (&stranger), nullptr);
    EXPECT_EQ (controller.getNextCommandGroup (nullptr), nullptr);

    // getTargetForCommand searches along the chain: an id the file group lacks resolves to the
    // help group, and one it owns resolves to itself.
    EXPECT_EQ (first->getTargetForCommand (CommandIDs::helpAbout), second);
    EXPECT_EQ (first->getTargetForCommand (CommandIDs::fileLoadProject), first);
}

TEST_F (CommandsTest, GroupsAnswerOnlyForTheirOwnCommands)
{
    CommandController controller;
    // Standalone groups built against the controller, not the ones it registered, so each group's
    // own answers are checked directly.
    FileCommands files (&controller);
    HelpCommands help (&controller);

    juce::Array<juce::CommandID> ids;
    files.getAllCommands (ids);
    EXPECT_EQ (ids, juce::Array<juce::CommandID> (0x2041, 0x2042));

    ids.clear();
    help.getAllCommands (ids);
    EXPECT_EQ (ids, juce::Array<juce::CommandID> (0x2000));

    // Info for another group's id must be left as constructed. An empty shortName afterwards shows
    // that neither group filled it in.
    juce::ApplicationCommandInfo untouched (0x2000);
    files.getCommandInfo (0x2000, untouched);
    help.getCommandInfo (0x2041, untouched);
    EXPECT_TRUE (untouched.shortName.isEmpty());

    // Without a persistence manager the file commands do nothing, and open
    // no dialog, but they are still the commands' performers.
    EXPECT_TRUE (files.perform (juce::ApplicationCommandTarget::InvocationInfo (0x2041)));
    EXPECT_TRUE (files.perform (juce::ApplicationCommandTarget::InvocationInfo (0x2042)));
    // perform reports false for an id that the group does not own.
    EXPECT_FALSE (files.perform (juce::ApplicationCommandTarget::InvocationInfo (0x2000)));
    EXPECT_FALSE (help.perform (juce::ApplicationCommandTarget::InvocationInfo (0x2041)));
}

// Flattens the top level of a popup menu into one line. Each item becomes its id and text, plus "
// (disabled)" and a bracketed shortcut where present, and each separator becomes "---", all joined
// by " | ". For example, a disabled Quit with id 4097 reads "4097 Quit (disabled)".
juce::String describe (juce::PopupMenu& menu)
{
    juce::StringArray items;

    // The iterator is built without its recursive flag, so the contents of submenus would not
    // appear.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            items.add ("---");
        else
            items.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (disabled)") + (item.shortcutKeyDescription.isNotEmpty() ? " [" + item.shortcutKeyDescription + "]" : ""));
    }

    return items.joinIntoString (" | ");
}

TEST_F (CommandsTest, TheMenusAreBuiltFromTheCommandIdentifiers)
{
    // A shared pointer, as setMenuBarModel takes. The test keeps its own reference so it can query
    // the model after the controller is gone.
    auto model = std::make_shared<VDLMenuBarModel>();
    EXPECT_EQ (model->getMenuBarNames(), juce::StringArray ("File", "Help"));

    // Without a command manager the menus are empty.
    auto unwatched = model->getMenuForIndex (0, "File");
    EXPECT_EQ (unwatched.getNumItems(), 0);

    {
        CommandController controller;
        controller.setMenuBarModel (model);

        auto file = model->getMenuForIndex (0, "File");
        // Quit is the application object's, and there is none here.
        EXPECT_EQ (describe (file), "8257 Save Project... | 8258 Load Project... | --- | 4097 Quit (disabled)");

        auto help = model->getMenuForIndex (1, "Help");
        EXPECT_EQ (describe (help), "8192 About...");

        // By the index alone.
        auto other = model->getMenuForIndex (2, "File");
        EXPECT_EQ (other.getNumItems(), 0);
        auto renamed = model->getMenuForIndex (1, "File");
        EXPECT_EQ (describe (renamed), "8192 About...");
    }

    // The controller detached the model when it went.
    auto after = model->getMenuForIndex (0, "File");
    EXPECT_EQ (after.getNumItems(), 0);
}

TEST_F (CommandsTest, ANewModelDetachesTheOldOne)
{
    CommandController controller;
    auto first = std::make_shared<VDLMenuBarModel>();
    auto second = std::make_shared<VDLMenuBarModel>();

    controller.setMenuBarModel (first);
    controller.setMenuBarModel (second);

    // Only the most recently attached model gets its commands. The first one is left with empty
    // menus, as if it had no controller.
    EXPECT_EQ (first->getMenuForIndex (0, "File").getNumItems(), 0);
    EXPECT_EQ (second->getMenuForIndex (0, "File").getNumItems(), 3); // the separator is not an item
}

// Persistence stub that counts calls to save and load, with save always returning ok.
class RecordingManager final : public IPersistenceManager
{
public:
    juce::Result save (const juce::File*) override
    {
        ++saves;
        return juce::Result::ok();
    }
    void load (const juce::File*) override { ++loads; }
    juce::String getDataDirectory() const override { return "/nowhere/"; }

    int saves = 0, loads = 0;
};

TEST_F (CommandsTest, TheControllerHandsThePersistenceManagerToTheFileCommandsAndKeepsItAlive)
{
    std::weak_ptr<RecordingManager> watched;

    {
        CommandController controller;
        auto manager = std::make_shared<RecordingManager>();
        watched = manager;
        controller.setPersistenceManager (manager);
        // After this reset the controller holds the only reference. The object must stay alive
        // until the controller is destroyed at the end of the block, and only then expire.
        manager.reset();
        EXPECT_FALSE (watched.expired());
    }

    EXPECT_TRUE (watched.expired());
}

TEST_F (CommandsTest, AFailedSaveIsToldWithTheFileTheReasonAndWhatBecameOfTheFileThere)
{
    // A real temporary file reaches the "unchanged" wording, while its never-created sibling
    // reaches "No file was written". The end of the message depends on whether a file exists at
    // the target.
    const auto existing = juce::File::createTempFile (".vdl");
    ASSERT_TRUE (existing.replaceWithText ("old"));
    const auto missing = existing.getSiblingFile ("never written.vdl");
    ASSERT_FALSE (missing.exists());

    // A full stop is added only when the reason lacks one: "No space left on device" gains one,
    // and "Permission denied." keeps its single stop.
    EXPECT_EQ (FileCommands::describeSaveFailure (existing, "No space left on device"),
               "The project could not be saved as\n" + existing.getFullPathName() + "\n\nNo space left on device.\n\nThe file that was there is unchanged.");
    EXPECT_EQ (FileCommands::describeSaveFailure (missing, "Permission denied."),
               "The project could not be saved as\n" + missing.getFullPathName() + "\n\nPermission denied.\n\nNo file was written.");

    // Removes the temporary file. A failed ASSERT above returns before this line and leaves the
    // file behind.
    existing.deleteFile();
}

TEST_F (CommandsTest, AboutLaysOutItsRowsAsGiven)
{
    ComponentAbout about;
    // The component sets its own fixed size, and all bounds below are in this 400 by 275 frame.
    ASSERT_EQ (about.getWidth(), 400);
    ASSERT_EQ (about.getHeight(), 275);

    juce::StringArray bounds, texts;

    // Children are read in z-order, so index i in bounds and index i in texts describe the same
    // child.
    for (auto* child : about.getChildren())
    {
        bounds.add (child->getBounds().toString());

        // Labels and buttons add their text, and images add their pixel size and alpha. A child of
        // any other kind adds a bound but no text, which breaks the count of six.
        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());
        else if (auto* button = dynamic_cast<juce::Button*> (child))
            texts.add (button->getButtonText());
        else if (auto* image = dynamic_cast<juce::ImageComponent*> (child))
            texts.add (juce::String (image->getImage().getWidth()) + "x" + juce::String (image->getImage().getHeight()) + (image->getImage().hasAlphaChannel() ? " alpha" : ""));
    }

    // Rows stack from the top with gaps: the image spans 10 to 95, the next row starts at 105, and
    // 105+30 = 135 puts the next at 142. Narrow items are centred: the image at (400-230)/2 = 85,
    // Licenses at (400-80)/2 = 160 and Close at (400-60)/2 = 170.
    EXPECT_EQ (bounds, juce::StringArray ({ "85 10 230 85", "0 105 400 30", "0 142 400 20", "160 169 80 20", "0 209 400 20", "170 236 60 20" }));
    ASSERT_EQ (texts.size(), 6);
    EXPECT_EQ (texts[0], "230x85 alpha");
    EXPECT_EQ (texts[1], ""); // no running application object here
    EXPECT_EQ (texts[2], "Version: 1.0.308.1");
    EXPECT_EQ (texts[3], "Licenses");
    // Only required to be non-empty, so the wording of this row can change without failing the
    // test.
    EXPECT_TRUE (texts[4].isNotEmpty());
    EXPECT_EQ (texts[5], "Close");

    // Outside a dialog, "Close" does nothing.
    about.closeDialog();
}

TEST_F (CommandsTest, LicencesLayOutTheTitleThePanelAndClose)
{
    ComponentAboutLicenses licences;
    ASSERT_EQ (licences.getWidth(), 400);
    ASSERT_EQ (licences.getHeight(), 275);

    juce::StringArray bounds;

    for (auto* child : licences.getChildren())
        bounds.add (child->getBounds().toString());

    // The title spans the full width, the panel is inset 20 on each side (20+360+20 = 400), and
    // Close is centred at (400-60)/2 = 170 near the bottom.
    EXPECT_EQ (bounds, juce::StringArray ({ "0 10 400 20", "20 60 360 170", "170 245 60 20" }));

    auto& panel = licences.getLicensesPanel();
    // Each panel is checked by its opening words and one phrase from its body, not by the whole
    // licence text.
    ASSERT_EQ (panel.getNumPanels(), 2);

    const char* names[] = { "OpenGL Mathematics (GLM)", "Open Asset Import Library (Assimp)" };
    const char* starts[] = { "Copyright (c) 2005-2015 G-Truc Creation", "Copyright (c) 2006-2022, ASSIMP Development Team" };
    const char* contains[] = { "Permission is hereby granted, free of charge", "Redistribution and use in source and binary forms" };

    for (int i = 0; i < 2; ++i)
    {
        auto* editor = dynamic_cast<juce::TextEditor*> (panel.getPanel (i));
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (editor->isReadOnly());
        EXPECT_TRUE (editor->isMultiLine());
        EXPECT_TRUE (editor->getText().startsWith (starts[i]));
        EXPECT_TRUE (editor->getText().contains (contains[i]));

        ConcertinaHeader* header = nullptr;

        // The header is a sibling of the editor inside the panel's holder, so it is found by
        // scanning the editor's parent. If there were several headers, the last one would be kept.
        for (auto* holderChild : editor->getParentComponent()->getChildren())
            if (auto* h = dynamic_cast<ConcertinaHeader*> (holderChild))
                header = h;

        ASSERT_NE (header, nullptr);
        EXPECT_EQ (header->getName(), names[i]);
    }
}

TEST_F (CommandsTest, HeaderPutsTheNameLeftAndTheArrowRight)
{
    ConcertinaHeader header ("OpenGL Mathematics (GLM)");
    // Width 360 matches the licences panel: the label keeps the first 340 pixels, and the arrow
    // sits in the right-hand 20.
    header.setSize (360, 20);

    EXPECT_EQ (header.getName(), "OpenGL Mathematics (GLM)");
    EXPECT_EQ (header.getNameLabel().getText(), "OpenGL Mathematics (GLM)");
    EXPECT_EQ (header.getNameLabel().getBounds(), juce::Rectangle<int> (0, 0, 340, 20));
    bool clicks = true, childClicks = true;
    // The label must not take clicks, so a click on the name reaches the header itself.
    header.getNameLabel().getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    // The arrow lies in a 12-pixel square: x = 360-4-12 = 344 and y = (20-12)/2 = 4. A point near
    // its top middle is inside, and one near its bottom left corner is outside, so the path does
    // not fill the square.
    EXPECT_EQ (header.getArrowPath().getBounds(), juce::Rectangle<float> (344.0f, 4.0f, 12.0f, 12.0f));
    EXPECT_TRUE (header.getArrowPath().contains (350.0f, 6.0f));
    EXPECT_FALSE (header.getArrowPath().contains (345.0f, 15.0f));
}

TEST_F (CommandsTest, ZenityOpensInTheStartFolderByItsAbsolutePath)
{
    // The folder name has spaces, which must stay inside one argument, and the expected filename
    // argument ends in a slash after the folder path.
    const juce::File folder ("/home/user/Documents/KT460V Rigging Calculator");

    // Save adds --save and --confirm-overwrite, and load leaves both out. The filter is a display
    // name, then "|", then the patterns, one of which matches ".vdl" in any letter case.
    EXPECT_EQ (ProjectFileDialog::getZenityArguments (ProjectFileDialog::Mode::save, "Save Project File", folder),
               juce::StringArray ({ "zenity", "--file-selection", "--title=Save Project File", "--save", "--confirm-overwrite",
                                    "--file-filter=*.vdl | *.[vV][dD][lL]", "--filename=/home/user/Documents/KT460V Rigging Calculator/" }));

    EXPECT_EQ (ProjectFileDialog::getZenityArguments (ProjectFileDialog::Mode::load, "Load Project File", folder),
               juce::StringArray ({ "zenity", "--file-selection", "--title=Load Project File",
                                    "--file-filter=*.vdl | *.[vV][dD][lL]", "--filename=/home/user/Documents/KT460V Rigging Calculator/" }));
}

// Every name typed when saving: the file it is saved as, and whether it may
// be saved at all.
struct ProjectNameCase
{
    // Path as typed into the save dialog.
    const char* typed;
    // Full path that withProjectExtension must return.
    const char* saved;
    // Whether isUsableProjectName must accept the returned path.
    bool usable;
};

// Worked rules: a trailing dot is dropped before ".vdl" is added ("Main Stage." becomes "Main
// Stage.vdl"), and an existing ".vdl" in any letter case is kept. Any other extension stays part
// of the name, dots in folder names are ignored, and "..." reduces to ".vdl".
const ProjectNameCase projectNames[] = {
    { "/home/user/Main Stage", "/home/user/Main Stage.vdl", true },
    { "/home/user/Main Stage.", "/home/user/Main Stage.vdl", true },
    { "/home/user/v1.2/Main Stage", "/home/user/v1.2/Main Stage.vdl", true },
    { "/home/user/Main Stage.vdl", "/home/user/Main Stage.vdl", true },
    { "/home/user/Main Stage.vdl.", "/home/user/Main Stage.vdl", true },
    { "/home/user/Upper.VDL", "/home/user/Upper.VDL", true },
    { "/home/user/Mixed.vDl", "/home/user/Mixed.vDl", true },
    // Another extension is part of the name: only ".vdl" is listed by loading.
    { "/home/user/Main.Stage", "/home/user/Main.Stage.vdl", true },
    { "/home/user/Show.vdl.bak", "/home/user/Show.vdl.bak.vdl", true },
    { "/home/user/Tour 2027.v1", "/home/user/Tour 2027.v1.vdl", true },
    { "/home/user/Main Stage.xml", "/home/user/Main Stage.xml.vdl", true },
    { "/home/user/vdl", "/home/user/vdl.vdl", true },
    // Hidden, or nothing before the extension: no dialog would list it.
    { "/home/user/.vdl", "/home/user/.vdl", false },
    { "/home/user/.VDL", "/home/user/.VDL", false },
    { "/home/user/.hidden", "/home/user/.hidden.vdl", false },
    { "/home/user/.hidden.vdl", "/home/user/.hidden.vdl", false },
    { "/home/user/...", "/home/user/.vdl", false },
    { "/home/user/  .vdl", "/home/user/  .vdl", false },
};

TEST_F (CommandsTest, ASavedProjectNameEndsInTheProjectsExtensionAndIsNeverHidden)
{
    for (const auto& name : projectNames)
    {
        // Usability is judged on the path after the extension is applied, not on what was typed.
        const auto saved = ProjectFileDialog::withProjectExtension (juce::File (name.typed));
        EXPECT_EQ (saved.getFullPathName(), name.saved) << name.typed;
        EXPECT_EQ (ProjectFileDialog::isUsableProjectName (saved), name.usable) << name.typed;
    }
}

// What loading lists: the framework's browser matches its patterns in any
// letter case; zenity hands its filter's patterns to GTK, whose matching is
// that of fnmatch and tells letter case apart.
TEST_F (CommandsTest, LoadingListsEveryProjectThatSavingCanWrite)
{
    // Cuts the filter out of the load arguments. Joining with newlines lets it be taken from its
    // prefix to the next newline, as one string of the form "name | patterns".
    const auto zenityFilter = ProjectFileDialog::getZenityArguments (ProjectFileDialog::Mode::load, "Load Project File", juce::File ("/tmp"))
                                  .joinIntoString ("\n")
                                  .fromFirstOccurrenceOf ("--file-filter=", false, false)
                                  .upToFirstOccurrenceOf ("\n", false, false);
    ASSERT_TRUE (zenityFilter.contains ("|"));
    EXPECT_EQ (zenityFilter.upToFirstOccurrenceOf ("|", false, false).trim(), "*.vdl") << "the filter's name as the user sees it";
    // The patterns are taken as the space-separated tokens after the "|".
    const auto zenityPatterns = juce::StringArray::fromTokens (zenityFilter.fromFirstOccurrenceOf ("|", false, false), " ", {});

    // Browser filter built from the patterns the program gives the framework, with no directory
    // patterns.
    const juce::WildcardFileFilter browser (ProjectFileDialog::getFrameworkPatterns(), {}, {});

    // A name counts as listed if any one pattern matches under fnmatch with no flags, which tells
    // letter case apart.
    const auto listedByZenity = [&] (const juce::String& fileName)
    {
        for (const auto& pattern : zenityPatterns)
            if (fnmatch (pattern.toRawUTF8(), fileName.toRawUTF8(), 0) == 0)
                return true;

        return false;
    };

    for (const auto& name : projectNames)
    {
        // Unusable names are refused at save time, so loading need not list them.
        if (! name.usable)
            continue;

        const auto saved = ProjectFileDialog::withProjectExtension (juce::File (name.typed));
        EXPECT_TRUE (browser.isFileSuitable (saved)) << saved.getFileName() << " is not listed by the framework's browser";
        EXPECT_TRUE (listedByZenity (saved.getFileName())) << saved.getFileName() << " is not listed by zenity";
    }

    // Names that must not be listed: another extension, ".vdl" followed by more, and "vdl" with no
    // dot.
    for (const auto* other : { "notes.txt", "Main Stage.vdl.bak", "vdl" })
    {
        EXPECT_FALSE (browser.isFileSuitable (juce::File ("/tmp").getChildFile (other))) << other;
        EXPECT_FALSE (listedByZenity (other)) << other;
    }
}

TEST_F (CommandsTest, AnUnusableNameIsToldAsTypedAndNothingIsSaved)
{
    // The message quotes the name as typed. The expected text for an empty name starts with its
    // own line instead of a pair of empty quotes.
    EXPECT_EQ (ProjectFileDialog::describeUnusableName (".vdl"),
               "\".vdl\" is no name for a project.\n\n"
               "A project is saved under a name that does not start with a dot, followed by \".vdl\", so that \"Load Project...\" lists it.\n\n"
               "Nothing was saved.");
    EXPECT_TRUE (ProjectFileDialog::describeUnusableName ({}).startsWith ("No name was given.\n\n"));
}

TEST_F (CommandsTest, OnlyANormalExitWithAPathIsAChoice)
{
    using ProjectFileDialog::getZenityChoice;

    // A file comes back only for a normal exit with code 0 and exactly one absolute path. The
    // trailing newline is dropped, and the space inside the name is kept. An empty answer, a
    // relative path or two lines each give nullopt.
    EXPECT_EQ (getZenityChoice (0, true, "/tmp/a b.vdl\n"), std::optional<juce::File> (juce::File ("/tmp/a b.vdl")));
    EXPECT_EQ (getZenityChoice (1, true, ""), std::nullopt);              // cancelled
    EXPECT_EQ (getZenityChoice (0, false, "/tmp/a.vdl\n"), std::nullopt); // killed after writing
    EXPECT_EQ (getZenityChoice (5, true, "/tmp/a.vdl\n"), std::nullopt);  // timed out, crashed
    EXPECT_EQ (getZenityChoice (0, true, ""), std::nullopt);
    EXPECT_EQ (getZenityChoice (0, true, "a.vdl\n"), std::nullopt); // not a full path
    EXPECT_EQ (getZenityChoice (0, true, "/tmp/a.vdl\n/tmp/b.vdl"), std::nullopt);
}
} // namespace
