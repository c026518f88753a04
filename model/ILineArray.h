#pragma once

#include "model/IInPositionTableController.h"
#include "model/ILineArrayGeometry.h"
#include "model/ISplayAngleTableController.h"
#include "model/ListenerList.h"

#include "persistence/IPersistent.h"

/** The model of the whole rigged array.

    Module numbers run from 1; module 1 hangs from (or stands on) the frame.
    Rigging modes: 1 single pick point, 2 front-back, 4 ground stack. Pick
    points are addressed by index 0 to 31 (the user sees hole 32 - index);
    index -1 means the frame's current pick point. Points are in the frame's
    coordinates (the frame not turned by the frame angle); angles of modules
    and forces are in the world's orientation, gravity along -y. Lengths in
    inches, angles in degrees, weights and forces in pounds.

    Every setter returns true when the request was carried out or nothing had
    to change, false when it was refused; a refusal changes nothing and
    notifies nobody.

    Threads: every change (and a restore) runs on the message thread while
    holding getLock(), notifications included. The render thread reads the
    array under the same lock, taken around each whole frame before any lock
    of the views, so that a frame never sees a half-made change. Readers on
    the message thread need no lock: only that thread writes. Never call a
    setter while holding a view's or the OpenGL host's lock: the render
    thread takes those after this one.
*/
class ILineArray : public ISplayAngleTableController
    , public IInPositionTableController
    , public ILineArrayGeometry
    , public virtual IPersistent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void numberOfModulesChanged (int newCount) = 0;
        virtual void splayAnglesChanged() = 0;

        /** The aiming angle or the frame angle changed (a new pick point too). */
        virtual void aimingAngleChanged() = 0;

        virtual void riggingModeChanged() = 0;
    };

    virtual Utilities::IListenerList<Listener>& getListeners() = 0;
};

/** A new line array with its defaults. */
std::shared_ptr<ILineArray> makeLineArray();
