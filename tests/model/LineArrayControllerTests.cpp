/*
 * Tests that LineArrayController passes each listed ILineArrayController call through to the line
 * array it was built with, with arguments and results unchanged. They also check that listeners
 * added through the controller reach the array's own listener list. Another test checks that the
 * controller is written into a parent's XML element as the array's "LineArray" element and
 * restores the array from it. The last test checks that a PersistentPassThruObject does nothing
 * once the object behind its weak_ptr is destroyed. The forwarding test uses a strict mock, and
 * the other tests use a real LineArray.
 */
#include "tests/model/LineArrayTestUtilities.h"
#include "tests/support/MockLineArray.h"

#include "model/LineArrayController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using ::testing::_;
using ::testing::DoAll;
using ::testing::Return;
using ::testing::ReturnRef;
using ::testing::SetArgReferee;

namespace
{
using Mock = ::testing::StrictMock<MockLineArray>;

// One forwarding check: expect sets a single expectation on the mock, and callAndCheck makes the
// matching call through the controller interface and compares the result or out-parameters.
struct ForwardingCase
{
    // Label passed to SCOPED_TRACE so that a failure names the operation.
    const char* operation;
    std::function<void (Mock&)> expect;
    std::function<void (ILineArrayController&)> callAndCheck;
};

// point and otherPoint differ in every nonzero component, so a swapped or unwritten out-parameter
// cannot compare equal by chance.
const Geometry::Vector point (1.5f, -2.5f, 0.0f);
const Geometry::Vector otherPoint (-7.0f, 3.25f, 0.0f);
} // namespace

TEST (LineArrayController, ForwardsEveryOperationUnchanged)
{
    // Static so that the capture-less getLock lambdas can refer to it; a static local needs no
    // capture, while rectangle below has to be captured by value.
    static juce::CriticalSection lock;
    const juce::Rectangle<float> rectangle (1.0f, 2.0f, 3.0f, 4.0f);

    // Each case passes arguments and a result that only the line array could
    // have given, and checks the controller hands both through untouched.
    const std::vector<ForwardingCase> cases = {
        { "getSplayAngle", [] (Mock& m)
          { EXPECT_CALL (m, getSplayAngle (3)).WillOnce (Return (14)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getSplayAngle (3), 14); } },
        { "setSplayAngle", [] (Mock& m)
          { EXPECT_CALL (m, setSplayAngle (4, 18)).WillOnce (Return (false)); },
          [] (ILineArrayController& c)
          { EXPECT_FALSE (c.setSplayAngle (4, 18)); } },
        { "getAllowedSplayAngles", [] (Mock& m)
          { EXPECT_CALL (m, getAllowedSplayAngles (2)).WillOnce (Return (juce::Array<int> ({ 1, 3 }))); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getAllowedSplayAngles (2), juce::Array<int> ({ 1, 3 })); } },
        { "getModuleAngle", [] (Mock& m)
          { EXPECT_CALL (m, getModuleAngle (0)).WillOnce (Return (-1.25f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getModuleAngle (0), -1.25f); } },
        { "setAimingAngle", [] (Mock& m)
          { EXPECT_CALL (m, setAimingAngle (-3.9f)).WillOnce (Return (true)); },
          [] (ILineArrayController& c)
          { EXPECT_TRUE (c.setAimingAngle (-3.9f)); } },
        { "getAimingAngleForPickPoint", [] (Mock& m)
          { EXPECT_CALL (m, getAimingAngleForPickPoint (-1)).WillOnce (Return (2.5f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getAimingAngleForPickPoint (-1), 2.5f); } },
        { "getMinAimingAngle", [] (Mock& m)
          { EXPECT_CALL (m, getMinAimingAngle()).WillOnce (Return (-5.8f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getMinAimingAngle(), -5.8f); } },
        { "getMaxAimingAngle", [] (Mock& m)
          { EXPECT_CALL (m, getMaxAimingAngle()).WillOnce (Return (5.8f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getMaxAimingAngle(), 5.8f); } },
        { "getPickPointForAimingAngle", [] (Mock& m)
          { EXPECT_CALL (m, getPickPointForAimingAngle (1.5f)).WillOnce (Return (7)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getPickPointForAimingAngle (1.5f), 7); } },
        { "getNumberOfPickPoints", [] (Mock& m)
          { EXPECT_CALL (m, getNumberOfPickPoints()).WillOnce (Return (31)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getNumberOfPickPoints(), 31); } },
        { "getRiggingMode", [] (Mock& m)
          { EXPECT_CALL (m, getRiggingMode()).WillOnce (Return (4)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getRiggingMode(), 4); } },
        { "setRiggingMode", [] (Mock& m)
          { EXPECT_CALL (m, setRiggingMode (2)).WillOnce (Return (false)); },
          [] (ILineArrayController& c)
          { EXPECT_FALSE (c.setRiggingMode (2)); } },
        { "setNumberOfModules", [] (Mock& m)
          { EXPECT_CALL (m, setNumberOfModules (-1)).WillOnce (Return (false)); },
          [] (ILineArrayController& c)
          { EXPECT_FALSE (c.setNumberOfModules (-1)); } },
        { "getNumberOfModules", [] (Mock& m)
          { EXPECT_CALL (m, getNumberOfModules()).WillOnce (Return (13)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getNumberOfModules(), 13); } },
        { "getPickPointPosition", [] (Mock& m)
          { EXPECT_CALL (m, getPickPointPosition (5)).WillOnce (Return (-17.1f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getPickPointPosition (5), -17.1f); } },
        { "getModuleAngleOffset", [] (Mock& m)
          { EXPECT_CALL (m, getModuleAngleOffset (9)).WillOnce (Return (-9.5f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getModuleAngleOffset (9), -9.5f); } },
        { "getCentreOfGravity", [] (Mock& m)
          { EXPECT_CALL (m, getCentreOfGravity (_)).WillOnce (SetArgReferee<0> (point)); },
          [] (ILineArrayController& c)
          { Geometry::Vector v; c.getCentreOfGravity (v); EXPECT_EQ (v, point); } },
        { "getNextModuleOffset", [] (Mock& m)
          { EXPECT_CALL (m, getNextModuleOffset (2, _)).WillOnce (SetArgReferee<1> (point)); },
          [] (ILineArrayController& c)
          { Geometry::Vector v; c.getNextModuleOffset (2, v); EXPECT_EQ (v, point); } },
        { "getGroundStackOffset", [] (Mock& m)
          { EXPECT_CALL (m, getGroundStackOffset (3, _)).WillOnce (SetArgReferee<1> (point)); },
          [] (ILineArrayController& c)
          { Geometry::Vector v; c.getGroundStackOffset (3, v); EXPECT_EQ (v, point); } },
        { "getFrameAttachPoint", [] (Mock& m)
          { EXPECT_CALL (m, getFrameAttachPoint (_)).WillOnce (SetArgReferee<0> (point)); },
          [] (ILineArrayController& c)
          { Geometry::Vector v; c.getFrameAttachPoint (v); EXPECT_EQ (v, point); } },
        { "getRearLinkPin", [] (Mock& m)
          { EXPECT_CALL (m, getRearLinkPin (4, _, true)).WillOnce (SetArgReferee<1> (point)); },
          [] (ILineArrayController& c)
          { Geometry::Vector v; c.getRearLinkPin (4, v, true); EXPECT_EQ (v, point); } },
        { "getRearLinkLowerPin", [] (Mock& m)
          { EXPECT_CALL (m, getRearLinkLowerPin (5, _)).WillOnce (SetArgReferee<1> (point)); },
          [] (ILineArrayController& c)
          { Geometry::Vector v; c.getRearLinkLowerPin (5, v); EXPECT_EQ (v, point); } },
        { "getLinkForces", [] (Mock& m)
          { EXPECT_CALL (m, getLinkForces (6, _, _)).WillOnce (DoAll (SetArgReferee<1> (point), SetArgReferee<2> (otherPoint))); },
          [] (ILineArrayController& c)
          { Geometry::Vector f, b; c.getLinkForces (6, f, b); EXPECT_EQ (f, point); EXPECT_EQ (b, otherPoint); } },
        { "hitTest", [] (Mock& m)
          { EXPECT_CALL (m, hitTest (juce::Point<float> (-4.0f, 2.0f))).WillOnce (Return (-1)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.hitTest ({ -4.0f, 2.0f }), -1); } },
        { "getItemBounds", [rectangle] (Mock& m)
          { EXPECT_CALL (m, getItemBounds (0, _)).WillOnce (SetArgReferee<1> (rectangle)); },
          [rectangle] (ILineArrayController& c)
          { juce::Rectangle<float> r; c.getItemBounds (0, r); EXPECT_EQ (r, rectangle); } },
        { "getFrameAngle", [] (Mock& m)
          { EXPECT_CALL (m, getFrameAngle()).WillOnce (Return (6.4f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getFrameAngle(), 6.4f); } },
        { "getLock", [] (Mock& m)
          { EXPECT_CALL (m, getLock()).WillOnce (ReturnRef (lock)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (&c.getLock(), &lock); } },
        { "getCumulativeWeight", [] (Mock& m)
          { EXPECT_CALL (m, getCumulativeWeight (0)).WillOnce (Return (545.5f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getCumulativeWeight (0), 545.5f); } },
        { "getMaxRearLinkStress", [] (Mock& m)
          { EXPECT_CALL (m, getMaxRearLinkStress()).WillOnce (Return (964.7f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getMaxRearLinkStress(), 964.7f); } },
        { "getRearLinkLimit", [] (Mock& m)
          { EXPECT_CALL (m, getRearLinkLimit()).WillOnce (Return (17000.0f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getRearLinkLimit(), 17000.0f); } },
        { "getRearLinkDesignFactor", [] (Mock& m)
          { EXPECT_CALL (m, getRearLinkDesignFactor()).WillOnce (Return (18.6f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getRearLinkDesignFactor(), 18.6f); } },
        { "getMaxFrontLinkStress", [] (Mock& m)
          { EXPECT_CALL (m, getMaxFrontLinkStress()).WillOnce (Return (458.2f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getMaxFrontLinkStress(), 458.2f); } },
        { "getFrontLinkLimit", [] (Mock& m)
          { EXPECT_CALL (m, getFrontLinkLimit()).WillOnce (Return (16000.0f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getFrontLinkLimit(), 16000.0f); } },
        { "getFrontLinkDesignFactor", [] (Mock& m)
          { EXPECT_CALL (m, getFrontLinkDesignFactor()).WillOnce (Return (39.2f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getFrontLinkDesignFactor(), 39.2f); } },
        { "getFlybarMotorLoad", [] (Mock& m)
          { EXPECT_CALL (m, getFlybarMotorLoad()).WillOnce (Return (545.0f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getFlybarMotorLoad(), 545.0f); } },
        { "getPullupMotorLoad", [] (Mock& m)
          { EXPECT_CALL (m, getPullupMotorLoad()).WillOnce (Return (1.0f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getPullupMotorLoad(), 1.0f); } },
        { "getNetDesignFactor", [] (Mock& m)
          { EXPECT_CALL (m, getNetDesignFactor()).WillOnce (Return (7.5f)); },
          [] (ILineArrayController& c)
          { EXPECT_EQ (c.getNetDesignFactor(), 7.5f); } },
    };

    // StrictMock fails on any call that has no expectation, so a controller that made an extra
    // call on the array, or called a different method, would fail here.
    auto mock = std::make_shared<Mock>();
    // The controller and this test share ownership of the mock, so expectations can still be set
    // after construction.
    LineArrayController controller (mock);

    for (const auto& c : cases)
    {
        // Failures inside the case are reported with its operation name.
        SCOPED_TRACE (c.operation);
        // The expectation must be in place before the call, or the strict mock would reject the
        // call as unexpected.
        c.expect (*mock);
        c.callAndCheck (controller);
        // Checks that the single WillOnce was used and clears it, so the next case starts with no
        // leftover expectation; ASSERT ends the test at the first failing case.
        ASSERT_TRUE (::testing::Mock::VerifyAndClearExpectations (mock.get()));
    }
}

// Uses a real LineArray so that the listener hears the events the array itself sends.
TEST (LineArrayController, ListenersGoToTheLineArrayList)
{
    auto array = std::make_shared<LineArray>();
    LineArrayController controller (array);
    RecordingListener listener;

    controller.addListener (&listener);
    // The second add of the same listener still gives a single delivery of each event below.
    controller.addListener (&listener);
    ASSERT_TRUE (controller.setNumberOfModules (3));
    // Setting 3 modules sends "aiming" before "modules(3)".
    EXPECT_EQ (listener.take(), std::vector<std::string> ({ "aiming", "modules(3)" }));

    // Calls that return false send no event: module 2 does not accept 18, and -1 is not a valid
    // module count.
    EXPECT_FALSE (controller.setSplayAngle (2, 18));
    EXPECT_FALSE (controller.setNumberOfModules (-1));
    EXPECT_TRUE (listener.take().empty());

    // One remove is enough even after two adds, because the listener was only on the list once.
    controller.removeListener (&listener);
    ASSERT_TRUE (controller.setNumberOfModules (4));
    EXPECT_TRUE (listener.take().empty());
}

TEST (LineArrayController, StandsForTheLineArrayInTheDocument)
{
    auto array = std::make_shared<LineArray>();
    // The factory's result can be added as a child of a persistent parent, unlike the plain
    // controller above.
    auto controller = makeLineArrayController (array);
    // The type name is the array's, so the document cannot tell the controller from the array.
    EXPECT_EQ (controller->getTypeName(), "LineArray");

    // A parent that holds the controller writes the array's element.
    struct Panel final : PersistentObjectBase
    {
        // The parent writes no attributes of its own, so its element holds only what its children
        // write.
        Panel()
            : PersistentObjectBase (1)
        {
        }
        juce::String getTypeName() const override { return "RiggingComponent"; }
        void saveAttributes (juce::XmlElement&) const override {}
        void restoreAttributes (const juce::XmlElement&) override {}
    } panel;

    panel.addChild (controller);
    juce::XmlElement element ("RiggingComponent");
    panel.saveToXml (&element);

    // The controller adds exactly one child element, and it is the array's.
    ASSERT_EQ (element.getNumChildElements(), 1);
    auto* lineArray = element.getChildByName ("LineArray");
    ASSERT_NE (lineArray, nullptr);
    // A default array has 8 modules and one child element for each.
    EXPECT_EQ (lineArray->getIntAttribute ("modules"), 8);
    EXPECT_EQ (lineArray->getNumChildElements(), 8);

    // Editing the saved element and restoring through the parent must reach the shared array
    // through the controller.
    lineArray->setAttribute ("modules", 5);
    panel.restoreFromXml (&element);
    EXPECT_EQ (array->getNumberOfModules(), 5);
}

TEST (PersistentPassThruObject, ForgetsADestroyedObject)
{
    auto array = std::make_shared<LineArray>();
    // Holds only a weak_ptr, so the array's lifetime stays with the shared_ptr above.
    PersistentPassThruObject passThru { std::weak_ptr<IPersistent> (array) };
    EXPECT_EQ (passThru.getTypeName(), "LineArray");

    // Drops the only owning reference, so the weak_ptr expires.
    array.reset();
    EXPECT_EQ (passThru.getTypeName(), "");

    // The element already holds an attribute, so any write or clearing by the calls below would
    // change its text.
    juce::XmlElement element ("LineArray");
    element.setAttribute ("modules", 3);
    const auto before = element.toString();
    passThru.saveToXml (&element);
    passThru.restoreFromXml (&element);
    passThru.saveAttributes (element);
    passThru.restoreAttributes (element);
    // None of the four persistence calls changed the element after the target was gone.
    EXPECT_EQ (element.toString(), before);
}
