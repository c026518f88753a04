#pragma once

#include "persistence/IPersistent.h"

#include <map>
#include <memory>

/** Base of the persistent objects: keeps the object's format version and its
    children.

    Children are held by weak reference only, so saving or restoring keeps
    nothing alive and an object that has gone simply drops out of the document.
    They are kept by type name (case-sensitive order); children of one name
    stay in the order in which they were added, and are matched to successive
    elements of that name when restoring.
*/
class PersistentObjectBase : public virtual IPersistent
{
public:
    explicit PersistentObjectBase (int formatVersion);
    ~PersistentObjectBase() override;

    /** Registers a child; it must exist when it is added. */
    virtual void addChild (std::weak_ptr<IPersistent> child);

    void saveToXml (juce::XmlElement* element) const override;
    void restoreFromXml (const juce::XmlElement* element) override;

    int getFormatVersion() const noexcept { return version; }

protected:
    /** Restores every child from the matching child element of the element. */
    void restoreChildren (const juce::XmlElement& element);

private:
    struct NameLess
    {
        bool operator() (const juce::String& a, const juce::String& b) const noexcept { return a < b; }
    };

    const int version;
    std::multimap<juce::String, std::weak_ptr<IPersistent>, NameLess> children;
};
