#include "tests/persistence/TestObjects.h"

#include "persistence/AttributeValues.h"
#include "persistence/ExecutableVersion.h"
#include "persistence/PersistenceManager.h"

#include <gtest/gtest.h>

namespace
{
/** A small tree like the program's own: a window holding a panel, which
    holds two items of one name and a view with enough attributes to wrap. */
struct SmallTree
{
    SmallTree()
    {
        window->value = 3;
        panel->addText ("width", "875");
        panel->addText ("height", "510");
        firstItem->value = 1;
        secondItem->value = 2;

        view->addText ("pixelsPerInch", AttributeValues::formatDouble (4.5));
        view->addText ("aimingAngle", AttributeValues::formatDouble (-3.9f));
        view->addText ("zero", AttributeValues::formatDouble (0.0));
        view->addText ("userOffset", AttributeValues::formatPoint ({ 12, -40 }));

        manager.addChild (window);
        window->addChild (panel);
        panel->addChild (view);
        panel->addChild (firstItem);
        panel->addChild (secondItem);
    }

    TemporaryFolder folder;
    PersistenceManager manager { "Layout Test", folder.folder };
    std::shared_ptr<TestObject> window = std::make_shared<TestObject> ("Window", 1);
    std::shared_ptr<TestObject> panel = std::make_shared<TestObject> ("Panel", 2);
    std::shared_ptr<TestObject> firstItem = std::make_shared<TestObject> ("Item", 1);
    std::shared_ptr<TestObject> secondItem = std::make_shared<TestObject> ("Item", 1);
    std::shared_ptr<TestObject> view = std::make_shared<TestObject> ("View", 2);
};
} // namespace

TEST (DocumentLayout, SmallTreeIsWrittenInTheFrameworksLayout)
{
    SmallTree tree;
    const auto file = tree.folder.getFile ("layout.vdl");
    tree.manager.save (&file);

    // The declaration, a blank line, two blanks of indentation per level, the
    // children of a parent ordered by name, and a further attribute put on a
    // new line (aligned after the tag) once those already on the line are
    // longer than 60 characters; lines end with CR LF, the framework's
    // default, including the last.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<VDL version=\"1\" appVersion=\"1.0.308.1\">\r\n"
        "  <Window version=\"1\" value=\"3\">\r\n"
        "    <Panel version=\"2\" value=\"0\" width=\"875\" height=\"510\">\r\n"
        "      <Item version=\"1\" value=\"1\"/>\r\n"
        "      <Item version=\"1\" value=\"2\"/>\r\n"
        "      <View version=\"2\" value=\"0\" pixelsPerInch=\"4.5\" aimingAngle=\"-3.9000000953674316406\"\r\n"
        "            zero=\"0\" userOffset=\"12, -40\"/>\r\n"
        "    </Panel>\r\n"
        "  </Window>\r\n"
        "</VDL>\r\n";

    EXPECT_EQ (readBytes (file), expected);
}

TEST (DocumentLayout, AttributesWrapOnlyOnceTheLineIsLongerThanSixty)
{
    TemporaryFolder folder;
    PersistenceManager manager ("Layout Test", folder.folder);
    auto exactly = std::make_shared<TestObject> ("A", 1);
    auto longer = std::make_shared<TestObject> ("B", 1);
    manager.addChild (exactly);
    manager.addChild (longer);

    // ' version="1"' (12) + ' value="0"' (10) + ' t="..."' (5 + n): 60 with
    // n = 33 stays on the line, 61 with n = 34 wraps the attribute after it.
    exactly->addText ("t", juce::String::repeatedString ("x", 33));
    exactly->addText ("u", "1");
    longer->addText ("t", juce::String::repeatedString ("x", 34));
    longer->addText ("u", "1");

    const auto file = folder.getFile ("wrap.vdl");
    manager.save (&file);

    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
    expected += "<VDL version=\"1\" appVersion=\"1.0.308.1\">\r\n";
    expected += "  <A version=\"1\" value=\"0\" t=\"" + std::string (33, 'x') + "\" u=\"1\"/>\r\n";
    expected += "  <B version=\"1\" value=\"0\" t=\"" + std::string (34, 'x') + "\"\r\n";
    expected += "     u=\"1\"/>\r\n";
    expected += "</VDL>\r\n";

    EXPECT_EQ (readBytes (file), expected);
}

TEST (DocumentLayout, AppVersionIsTheExecutablesFileVersion)
{
    EXPECT_EQ (getExecutableFileVersion(), "1.0.308.1");

    TemporaryFolder folder;
    PersistenceManager manager ("Layout Test", folder.folder);
    juce::XmlElement root ("VDL");
    manager.saveToXml (&root);

    EXPECT_EQ (attributeNames (root), juce::StringArray ({ "version", "appVersion" }));
    EXPECT_EQ (attributeValues (root), juce::StringArray ("1", getExecutableFileVersion()));
}

TEST (DocumentLayout, SpecialCharactersSurviveSavingAndRestoring)
{
    TemporaryFolder folder;
    PersistenceManager manager ("Layout Test", folder.folder);
    auto object = std::make_shared<TestObject> ("Thing", 1);
    const auto awkward = juce::String::fromUTF8 ("a < b & c > \"d\" 'e' \xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x8a\ttab\nline");
    object->addText ("label", awkward);
    manager.addChild (object);

    const auto file = folder.getFile ("special.vdl");
    manager.save (&file);

    auto restored = std::make_shared<TestObject> ("Thing", 1);
    restored->addText ("label", "unchanged");
    PersistenceManager reader ("Layout Test", folder.folder);
    reader.addChild (restored);
    reader.load (&file);

    EXPECT_EQ (restored->restoreCount, 1);
    EXPECT_EQ (restored->getText ("label"), awkward);
}
