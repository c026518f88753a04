#pragma once

/** What the in-position table shows: loads in pounds, design factors as
    plain ratios. The line array and its controller both offer it. */
class IInPositionTableController
{
public:
    virtual ~IInPositionTableController() = default;

    virtual float getCumulativeWeight (int index) const = 0;
    virtual float getMaxRearLinkStress() const = 0;
    virtual float getRearLinkLimit() const = 0;
    virtual float getRearLinkDesignFactor() const = 0;
    virtual float getMaxFrontLinkStress() const = 0;
    virtual float getFrontLinkLimit() const = 0;
    virtual float getFrontLinkDesignFactor() const = 0;
    virtual float getFlybarMotorLoad() const = 0;
    virtual float getPullupMotorLoad() const = 0;
    virtual float getNetDesignFactor() const = 0;
};
