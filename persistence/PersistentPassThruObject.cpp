#include "persistence/PersistentPassThruObject.h"

PersistentPassThruObject::PersistentPassThruObject (std::weak_ptr<IPersistent> objectToForwardTo)
    : object (std::move (objectToForwardTo))
{
}

juce::String PersistentPassThruObject::getTypeName() const
{
    if (auto target = object.lock())
        return target->getTypeName();

    return {};
}

void PersistentPassThruObject::saveAttributes (juce::XmlElement& element) const
{
    if (auto target = object.lock())
        target->saveAttributes (element);
}

void PersistentPassThruObject::restoreAttributes (const juce::XmlElement& element)
{
    if (auto target = object.lock())
        target->restoreAttributes (element);
}

void PersistentPassThruObject::saveToXml (juce::XmlElement* element) const
{
    if (auto target = object.lock())
        target->saveToXml (element);
}

void PersistentPassThruObject::restoreFromXml (const juce::XmlElement* element)
{
    if (auto target = object.lock())
        target->restoreFromXml (element);
}
