#include "model/Speaker.h"

#include "persistence/AttributeValues.h"

const juce::Identifier Speaker::splayAngleId ("splayAngle");

Speaker::Speaker()
    : PersistentObjectBase (1)
{
    // 18 is not among them: the rigging has no hole for it.
    for (auto angle : { 0, 2, 4, 6, 8, 10, 12, 14, 16, 20 })
        allowedSplayAngles.add (angle);

    rotatedRearLinkPin = turnRearLinkPin (splayAngle);
}

bool Speaker::setSplayAngle (int degrees)
{
    if (! std::binary_search (allowedSplayAngles.begin(), allowedSplayAngles.end(), degrees))
        return false;

    splayAngle = degrees;
    rotatedRearLinkPin = turnRearLinkPin (degrees);
    return true;
}

juce::Array<int> Speaker::getAllowedSplayAngles() const
{
    return allowedSplayAngles;
}

Geometry::Vector Speaker::turnRearLinkPin (int degrees) const
{
    // The pin sits on an arc: at the largest splay angle it is where the
    // unrotated point says, smaller angles turn it clockwise.
    static const Geometry::Vector pin (-9.055118f, 0.0f, 0.0f);
    return Geometry::rotate (static_cast<float> (degrees - allowedSplayAngles.getLast()), pin);
}

void Speaker::getRearLinkLowerPin (Geometry::Vector& out) const
{
    if (splayAngle % 4 == 0)
        out = Geometry::Vector (-8.26277f, -1.49043f, 0.0f);
    else
        out = Geometry::Vector (-7.75474f, -0.84586f, 0.0f);
}

void Speaker::getBounds (juce::Rectangle<float>& out) const
{
    out = juce::Rectangle<float> (-19.8f, -12.5f, 20.2f, 12.3f);
}

juce::String Speaker::getTypeName() const
{
    return typeName;
}

void Speaker::saveAttributes (juce::XmlElement& element) const
{
    element.setAttribute (splayAngleId, splayAngle);
}

void Speaker::restoreAttributes (const juce::XmlElement& element)
{
    // A value that is not allowed is refused by the setter and changes nothing.
    setSplayAngle (AttributeValues::getInt (element, splayAngleId, splayAngle));
}

std::shared_ptr<ISpeaker> makeSpeaker()
{
    return std::make_shared<Speaker>();
}
