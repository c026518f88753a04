#pragma once

#include "model/IFrameAssembly.h"

/** The pick points common to both frames; the constants are the subclasses'. */
class FrameAssembly : public IFrameAssembly
{
public:
    FrameAssembly();

    bool setPickPoint (float position) override;
    float getPickPointPosition (int index) const override;
    int findPickPoint (float position) const override;
    int getNumberOfPickPoints() const override;

private:
    float currentPickPointPosition = 0.0f;
    juce::Array<float> pickPointPositions;
};

/** The frame from which the array hangs (single pick point and front-back). */
class HangingFrameAssembly final : public FrameAssembly
{
public:
    float getWeight() const override;
    void getCentreOfGravity (Geometry::Vector& out) const override;
    void getAttachPoint (Geometry::Vector& out) const override;
    void getBounds (juce::Rectangle<float>& out) const override;
    int getFrameType() const override;
    float getAngleOffset() const override;
};

/** The frame on which the array stands (ground stack). */
class GroundFrameAssembly final : public FrameAssembly
    , public virtual IGroundFrameAssembly
{
public:
    float getWeight() const override;
    void getCentreOfGravity (Geometry::Vector& out) const override;
    void getAttachPoint (Geometry::Vector& out) const override;
    void getBounds (juce::Rectangle<float>& out) const override;
    int getFrameType() const override;
    float getAngleOffset() const override;

    float getMinAimingAngle() const override;
    float getMaxAimingAngle() const override;
};
