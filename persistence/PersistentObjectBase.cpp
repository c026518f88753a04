#include "persistence/PersistentObjectBase.h"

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
        auto child = weakChild.lock();

        if (child == nullptr)
            continue;

        // A stand-in whose object has gone answers an empty type name. An
        // element without a valid tag would be written as "</>" and make
        // the whole document unreadable, so such a child writes nothing,
        // like a child that has gone.
        const auto tag = child->getTypeName();

        if (juce::XmlElement::isValidXmlName (tag))
            child->saveToXml (element->createNewChildElement (tag));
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
