/*
 * Forwards each ILineArrayController call unchanged to the shared ILineArray it was built with,
 * adding no state or checks of its own; results, listener registrations and the lock all belong to
 * that array. Persistence goes to the same object through the pass-through base, which holds it
 * only weakly, while the controller's own shared pointer keeps the array alive as long as the
 * controller exists. Callers that read several values as one consistent set take getLock first,
 * since each forwarded call reads the array separately.
 */
#include "model/LineArrayController.h"

// Bases are built before members whatever the written order, so the weak pointer is taken from the
// parameter before the member's initialiser moves it away.
LineArrayController::LineArrayController (std::shared_ptr<ILineArray> lineArrayToControl)
    : PersistentPassThruObject (std::weak_ptr<IPersistent> (lineArrayToControl))
    , lineArray (std::move (lineArrayToControl))
{
}

int LineArrayController::getSplayAngle (int module) const
{
    return lineArray->getSplayAngle (module);
}

bool LineArrayController::setSplayAngle (int module, int degrees)
{
    return lineArray->setSplayAngle (module, degrees);
}

juce::Array<int> LineArrayController::getAllowedSplayAngles (int module) const
{
    return lineArray->getAllowedSplayAngles (module);
}

float LineArrayController::getModuleAngle (int module) const
{
    return lineArray->getModuleAngle (module);
}

bool LineArrayController::setAimingAngle (float degrees)
{
    return lineArray->setAimingAngle (degrees);
}

float LineArrayController::getAimingAngleForPickPoint (int index) const
{
    return lineArray->getAimingAngleForPickPoint (index);
}

float LineArrayController::getMinAimingAngle() const
{
    return lineArray->getMinAimingAngle();
}

float LineArrayController::getMaxAimingAngle() const
{
    return lineArray->getMaxAimingAngle();
}

int LineArrayController::getPickPointForAimingAngle (float degrees) const
{
    return lineArray->getPickPointForAimingAngle (degrees);
}

int LineArrayController::getNumberOfPickPoints() const
{
    return lineArray->getNumberOfPickPoints();
}

int LineArrayController::getRiggingMode() const
{
    return lineArray->getRiggingMode();
}

bool LineArrayController::setRiggingMode (int mode)
{
    return lineArray->setRiggingMode (mode);
}

float LineArrayController::getCumulativeWeight (int index) const
{
    return lineArray->getCumulativeWeight (index);
}

float LineArrayController::getMaxRearLinkStress() const
{
    return lineArray->getMaxRearLinkStress();
}

float LineArrayController::getRearLinkLimit() const
{
    return lineArray->getRearLinkLimit();
}

float LineArrayController::getRearLinkDesignFactor() const
{
    return lineArray->getRearLinkDesignFactor();
}

float LineArrayController::getMaxFrontLinkStress() const
{
    return lineArray->getMaxFrontLinkStress();
}

float LineArrayController::getFrontLinkLimit() const
{
    return lineArray->getFrontLinkLimit();
}

float LineArrayController::getFrontLinkDesignFactor() const
{
    return lineArray->getFrontLinkDesignFactor();
}

float LineArrayController::getFlybarMotorLoad() const
{
    return lineArray->getFlybarMotorLoad();
}

float LineArrayController::getPullupMotorLoad() const
{
    return lineArray->getPullupMotorLoad();
}

float LineArrayController::getNetDesignFactor() const
{
    return lineArray->getNetDesignFactor();
}

bool LineArrayController::setNumberOfModules (int count)
{
    // The array's result is passed back as it is; the controller neither clamps nor checks count.
    return lineArray->setNumberOfModules (count);
}

int LineArrayController::getNumberOfModules() const
{
    return lineArray->getNumberOfModules();
}

float LineArrayController::getPickPointPosition (int index) const
{
    return lineArray->getPickPointPosition (index);
}

float LineArrayController::getModuleAngleOffset (int module) const
{
    return lineArray->getModuleAngleOffset (module);
}

void LineArrayController::getCentreOfGravity (Geometry::Vector& out) const
{
    lineArray->getCentreOfGravity (out);
}

void LineArrayController::getNextModuleOffset (int module, Geometry::Vector& out) const
{
    lineArray->getNextModuleOffset (module, out);
}

void LineArrayController::getGroundStackOffset (int module, Geometry::Vector& out) const
{
    lineArray->getGroundStackOffset (module, out);
}

void LineArrayController::getFrameAttachPoint (Geometry::Vector& out) const
{
    lineArray->getFrameAttachPoint (out);
}

void LineArrayController::getRearLinkPin (int module, Geometry::Vector& out, bool unrotated) const
{
    lineArray->getRearLinkPin (module, out, unrotated);
}

void LineArrayController::getRearLinkLowerPin (int module, Geometry::Vector& out) const
{
    lineArray->getRearLinkLowerPin (module, out);
}

void LineArrayController::addListener (ILineArray::Listener* listener)
{
    // Registers on the array's own listener list; the controller relays no notifications itself.
    lineArray->getListeners().add (listener);
}

void LineArrayController::removeListener (ILineArray::Listener* listener)
{
    // Removes from the same list that addListener registered on.
    lineArray->getListeners().remove (listener);
}

void LineArrayController::getLinkForces (int module, Geometry::Vector& front, Geometry::Vector& rear) const
{
    lineArray->getLinkForces (module, front, rear);
}

int LineArrayController::hitTest (juce::Point<float> point) const
{
    return lineArray->hitTest (point);
}

void LineArrayController::getItemBounds (int item, juce::Rectangle<float>& out) const
{
    lineArray->getItemBounds (item, out);
}

float LineArrayController::getFrameAngle() const
{
    return lineArray->getFrameAngle();
}

juce::CriticalSection& LineArrayController::getLock() const
{
    // The returned section belongs to the array, so holding it excludes every user of the array,
    // not only callers of this controller.
    return lineArray->getLock();
}

std::shared_ptr<ILineArrayController> makeLineArrayController (std::shared_ptr<ILineArray> lineArray)
{
    // The returned controller shares ownership of lineArray with the caller.
    return std::make_shared<LineArrayController> (std::move (lineArray));
}
