#pragma once

// What the tests read of a saved element.

#include <juce_core/juce_core.h>

/** The names of an element's attributes, in the order they stand. */
inline juce::StringArray attributeNames (const juce::XmlElement& element)
{
    juce::StringArray names;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add (element.getAttributeName (i));

    return names;
}

/** The values of an element's attributes, in the order they stand. */
inline juce::StringArray attributeValues (const juce::XmlElement& element)
{
    juce::StringArray values;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        values.add (element.getAttributeValue (i));

    return values;
}

/** The tags of an element's children, in the order they stand. */
inline juce::StringArray childTags (const juce::XmlElement& element)
{
    juce::StringArray tags;

    for (auto* child : element.getChildIterator())
        tags.add (child->getTagName());

    return tags;
}

/** The element as the document writes it, without the header. */
inline juce::String asText (const juce::XmlElement& element)
{
    return element.toString (juce::XmlElement::TextFormat().withoutHeader());
}
