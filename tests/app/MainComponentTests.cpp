/*
 * Unit tests for MainComponent's size and its XML persistence: the starting size, the saved
 * attributes with the rigging panel nested inside, the panel filling the whole area, and how
 * restoreFromXml treats stored sizes. A stored width or height is taken only if a window can have
 * it. Missing, zero, negative, overflowing or non-numeric values keep the current one, and values
 * above the largest screen's user area are cut down to it. The fixture builds a fresh component
 * for each test after the GUI framework is up.
 */
#include "app/MainComponent.h"
#include "app/RiggingCalcComponent.h"
#include "tests/support/XmlElements.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
// Member order matters: the framework is initialised before the component is built and shut down
// after it is destroyed.
class MainComponentTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI framework;
    MainComponent component;
};

// Builds an element named "MainComponent" with only the given string attributes, so a test states
// exactly which attributes are present.
void restore (MainComponent& component, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    juce::XmlElement element ("MainComponent");

    for (const auto& [name, value] : attributes)
        element.setAttribute (name, value);

    component.restoreFromXml (&element);
}

TEST_F (MainComponentTest, StartsNarrowSoThatTheWindowLimitsSetItsWidth)
{
    EXPECT_EQ (component.getWidth(), 100);
    EXPECT_EQ (component.getHeight(), 580);
}

TEST_F (MainComponentTest, SavesVersionWidthHeightAndTheRiggingPanelBelow)
{
    component.setSize (1200, 800);

    juce::XmlElement element ("MainComponent");
    component.saveToXml (&element);

    // Exactly these three attributes in this order, with version 1 and the size as set.
    EXPECT_EQ (attributeNames (element), juce::StringArray ({ "version", "width", "height" }));
    EXPECT_EQ (attributeValues (element), juce::StringArray ({ "1", "1200", "800" }));

    ASSERT_EQ (element.getNumChildElements(), 1);
    const auto* panel = element.getChildElement (0);
    EXPECT_EQ (panel->getTagName(), "RiggingComponent");

    // Children of a persistent object come in the order of their type names.
    ASSERT_EQ (panel->getNumChildElements(), 3);
    EXPECT_EQ (panel->getChildElement (0)->getTagName(), "LineArray");
    EXPECT_EQ (panel->getChildElement (1)->getTagName(), "LineArrayComponent");
    EXPECT_EQ (panel->getChildElement (2)->getTagName(), "LineArrayComponent");
}

TEST_F (MainComponentTest, TheRiggingPanelTakesTheWholeArea)
{
    component.setSize (1000, 700);
    // The panel fills the component from its origin and is its only child.
    EXPECT_EQ (component.getRiggingPanel().getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
    EXPECT_EQ (component.getNumChildComponents(), 1);
}

TEST_F (MainComponentTest, RestoresTheStoredSize)
{
    restore (component, { { "width", "1000" }, { "height", "700" } });
    EXPECT_EQ (component.getWidth(), 1000);
    EXPECT_EQ (component.getHeight(), 700);
}

TEST_F (MainComponentTest, MissingAttributeKeepsTheCurrentValue)
{
    component.setSize (900, 600);

    restore (component, { { "height", "650" } });
    EXPECT_EQ (component.getWidth(), 900);
    EXPECT_EQ (component.getHeight(), 650);

    restore (component, {});
    EXPECT_EQ (component.getWidth(), 900);
    EXPECT_EQ (component.getHeight(), 650);
}

TEST_F (MainComponentTest, SizeNoWindowCanHaveKeepsTheCurrentValue)
{
    component.setSize (900, 600);

    // 32768 is one past the 32767 that the later test takes as the largest X11 size, and 0 is no
    // size at all. Both values are refused.
    restore (component, { { "width", "32768" }, { "height", "0" } });
    EXPECT_EQ (component.getWidth(), 900);
    EXPECT_EQ (component.getHeight(), 600);

    restore (component, { { "width", "-1" }, { "height", "99999999999999" } });
    EXPECT_EQ (component.getWidth(), 900);
    EXPECT_EQ (component.getHeight(), 600);

    // Text without a number reads as 0, which no window can be either.
    restore (component, { { "width", "wide" }, { "height", "tall" } });
    EXPECT_EQ (component.getWidth(), 900);
    EXPECT_EQ (component.getHeight(), 600);
}

/** The largest width and height that any one screen offers to windows. */
juce::Rectangle<int> largestUserArea()
{
    juce::Rectangle<int> largest;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        largest.setSize (std::max (largest.getWidth(), display.userArea.getWidth()),
                         std::max (largest.getHeight(), display.userArea.getHeight()));

    return largest;
}

// The largest X11 size once made a window whose first paint crashed.
TEST_F (MainComponentTest, SizesBeyondTheLargestScreenAreCutToItAndTheSmallestIsTaken)
{
    // Needs at least one display with a non-empty user area, or the cut cannot be checked.
    const auto screen = largestUserArea();
    ASSERT_FALSE (screen.isEmpty());

    // 32767 is accepted but cut to the widest screen, while a height of 1 is kept. The next two
    // cases show that each dimension is cut on its own.
    restore (component, { { "width", "32767" }, { "height", "1" } });
    EXPECT_EQ (component.getWidth(), screen.getWidth());
    EXPECT_EQ (component.getHeight(), 1);

    restore (component, { { "width", "640" }, { "height", juce::String (screen.getHeight() + 1).toRawUTF8() } });
    EXPECT_EQ (component.getWidth(), 640);
    EXPECT_EQ (component.getHeight(), screen.getHeight());

    restore (component, { { "width", juce::String (screen.getWidth()).toRawUTF8() }, { "height", "32767" } });
    EXPECT_EQ (component.getWidth(), screen.getWidth());
    EXPECT_EQ (component.getHeight(), screen.getHeight());
}

TEST_F (MainComponentTest, ElementOfAnotherNameRestoresNothing)
{
    // The tag name is compared with letter case, so "maincomponent" restores nothing and the
    // starting 100 by 580 remains.
    juce::XmlElement element ("maincomponent");
    element.setAttribute ("width", 1000);
    element.setAttribute ("height", 700);

    component.restoreFromXml (&element);
    EXPECT_EQ (component.getWidth(), 100);
    EXPECT_EQ (component.getHeight(), 580);
}
} // namespace
