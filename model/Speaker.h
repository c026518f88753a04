#pragma once

#include "model/ISpeaker.h"

#include "persistence/PersistentObjectBase.h"

#include <memory>

/** The loudspeaker module. Every instance has the same constants; the only
    state is the splay angle. Stored as the element "Speaker".
*/
class Speaker final : public ISpeaker
    , public PersistentObjectBase
{
public:
    Speaker();

    // The constants and the splay angle are defined here: the line array
    // asks for them several times per module on every change, and holding
    // its modules as this class it has them inlined.
    int getSplayAngle() const override { return splayAngle; }
    bool setSplayAngle (int degrees) override;
    juce::Array<int> getAllowedSplayAngles() const override;
    float getAngleOffset() const override { return -10.0f; }
    float getWeight() const override { return 63.771f; }

    void getCentreOfGravity (Geometry::Vector& out) const override
    {
        // The angle offset is a constant of the module: turned once, not on
        // every recalculation.
        static const Geometry::Vector centre = Geometry::rotate (-10.0f, { -6.6396f, -6.608f, 0.0f });
        out = centre;
    }

    void getNextModuleOffset (Geometry::Vector& out) const override { out = Geometry::Vector (-2.305f, -13.0733f, 0.0f); }

    void getRearLinkPin (Geometry::Vector& out, bool unrotated) const override
    {
        out = unrotated ? Geometry::Vector (-9.055118f, 0.0f, 0.0f) : rotatedRearLinkPin;
    }

    void getRearLinkLowerPin (Geometry::Vector& out) const override;
    void getGroundStackPin (Geometry::Vector& out) const override { out = Geometry::Vector (-8.509029f, 3.097033f, 0.0f); }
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
