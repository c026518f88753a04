#pragma once

#include "persistence/IPersistent.h"

#include <memory>

/** Stands in the persistence tree for another object, to which it forwards
    every operation. It refers to that object weakly and keeps nothing alive;
    once the object has gone it has no type name and touches no element.
*/
class PersistentPassThruObject : public virtual IPersistent
{
public:
    explicit PersistentPassThruObject (std::weak_ptr<IPersistent> objectToForwardTo);

    juce::String getTypeName() const override;
    void saveAttributes (juce::XmlElement& element) const override;
    void restoreAttributes (const juce::XmlElement& element) override;
    void saveToXml (juce::XmlElement* element) const override;
    void restoreFromXml (const juce::XmlElement* element) override;

private:
    const std::weak_ptr<IPersistent> object;
};
