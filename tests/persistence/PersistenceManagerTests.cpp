/*
 * Tests where PersistenceManager puts its data folder, and how it saves and loads a VDL document,
 * both to LastRun.xml in that folder and to a chosen file. Helpers point HOME at a test folder so
 * Documents is the test's own. They also lower the file size limit so writes fail as they would on
 * a full disk, and list a folder's entries with hidden ones included, so a test can show that a
 * failed save left no other file behind. Each test builds its own manager over a fresh temporary
 * folder.
 */
#include "tests/persistence/TestObjects.h"

#include "persistence/PersistenceManager.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/** Points HOME at another folder while it lives, so that the user's
    Documents folder is one the test owns. The framework reads HOME each
    time it is asked for a special location. */
class ScopedHome
{
public:
    // Remembers whether HOME was set at all, since the destructor must tell an unset HOME apart
    // from a set one.
    explicit ScopedHome (const juce::File& newHome)
    {
        if (const auto* old = std::getenv ("HOME"))
        {
            hadHome = true;
            oldHome = old;
        }

        ::setenv ("HOME", newHome.getFullPathName().toRawUTF8(), 1);
    }

    // Restores HOME as it was found: the old value, or no variable at all when there was none.
    ~ScopedHome()
    {
        if (hadHome)
            ::setenv ("HOME", oldHome.c_str(), 1);
        else
            ::unsetenv ("HOME");
    }

    // Copying is deleted so that only one object restores HOME when it is destroyed.
    ScopedHome (const ScopedHome&) = delete;
    ScopedHome& operator= (const ScopedHome&) = delete;

private:
    bool hadHome = false;
    std::string oldHome;
};

/** Makes every write to a regular file fail beyond the given size while it
    lives. Root ignores permission bits, but not the file size limit, so this
    is how a test makes a write fail the way a full disk does. */
class ScopedFileSizeLimit
{
public:
    // previous is copied so the hard limit is kept and only the soft limit is lowered. active
    // records whether setrlimit took, and the tests assert it before relying on a failed write.
    explicit ScopedFileSizeLimit (rlim_t maximumBytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        limited.rlim_cur = maximumBytes;
        active = ::setrlimit (RLIMIT_FSIZE, &limited) == 0;

        // Exceeding the limit raises SIGXFSZ, which would end the process;
        // ignored, the write fails with EFBIG instead.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    }

    // Puts back both the old limit and the old SIGXFSZ handler, which is why tests keep this
    // object in a block around only the writes meant to fail.
    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

    bool active = false;

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

/** A manager with one child, in a folder of the test's own. */
struct ManagerWithChild
{
    // Registering the window as a child makes it part of every save and load. The tests expect its
    // value to read 5 after a round trip.
    ManagerWithChild()
    {
        manager.addChild (window);
    }

    // folder is declared before manager, so it exists when the manager makes its data folder
    // inside it. Members are destroyed in reverse order, so the manager goes before the folder.
    TemporaryFolder folder;
    PersistenceManager manager { "Manager Test", folder.folder };
    std::shared_ptr<TestObject> window = std::make_shared<TestObject> ("MainWindow", 1, 5);
};

// Lists the names of every file and folder directly in folder. The first search skips hidden
// entries and the second adds names starting with a dot, with addIfNotAlreadyThere keeping any
// name from appearing twice.
juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
        names.add (f.getFileName());

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".*"))
        names.addIfNotAlreadyThere (f.getFileName());

    // The sort is case-sensitive, so "Manager Test" comes before "fresh.vdl" and tests can compare
    // against a fixed list.
    names.sort (false);
    return names;
}
} // namespace

// With HOME pointed at an empty folder, the manager creates Documents and, inside it, a folder
// named after the application, where LastRun.xml lives.
TEST (PersistenceManager, DataFolderIsNamedAfterTheApplicationInTheUsersDocuments)
{
    TemporaryFolder home;
    ScopedHome scopedHome (home.folder);

    const auto documents = home.getFile ("Documents");
    ASSERT_FALSE (documents.exists());

    PersistenceManager manager ("KT460V Rigging Calculator");

    const auto expected = documents.getFullPathName() + "/KT460V Rigging Calculator/";
    EXPECT_EQ (manager.getDataDirectory(), expected);
    EXPECT_TRUE (juce::File (expected).isDirectory());
    EXPECT_EQ (manager.getLastRunPath(), expected + "LastRun.xml");
}

TEST (PersistenceManager, WithoutARunningApplicationTheDefaultNameIsUsed)
{
    // The default name is used only when no application instance exists, so the test first makes
    // sure there is none.
    ASSERT_EQ (juce::JUCEApplicationBase::getInstance(), nullptr);

    TemporaryFolder home;
    ScopedHome scopedHome (home.folder);

    PersistenceManager manager;

    EXPECT_EQ (manager.getDataDirectory(), home.getFile ("Documents/KT460V Rigging Calculator").getFullPathName() + "/");
    EXPECT_TRUE (home.getFile ("Documents/KT460V Rigging Calculator").isDirectory());
}

TEST (PersistenceManager, DataDirectoryEndsWithTheSeparator)
{
    TemporaryFolder folder;
    PersistenceManager manager ("Manager Test", folder.folder);

    // The path is checked for the platform separator and then as a whole, where that separator is
    // '/'.
    EXPECT_TRUE (manager.getDataDirectory().endsWith (juce::File::getSeparatorString()));
    EXPECT_EQ (manager.getDataDirectory(), folder.folder.getFullPathName() + "/Manager Test/");
}

TEST (PersistenceManager, MissingParentFoldersAreCreatedAndAnExistingFolderCounts)
{
    TemporaryFolder folder;
    const auto documents = folder.getFile ("a/b/Documents");

    // Three levels of missing parents are created. A second manager over the same folder finds it
    // already there and gets the same path.
    PersistenceManager first ("Manager Test", documents);
    EXPECT_TRUE (documents.getChildFile ("Manager Test").isDirectory());
    EXPECT_EQ (first.getLastRunPath(), documents.getFullPathName() + "/Manager Test/LastRun.xml");

    PersistenceManager second ("Manager Test", documents);
    EXPECT_EQ (second.getLastRunPath(), first.getLastRunPath());
}

TEST (PersistenceManager, DataFolderThatCannotBeCreatedLeavesNoLastRunPath)
{
    TemporaryFolder folder;

    // A regular file where the data folder should be.
    ASSERT_TRUE (writeBytes (folder.getFile ("Manager Test"), "not a folder"));

    // A file blocks the data folder, so the manager reports no LastRun path, yet still reports the
    // data directory it wanted.
    PersistenceManager manager ("Manager Test", folder.folder);
    auto window = std::make_shared<TestObject> ("MainWindow", 1, 5);
    manager.addChild (window);

    EXPECT_EQ (manager.getLastRunPath(), juce::String());
    EXPECT_EQ (manager.getDataDirectory(), folder.folder.getFullPathName() + "/Manager Test/");

    // save and load without a path then do nothing: the plain file keeps its bytes, no other file
    // appears, and the child is not restored.
    manager.save();
    manager.load();
    EXPECT_EQ (readBytes (folder.getFile ("Manager Test")), "not a folder");
    EXPECT_EQ (fileNamesIn (folder.folder), juce::StringArray ({ "Manager Test" }));
    EXPECT_EQ (window->restoreCount, 0);

    // Project files still work.
    const auto project = folder.getFile ("project.vdl");
    // Saving to and loading from a chosen file does not need the data folder, so value comes back
    // from 0 to 5.
    manager.save (&project);
    window->value = 0;
    manager.load (&project);
    EXPECT_EQ (window->value, 5);
}

TEST (PersistenceManager, FirstStartFindsNoLastRunAndWritesItOnSave)
{
    ManagerWithChild fixture;
    const juce::File lastRun (fixture.manager.getLastRunPath());
    ASSERT_FALSE (lastRun.exists());

    // Loading before any save finds no LastRun.xml and leaves the child alone, with restoreCount
    // still 0.
    fixture.manager.load();
    EXPECT_EQ (fixture.window->value, 5);
    EXPECT_EQ (fixture.window->restoreCount, 0);

    fixture.manager.save();
    ASSERT_TRUE (lastRun.existsAsFile());

    // The saved document has the root tag VDL and one element per child, named after it, holding
    // its value as an attribute.
    auto root = juce::parseXML (lastRun);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "VDL");
    ASSERT_NE (root->getChildByName ("MainWindow"), nullptr);
    EXPECT_EQ (root->getChildByName ("MainWindow")->getIntAttribute ("value"), 5);
}

TEST (PersistenceManager, SavesToAndRestoresFromLastRun)
{
    ManagerWithChild fixture;
    fixture.manager.save();

    fixture.window->value = 42;
    // Load puts the saved 5 back over 42 and calls the child's restore once.
    fixture.manager.load();

    EXPECT_EQ (fixture.window->value, 5);
    EXPECT_EQ (fixture.window->restoreCount, 1);
}

TEST (PersistenceManager, ChosenFileHoldsTheSameDocumentAsLastRun)
{
    ManagerWithChild fixture;
    const auto project = fixture.folder.getFile ("elsewhere/project.vdl");
    ASSERT_TRUE (project.getParentDirectory().createDirectory().wasOk());

    fixture.manager.save();
    fixture.manager.save (&project);

    // Byte-equal files show that both saves write one and the same document.
    EXPECT_EQ (readBytes (project), readBytes (juce::File (fixture.manager.getLastRunPath())));

    fixture.window->value = 42;
    fixture.manager.load (&project);
    EXPECT_EQ (fixture.window->value, 5);
}

TEST (PersistenceManager, LoadingAChosenFileLeavesLastRunAlone)
{
    ManagerWithChild fixture;
    fixture.manager.save();
    const auto lastRunBefore = readBytes (juce::File (fixture.manager.getLastRunPath()));

    const auto project = fixture.folder.getFile ("project.vdl");
    // A hand-written document with value 77 is loaded. LastRun.xml must keep its earlier bytes, so
    // loading a file does not copy it over.
    ASSERT_TRUE (writeBytes (project, "<VDL version=\"1\"><MainWindow version=\"1\" value=\"77\"/></VDL>"));
    fixture.manager.load (&project);

    EXPECT_EQ (fixture.window->value, 77);
    EXPECT_EQ (readBytes (juce::File (fixture.manager.getLastRunPath())), lastRunBefore);
}

TEST (PersistenceManager, SavingTwiceWritesTheSameText)
{
    ManagerWithChild fixture;
    const auto first = fixture.folder.getFile ("first.vdl");
    const auto second = fixture.folder.getFile ("second.vdl");

    // Two saves with no change between them must give identical text, so the output holds nothing
    // that varies from save to save.
    fixture.manager.save (&first);
    fixture.manager.save (&second);

    EXPECT_FALSE (readBytes (first).empty());
    EXPECT_EQ (readBytes (first), readBytes (second));
}

TEST (PersistenceManager, ForeignRootChangesNothing)
{
    ManagerWithChild fixture;
    const auto file = fixture.folder.getFile ("foreign.xml");
    // The children are the same but the root tag differs, and the root must be VDL for anything to
    // be restored.
    ASSERT_TRUE (writeBytes (file, "<?xml version=\"1.0\"?>\n<Other version=\"1\"><MainWindow version=\"1\" value=\"9\"/></Other>"));

    fixture.manager.load (&file);
    EXPECT_EQ (fixture.window->value, 5);
    EXPECT_EQ (fixture.window->restoreCount, 0);
}

TEST (PersistenceManager, RootDifferingOnlyInLetterCaseChangesNothing)
{
    ManagerWithChild fixture;
    const auto file = fixture.folder.getFile ("lower.xml");
    // The root tag is matched with case: "vdl" is refused.
    ASSERT_TRUE (writeBytes (file, "<vdl version=\"1\"><MainWindow version=\"1\" value=\"9\"/></vdl>"));

    fixture.manager.load (&file);
    EXPECT_EQ (fixture.window->restoreCount, 0);
}

TEST (PersistenceManager, EmptyFileChangesNothing)
{
    ManagerWithChild fixture;
    const auto file = fixture.folder.getFile ("empty.vdl");
    // The file exists but holds no document.
    ASSERT_TRUE (writeBytes (file, {}));
    ASSERT_TRUE (file.existsAsFile());

    fixture.manager.load (&file);
    EXPECT_EQ (fixture.window->value, 5);
    EXPECT_EQ (fixture.window->restoreCount, 0);
}

TEST (PersistenceManager, MissingFileOrAFolderChangesNothing)
{
    ManagerWithChild fixture;
    const auto missing = fixture.folder.getFile ("missing.vdl");
    // Neither a path that does not exist nor a directory restores anything.
    fixture.manager.load (&missing);
    fixture.manager.load (&fixture.folder.folder);

    EXPECT_EQ (fixture.window->restoreCount, 0);
}

TEST (PersistenceManager, SavingOverAnExistingFileReplacesItsWholeContent)
{
    ManagerWithChild fixture;
    const auto fresh = fixture.folder.getFile ("fresh.vdl");
    fixture.manager.save (&fresh);

    const auto project = fixture.folder.getFile ("project.vdl");
    // The old content is long, so a save that wrote over only its front would leave a tail of z's
    // and differ from fresh.
    const auto oldContent = std::string (20000, 'z');
    ASSERT_TRUE (writeBytes (project, oldContent));

    fixture.manager.save (&project);

    EXPECT_EQ (readBytes (project), readBytes (fresh));
    // The listing shows that replacing the file left no other file beside it.
    EXPECT_EQ (fileNamesIn (fixture.folder.folder), juce::StringArray ({ "Manager Test", "fresh.vdl", "project.vdl" }));
}

TEST (PersistenceManager, FailedOrCutShortWriteKeepsTheOldFile)
{
    // Cut short: the disk fills up part-way through, the first bytes are
    // written and the rest is not. The framework's own file writer would
    // then put the front of the new document in the old one's place.
    const struct
    {
        const char* name;
        rlim_t fileSizeLimit;
    } cases[] {
        { "no file may grow", 0 },
        { "room for the header only", 40 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ManagerWithChild fixture;
        const auto project = fixture.folder.getFile ("project.vdl");
        const std::string oldContent = "<VDL version=\"1\"><MainWindow version=\"1\" value=\"1\"/></VDL>";
        ASSERT_TRUE (writeBytes (project, oldContent));

        {
            // With 0 no byte can be written. With 40 the first bytes fit and the write fails
            // later, which is the cut-short case.
            ScopedFileSizeLimit limit (c.fileSizeLimit);
            ASSERT_TRUE (limit.active);
            const auto saved = fixture.manager.save (&project);
            EXPECT_TRUE (saved.failed());
            // This is the system's text for EFBIG.
            EXPECT_EQ (saved.getErrorMessage(), "File too large");
        }

        // The old content and the listing both stay as they were, so the failed save neither
        // touched the target nor left a partial file next to it.
        EXPECT_EQ (readBytes (project), oldContent);
        EXPECT_EQ (fileNamesIn (fixture.folder.folder), juce::StringArray ({ "Manager Test", "project.vdl" }));

        // Once writing works again, saving does replace it.
        EXPECT_TRUE (fixture.manager.save (&project).wasOk());
        EXPECT_NE (readBytes (project), oldContent);
    }
}

TEST (PersistenceManager, FailedWriteOfLastRunKeepsTheOldLastRun)
{
    ManagerWithChild fixture;
    fixture.manager.save();
    const juce::File lastRun (fixture.manager.getLastRunPath());
    const auto before = readBytes (lastRun);

    fixture.window->value = 6;

    {
        ScopedFileSizeLimit noFileMayGrow (0);
        // The result is ignored; only the bytes of LastRun.xml show whether it survived.
        fixture.manager.save();
    }

    EXPECT_EQ (readBytes (lastRun), before);

    fixture.window->value = 0;
    // Loading gives back the 5 from the first save, not the 6 that failed to save.
    fixture.manager.load();
    EXPECT_EQ (fixture.window->value, 5);
}

TEST (PersistenceManager, WriteIntoAFolderThatCannotExistCreatesNothing)
{
    ManagerWithChild fixture;
    const auto notAFolder = fixture.folder.getFile ("plain.txt");
    ASSERT_TRUE (writeBytes (notAFolder, "plain"));

    const auto target = notAFolder.getChildFile ("project.vdl");
    // A path below a plain file fails with the system's ENOTDIR text, and nothing is created next
    // to it.
    EXPECT_EQ (fixture.manager.save (&target).getErrorMessage(), "Not a directory");

    EXPECT_EQ (readBytes (notAFolder), "plain");
    EXPECT_EQ (fileNamesIn (fixture.folder.folder), juce::StringArray ({ "Manager Test", "plain.txt" }));
}

TEST (PersistenceManager, FailedSaveTellsTheSystemsReasonAndLeavesWhatWasThere)
{
    ManagerWithChild fixture;

    // A folder where the file would go.
    const auto folderInTheWay = fixture.folder.getFile ("folder.vdl");
    ASSERT_TRUE (folderInTheWay.getChildFile ("inside.txt").create().wasOk());
    // Saving onto a directory fails with EISDIR and must not remove the folder or what it holds.
    EXPECT_EQ (fixture.manager.save (&folderInTheWay).getErrorMessage(), "Is a directory");
    EXPECT_TRUE (folderInTheWay.getChildFile ("inside.txt").existsAsFile());

    const auto missingFolder = fixture.folder.getFile ("missing/project.vdl");
    // Unlike the data folder, missing parents of a chosen file are not created, so the save fails
    // with ENOENT.
    EXPECT_EQ (fixture.manager.save (&missingFolder).getErrorMessage(), "No such file or directory");

    EXPECT_EQ (fileNamesIn (fixture.folder.folder), juce::StringArray ({ "Manager Test", "folder.vdl" }));

    // Without a data folder there is no "LastRun.xml" to write.
    const auto notAFolder = fixture.folder.getFile ("plain.txt");
    ASSERT_TRUE (writeBytes (notAFolder, "plain"));
    // Given a plain file as Documents, this manager has no data folder. save() without a path then
    // fails with a message naming the data folder instead of a system error.
    PersistenceManager homeless ("Manager Test", notAFolder);
    const auto saved = homeless.save();
    EXPECT_TRUE (saved.failed());
    EXPECT_TRUE (saved.getErrorMessage().contains ("data folder")) << saved.getErrorMessage();
}

// Root ignores the folder's permissions, so the save runs in a child that,
// when the test runs as root, gives up root first.
TEST (PersistenceManager, SaveIntoAReadOnlyFolderTellsThatPermissionIsDenied)
{
    ManagerWithChild fixture;
    const auto readOnly = fixture.folder.getFile ("read-only");
    const auto project = readOnly.getChildFile ("project.vdl");
    ASSERT_TRUE (readOnly.createDirectory().wasOk());
    ASSERT_TRUE (writeBytes (project, "old"));
    ASSERT_TRUE (readOnly.setReadOnly (true, false));

    // The child drops root for good without touching the rest of the test run, and it reports back
    // only through its exit code.
    const auto pid = ::fork();
    ASSERT_GE (pid, 0);

    if (pid == 0)
    {
        constexpr uid_t nobody = 65534;

        // The group is set before the user, since once setuid has dropped root the process can no
        // longer change its group.
        if (::geteuid() == 0 && (::setgid (nobody) != 0 || ::setuid (nobody) != 0))
            ::_exit (2);

        // The child leaves with _exit, which runs no destructors, so only the parent's fixture
        // removes the temporary folder.
        const auto saved = fixture.manager.save (&project);
        ::_exit (saved.getErrorMessage() == "Permission denied" ? 0 : 1);
    }

    int status = 0;
    ASSERT_EQ (::waitpid (pid, &status, 0), pid);
    // Write permission is given back before any assertion can return, so the folder can still be
    // removed when the fixture ends.
    readOnly.setReadOnly (false, false);

    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0) << "1: another reason, 2: could not give up root";
    EXPECT_EQ (readBytes (project), "old");
    EXPECT_EQ (fileNamesIn (readOnly), juce::StringArray ({ "project.vdl" }));
}

TEST (PersistenceManager, SaveKeepsNoObjectAlive)
{
    ManagerWithChild fixture;
    fixture.manager.save();
    fixture.manager.load();

    // A use_count of 1 means the manager holds no shared_ptr to the window after saving and
    // loading; the fixture's pointer is the only one left.
    EXPECT_EQ (fixture.window.use_count(), 1);
}
