/*
 * Checks that a PersistentPassThruObject, added as a child in place of another persistent object,
 * writes and restores that object's element under the object's own tag and version. Once the
 * object has gone, the pass-through writes nothing and its siblings still save and restore.
 */
#include "tests/persistence/TestObjects.h"

#include "persistence/PersistentPassThruObject.h"

#include <gtest/gtest.h>

TEST (PersistentPassThruObject, StandsInTheTreeForItsObject)
{
    auto target = std::make_shared<TestObject> ("LineArray", 3, 8);
    auto standIn = std::make_shared<PersistentPassThruObject> (target);
    TestObject parent ("Parent");
    parent.addChild (standIn);

    juce::XmlElement element ("Parent");
    parent.saveToXml (&element);
    EXPECT_EQ (asText (element), "<Parent version=\"1\" value=\"0\">\r\n  <LineArray version=\"3\" value=\"8\"/>\r\n</Parent>\r\n");

    element.getChildElement (0)->setAttribute ("value", 12);
    parent.restoreFromXml (&element);
    EXPECT_EQ (target->value, 12);
}

TEST (PersistentPassThruObject, StandInForAnObjectThatHasGoneWritesNothing)
{
    auto target = std::make_shared<TestObject> ("LineArray", 3, 8);
    auto standIn = std::make_shared<PersistentPassThruObject> (target);
    auto after = std::make_shared<TestObject> ("Next", 1, 4);
    TestObject parent ("Parent");
    parent.addChild (standIn);
    parent.addChild (after);
    target.reset();

    // Without its object the stand-in has no tag to write; an element with
    // an empty tag would be written as "</>" and break the whole document.
    juce::XmlElement element ("Parent");
    parent.saveToXml (&element);
    EXPECT_EQ (childTags (element), juce::StringArray ({ "Next" }));

    parent.restoreFromXml (&element);
    EXPECT_EQ (after->restoreCount, 1);
}
