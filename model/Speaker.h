#pragma once

#include "ISpeaker.h"

#include <PersistentObjectBase.h>

#include <memory>

/** The loudspeaker module. Every instance has the same constants; the only
    state is the splay angle. Stored as the element "Speaker".
*/
class Speaker final : public ISpeaker,
                      public PersistentObjectBase
{
public:
    Speaker();

    int getSplayAngle() const override;
    bool setSplayAngle (int degrees) override;
    juce::Array<int> getAllowedSplayAngles() const override;
    float getAngleOffset() const override;
    float getWeight() const override;
    void getCentreOfGravity (Geometry::Vector& out) const override;
    void getNextModuleOffset (Geometry::Vector& out) const override;
    void getRearLinkPin (Geometry::Vector& out, bool unrotated) const override;
    void getRearLinkLowerPin (Geometry::Vector& out) const override;
    void getGroundStackPin (Geometry::Vector& out) const override;
    void getBounds (juce::Rectangle<float>& out) const override;

    juce::String getTypeName() const override;
    void saveAttributes (juce::XmlElement& element) const override;
    void restoreAttributes (const juce::XmlElement& element) override;

    static const juce::Identifier splayAngleId;
    static constexpr const char* typeName = "Speaker";

private:
    Geometry::Vector turnRearLinkPin (int degrees) const;

    juce::Array<int> allowedSplayAngles;
    int splayAngle = 20;

    // Turned when the splay angle is set: every recalculation asks for it.
    Geometry::Vector rotatedRearLinkPin;
};

/** A new module with the allowed angles and splay angle 20. */
std::shared_ptr<ISpeaker> makeSpeaker();
