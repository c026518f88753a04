#pragma once

#include "model/ILineArray.h"
#include "model/ILineArrayController.h"

#include <gmock/gmock.h>

namespace Mocks
{
/** The operations that the line array and its controller have in common,
    as mocks: the controller forwards each of them to the array, and both
    are persistent.
*/
template <typename Interface>
class MockArrayOperations : public Interface
{
public:
    // Each MOCK_METHOD repeats the interface's const and override qualifiers, so a signature that
    // drifts from the interface stops the build instead of leaving the real method unmocked.
    MOCK_METHOD (int, getSplayAngle, (int), (const, override));
    MOCK_METHOD (bool, setSplayAngle, (int, int), (override));
    MOCK_METHOD (juce::Array<int>, getAllowedSplayAngles, (int), (const, override));
    MOCK_METHOD (float, getModuleAngle, (int), (const, override));
    MOCK_METHOD (bool, setAimingAngle, (float), (override));
    MOCK_METHOD (float, getAimingAngleForPickPoint, (int), (const, override));
    MOCK_METHOD (float, getMinAimingAngle, (), (const, override));
    MOCK_METHOD (float, getMaxAimingAngle, (), (const, override));
    MOCK_METHOD (int, getPickPointForAimingAngle, (float), (const, override));
    MOCK_METHOD (int, getNumberOfPickPoints, (), (const, override));
    MOCK_METHOD (int, getRiggingMode, (), (const, override));
    MOCK_METHOD (bool, setRiggingMode, (int), (override));

    MOCK_METHOD (float, getCumulativeWeight, (int), (const, override));
    MOCK_METHOD (float, getMaxRearLinkStress, (), (const, override));
    MOCK_METHOD (float, getRearLinkLimit, (), (const, override));
    MOCK_METHOD (float, getRearLinkDesignFactor, (), (const, override));
    MOCK_METHOD (float, getMaxFrontLinkStress, (), (const, override));
    MOCK_METHOD (float, getFrontLinkLimit, (), (const, override));
    MOCK_METHOD (float, getFrontLinkDesignFactor, (), (const, override));
    MOCK_METHOD (float, getFlybarMotorLoad, (), (const, override));
    MOCK_METHOD (float, getPullupMotorLoad, (), (const, override));
    MOCK_METHOD (float, getNetDesignFactor, (), (const, override));

    MOCK_METHOD (bool, setNumberOfModules, (int), (override));
    MOCK_METHOD (int, getNumberOfModules, (), (const, override));
    MOCK_METHOD (float, getPickPointPosition, (int), (const, override));
    MOCK_METHOD (float, getModuleAngleOffset, (int), (const, override));
    // The out-parameter getters return void and fill a Geometry::Vector, so a test gives the
    // caller a value with SetArgReferee or Invoke; a plain Return has nothing to hand back.
    MOCK_METHOD (void, getCentreOfGravity, (Geometry::Vector&), (const, override));
    MOCK_METHOD (void, getNextModuleOffset, (int, Geometry::Vector&), (const, override));
    MOCK_METHOD (void, getGroundStackOffset, (int, Geometry::Vector&), (const, override));
    MOCK_METHOD (void, getFrameAttachPoint, (Geometry::Vector&), (const, override));
    MOCK_METHOD (void, getRearLinkPin, (int, Geometry::Vector&, bool), (const, override));
    MOCK_METHOD (void, getRearLinkLowerPin, (int, Geometry::Vector&), (const, override));
    MOCK_METHOD (void, getLinkForces, (int, Geometry::Vector&, Geometry::Vector&), (const, override));
    MOCK_METHOD (int, hitTest, (juce::Point<float>), (const, override));
    MOCK_METHOD (void, getItemBounds, (int, juce::Rectangle<float>&), (const, override));
    MOCK_METHOD (float, getFrameAngle, (), (const, override));
    // The return is a reference, for which gmock has no default value, so a test whose code under
    // test calls getLock must give it a CriticalSection of its own through ReturnRef.
    MOCK_METHOD (juce::CriticalSection&, getLock, (), (const, override));

    MOCK_METHOD (juce::String, getTypeName, (), (const, override));
    MOCK_METHOD (void, saveAttributes, (juce::XmlElement&), (const, override));
    MOCK_METHOD (void, restoreAttributes, (const juce::XmlElement&), (override));
    MOCK_METHOD (void, saveToXml, (juce::XmlElement*), (const, override));
    MOCK_METHOD (void, restoreFromXml, (const juce::XmlElement*), (override));
};
} // namespace Mocks

/** The line array as a mock, for tests of what the controller asks of it. */
class MockLineArray : public Mocks::MockArrayOperations<ILineArray>
{
public:
    // Also returns a reference, so a test that reaches it needs ReturnRef to a listener list that
    // outlives the call.
    MOCK_METHOD (Utilities::IListenerList<Listener>&, getListeners, (), (override));
};

/** The controller as a mock, for tests that watch what the panel, its tables
    and their editors ask of the array. */
class MockLineArrayController : public Mocks::MockArrayOperations<ILineArrayController>
{
public:
    // The controller takes listeners one at a time instead of handing out its list, so these two
    // are mocked here rather than in the shared template.
    MOCK_METHOD (void, addListener, (ILineArray::Listener*), (override));
    MOCK_METHOD (void, removeListener, (ILineArray::Listener*), (override));
};
