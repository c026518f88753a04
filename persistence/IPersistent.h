#pragma once

#include <juce_core/juce_core.h>

/** An object that stores itself, and the objects below it, as one element of
    the document. Every persistent class has this as a virtual base, so an
    object reached along several base paths has one identity in the tree.
*/
class IPersistent
{
public:
    virtual ~IPersistent() = default;

    /** The element's tag, and the key under which a parent keeps the object. */
    virtual juce::String getTypeName() const = 0;

    virtual void saveAttributes (juce::XmlElement& element) const = 0;
    virtual void restoreAttributes (const juce::XmlElement& element) = 0;

    /** Writes the object and its children into the element (may be null). */
    virtual void saveToXml (juce::XmlElement* element) const = 0;

    /** Restores the object and its children from the element (may be null). */
    virtual void restoreFromXml (const juce::XmlElement* element) = 0;
};
