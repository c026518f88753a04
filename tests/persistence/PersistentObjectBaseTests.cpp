/*
 * Pins down, through TestObject, how PersistentObjectBase writes and reads an XML tree. saveToXml
 * writes the version attribute first, then the object's own attributes, then one element per
 * living child, sorted by tag name with ties kept in adding order. restoreFromXml hands each
 * living child the next element of its name, so repeated names pair up by position and surplus
 * elements are dropped. Both calls do nothing on a null element or on one whose tag differs from
 * the type name, even only in case. Children are held weakly: expired ones are skipped both ways
 * and none is kept alive.
 */
#include "tests/persistence/TestObjects.h"

#include <gtest/gtest.h>

TEST (PersistentObjectBase, WritesVersionFirstThenOwnAttributesInOrder)
{
    // Format version 7 and value 3; "b" is added before "a", so the expected order can only come
    // from adding order, not from sorting.
    TestObject object ("Thing", 7, 3);
    object.addText ("b", "second");
    object.addText ("a", "third");

    juce::XmlElement element ("Thing");
    object.saveToXml (&element);

    // attributeNames lists attributes in document order, so this checks that version precedes
    // value and that the text attributes keep the order they were added in.
    EXPECT_EQ (attributeNames (element), juce::StringArray ({ "version", "value", "b", "a" }));
    EXPECT_EQ (element.getStringAttribute ("version"), "7");
    EXPECT_EQ (element.getStringAttribute ("value"), "3");
}

TEST (PersistentObjectBase, WritesChildrenOrderedByNameThenByOrderOfAdding)
{
    TestObject parent ("Parent");
    auto viewA = std::make_shared<TestObject> ("View", 2, 1);
    auto array = std::make_shared<TestObject> ("LineArray", 3, 2);
    auto viewB = std::make_shared<TestObject> ("View", 2, 3);
    // The two Views are split by LineArray when added, so grouping them in the output has to come
    // from sorting rather than from adding order.
    auto lower = std::make_shared<TestObject> ("alpha", 1, 4);

    parent.addChild (viewA);
    parent.addChild (array);
    parent.addChild (viewB);
    parent.addChild (lower);

    juce::XmlElement element ("Parent");
    parent.saveToXml (&element);

    // Case-sensitive order: capitals before lower case.
    ASSERT_EQ (childTags (element), juce::StringArray ({ "LineArray", "View", "View", "alpha" }));
    // Indexes 1 and 2 are the two Views; values 1 then 3 show viewA, added first, written before
    // viewB.
    EXPECT_EQ (element.getChildElement (1)->getIntAttribute ("value"), 1);
    EXPECT_EQ (element.getChildElement (2)->getIntAttribute ("value"), 3);
    // Index 0 is LineArray with its own version 3, so each child writes its own version, not the
    // parent's.
    EXPECT_EQ (element.getChildElement (0)->getStringAttribute ("version"), "3");
}

TEST (PersistentObjectBase, ElementOfAnotherTagReceivesNothing)
{
    TestObject object ("Thing", 1, 5);
    object.addChild (std::make_shared<TestObject> ("Child"));

    // Tag "Other" differs from the type name "Thing", so saving stops before any attribute and
    // before the child is reached.
    juce::XmlElement element ("Other");
    object.saveToXml (&element);

    EXPECT_EQ (element.getNumAttributes(), 0);
    EXPECT_EQ (element.getNumChildElements(), 0);
}

TEST (PersistentObjectBase, TagComparisonIsCaseSensitive)
{
    TestObject object ("Thing", 1, 5);

    juce::XmlElement lowerCase ("thing");
    object.saveToXml (&lowerCase);
    EXPECT_EQ (lowerCase.getNumAttributes(), 0);

    // A value is now present, yet restoring stays off: restoreCount 0 shows restoreAttributes was
    // never called, not merely that 9 was ignored.
    lowerCase.setAttribute ("value", 9);
    object.restoreFromXml (&lowerCase);
    EXPECT_EQ (object.value, 5);
    EXPECT_EQ (object.restoreCount, 0);
}

TEST (PersistentObjectBase, ElementOfAnotherTagRestoresNothing)
{
    TestObject object ("Thing", 1, 5);
    auto child = std::make_shared<TestObject> ("Child", 1, 6);
    object.addChild (child);

    juce::XmlElement element ("Other");
    element.setAttribute ("value", 9);
    // A matching Child element inside a mismatched parent; the child must stay untouched, because
    // restoring stops at the parent's tag check.
    element.createNewChildElement ("Child")->setAttribute ("value", 10);
    object.restoreFromXml (&element);

    EXPECT_EQ (object.value, 5);
    EXPECT_EQ (object.restoreCount, 0);
    EXPECT_EQ (child->value, 6);
    EXPECT_EQ (child->restoreCount, 0);
}

TEST (PersistentObjectBase, NullElementIsIgnored)
{
    TestObject object ("Thing", 1, 5);
    // Both calls take a raw pointer; with nullptr they must return without touching the object.
    object.saveToXml (nullptr);
    object.restoreFromXml (nullptr);

    EXPECT_EQ (object.value, 5);
    EXPECT_EQ (object.restoreCount, 0);
}

TEST (PersistentObjectBase, RestoresOwnAttributesAndChildrenByName)
{
    TestObject parent ("Parent", 1, 0);
    auto first = std::make_shared<TestObject> ("A", 1, 0);
    auto second = std::make_shared<TestObject> ("B", 1, 0);
    parent.addChild (first);
    parent.addChild (second);

    // Elements in another order than the children, with an unknown one among them.
    auto element = juce::parseXML (R"(<Parent value="1"><B value="3"/><Unknown value="9"/><A value="2"/></Parent>)");
    ASSERT_NE (element, nullptr);
    // Matching goes by tag, so B's element reaches second although it comes first, and Unknown
    // matches no child and is passed over.
    parent.restoreFromXml (element.get());

    EXPECT_EQ (parent.value, 1);
    EXPECT_EQ (first->value, 2);
    EXPECT_EQ (second->value, 3);
}

TEST (PersistentObjectBase, RepeatedNamesRestoreInTheOrderTheyWereAdded)
{
    TestObject parent ("Parent");
    auto first = std::make_shared<TestObject> ("View");
    auto other = std::make_shared<TestObject> ("LineArray");
    auto second = std::make_shared<TestObject> ("View");
    parent.addChild (first);
    parent.addChild (other);
    parent.addChild (second);

    // The Nth View element goes to the Nth View child added, whatever other tags lie between them.
    auto element = juce::parseXML (R"(<Parent><View value="1"/><LineArray value="5"/><View value="2"/></Parent>)");
    ASSERT_NE (element, nullptr);
    parent.restoreFromXml (element.get());

    EXPECT_EQ (first->value, 1);
    EXPECT_EQ (second->value, 2);
    EXPECT_EQ (other->value, 5);
}

TEST (PersistentObjectBase, WithOneElementTheSecondChildOfThatNameKeepsItsState)
{
    TestObject parent ("Parent");
    auto first = std::make_shared<TestObject> ("View", 1, 10);
    auto second = std::make_shared<TestObject> ("View", 1, 20);
    parent.addChild (first);
    parent.addChild (second);

    auto element = juce::parseXML (R"(<Parent><View value="1"/></Parent>)");
    // One View element for two View children: first takes it, second finds none left, so
    // restoreAttributes is not called and value 20 stays.
    parent.restoreFromXml (element.get());

    EXPECT_EQ (first->value, 1);
    EXPECT_EQ (second->value, 20);
    EXPECT_EQ (second->restoreCount, 0);
}

TEST (PersistentObjectBase, AThirdElementOfARepeatedNameIsIgnored)
{
    TestObject parent ("Parent");
    auto first = std::make_shared<TestObject> ("View");
    auto second = std::make_shared<TestObject> ("View");
    parent.addChild (first);
    parent.addChild (second);

    // Three View elements for two children: each child is restored exactly once, and the third
    // element has no child left to take it.
    auto element = juce::parseXML (R"(<Parent><View value="1"/><View value="2"/><View value="3"/></Parent>)");
    parent.restoreFromXml (element.get());

    EXPECT_EQ (first->value, 1);
    EXPECT_EQ (second->value, 2);
    EXPECT_EQ (first->restoreCount, 1);
    EXPECT_EQ (second->restoreCount, 1);
}

TEST (PersistentObjectBase, CaseDifferingTagIsFoundByTheLookupButIgnoredByTheChild)
{
    TestObject parent ("Parent");
    auto first = std::make_shared<TestObject> ("View", 1, 10);
    auto second = std::make_shared<TestObject> ("View", 1, 20);
    parent.addChild (first);
    parent.addChild (second);

    // The lookup ignores letter case, so "view" is the first child's
    // element; the child's own tag check then refuses it, and the second
    // child takes the next element of that name after it.
    auto element = juce::parseXML (R"(<Parent><view value="1"/><View value="2"/></Parent>)");
    // Trace: first looks for View, is handed "view" by the case-insensitive lookup and refuses it;
    // second looks past that element, finds View with value 2 and takes it.
    parent.restoreFromXml (element.get());

    EXPECT_EQ (first->value, 10);
    EXPECT_EQ (first->restoreCount, 0);
    EXPECT_EQ (second->value, 2);
}

TEST (PersistentObjectBase, CaseDifferingTagHidesTheExactOneForASingleChild)
{
    TestObject parent ("Parent");
    auto child = std::make_shared<TestObject> ("View", 1, 10);
    parent.addChild (child);

    // The lookup returns VIEW first; the single child refuses it, and with no second child nothing
    // ever reaches View, so value 10 stays.
    auto element = juce::parseXML (R"(<Parent><VIEW value="1"/><View value="2"/></Parent>)");
    parent.restoreFromXml (element.get());

    EXPECT_EQ (child->value, 10);
    EXPECT_EQ (child->restoreCount, 0);
}

TEST (PersistentObjectBase, DestroyedChildIsSkippedWhenSaving)
{
    TestObject parent ("Parent");
    auto first = std::make_shared<TestObject> ("View", 1, 1);
    auto gone = std::make_shared<TestObject> ("View", 1, 2);
    auto third = std::make_shared<TestObject> ("View", 1, 3);
    auto goneAlone = std::make_shared<TestObject> ("Alone", 1, 4);
    parent.addChild (first);
    parent.addChild (gone);
    parent.addChild (third);
    parent.addChild (goneAlone);
    // Dropping the only strong references expires the parent's weak ones; gone lies between two
    // live Views, and goneAlone has a tag of its own.
    gone.reset();
    goneAlone.reset();

    juce::XmlElement element ("Parent");
    parent.saveToXml (&element);

    // No element is written for either expired child, and the Alone tag is gone from the output
    // entirely.
    ASSERT_EQ (childTags (element), juce::StringArray ({ "View", "View" }));
    EXPECT_EQ (element.getChildElement (0)->getIntAttribute ("value"), 1);
    EXPECT_EQ (element.getChildElement (1)->getIntAttribute ("value"), 3);
}

TEST (PersistentObjectBase, DestroyedChildIsSkippedWhenRestoring)
{
    TestObject parent ("Parent");
    auto gone = std::make_shared<TestObject> ("View");
    auto first = std::make_shared<TestObject> ("View");
    auto goneBetween = std::make_shared<TestObject> ("View");
    auto second = std::make_shared<TestObject> ("View");
    parent.addChild (gone);
    parent.addChild (first);
    parent.addChild (goneBetween);
    parent.addChild (second);
    // gone precedes first, so if expired children still used up elements, first would receive
    // value 2 and second nothing.
    gone.reset();
    goneBetween.reset();

    // The remaining children are matched as if the destroyed ones had never been there.
    auto element = juce::parseXML (R"(<Parent><View value="1"/><View value="2"/></Parent>)");
    parent.restoreFromXml (element.get());

    EXPECT_EQ (first->value, 1);
    EXPECT_EQ (second->value, 2);
}

TEST (PersistentObjectBase, ChildThatHasGoneBeforeBeingAddedIsIgnored)
{
    TestObject parent ("Parent");
    std::weak_ptr<IPersistent> expired;

    {
        auto temporary = std::make_shared<TestObject> ("View");
        expired = temporary;
    }

    // addChild accepts a weak_ptr that has already expired; saving must skip it just like one that
    // expired later.
    parent.addChild (expired);

    juce::XmlElement element ("Parent");
    parent.saveToXml (&element);
    EXPECT_EQ (element.getNumChildElements(), 0);
}

TEST (PersistentObjectBase, KeepsNoChildAlive)
{
    auto child = std::make_shared<TestObject> ("Child");

    {
        TestObject parent ("Parent");
        parent.addChild (child);
        // A use count of 1 means addChild took no strong reference.
        EXPECT_EQ (child.use_count(), 1);
    }

    EXPECT_EQ (child.use_count(), 1);
}

TEST (PersistentObjectBase, SavingTheSameTreeTwiceWritesTheSameElements)
{
    TestObject parent ("Parent", 1, 1);
    auto child = std::make_shared<TestObject> ("Child", 2, 2);
    // Characters that must be escaped in XML, so the comparison also covers how attribute text is
    // escaped.
    child->addText ("label", "a < b & \"c\"");
    parent.addChild (child);
    // The temporary Gone child expires as soon as addChild returns, so both saves skip it.
    parent.addChild (std::make_shared<TestObject> ("Gone"));

    juce::XmlElement once ("Parent");
    juce::XmlElement twice ("Parent");
    parent.saveToXml (&once);
    parent.saveToXml (&twice);

    EXPECT_EQ (asText (once), asText (twice));
    // asText compares the serialised text; isEquivalentTo with false also requires the same
    // attribute order in both trees.
    EXPECT_TRUE (once.isEquivalentTo (&twice, false));
}

TEST (PersistentObjectBase, VersionIsNeverRead)
{
    TestObject object ("Thing", 1, 5);

    auto element = juce::parseXML (R"(<Thing version="99" value="6"/>)");
    // The version of 99 is neither rejected nor stored: value 6 is still read, and
    // getFormatVersion stays at the constructed 1.
    object.restoreFromXml (element.get());

    EXPECT_EQ (object.getFormatVersion(), 1);
    EXPECT_EQ (object.value, 6);
}
