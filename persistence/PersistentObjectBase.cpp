#include "PersistentObjectBase.h"

PersistentObjectBase::PersistentObjectBase (int formatVersion)
    : version (formatVersion)
{
}

PersistentObjectBase::~PersistentObjectBase()
{
    children.clear();
}

void PersistentObjectBase::addChild (std::weak_ptr<IPersistent> child)
{
    if (auto strong = child.lock())
    {
        // multimap::insert places an equal key after the existing ones, which
        // keeps children of one name in the order they were added.
        children.insert ({ strong->getTypeName(), std::move (child) });
    }
}

void PersistentObjectBase::saveToXml (juce::XmlElement* element) const
{
    if (element == nullptr || element->getTagName() != getTypeName())
        return;

    element->setAttribute ("version", version);
    saveAttributes (*element);

    for (const auto& [name, weakChild] : children)
    {
        if (auto child = weakChild.lock())
            child->saveToXml (element->createNewChildElement (child->getTypeName()));
    }
}

void PersistentObjectBase::restoreFromXml (const juce::XmlElement* element)
{
    if (element == nullptr || element->getTagName() != getTypeName())
        return;

    restoreAttributes (*element);
    restoreChildren (*element);
}

void PersistentObjectBase::restoreChildren (const juce::XmlElement& element)
{
    juce::String lastName;
    const juce::XmlElement* current = nullptr;

    for (const auto& [name, weakChild] : children)
    {
        auto child = weakChild.lock();

        if (child == nullptr)
            continue;

        if (name != lastName)
        {
            current = element.getChildByName (name);
            lastName = name;
        }
        else if (current != nullptr)
        {
            current = current->getNextElementWithTagName (name);
        }

        if (current != nullptr)
            child->restoreFromXml (current);
    }
}
