#pragma once

#include "model/IInPositionTableController.h"
#include "model/ILineArray.h"
#include "model/ILineArrayGeometry.h"
#include "model/ISplayAngleTableController.h"

#include "persistence/IPersistent.h"

/** The façade through which the panel, the tables and the views read and
    change the array. Every operation has the meaning of the line array's
    operation of the same name; see ILineArray for the threading rules.
*/
class ILineArrayController : public ISplayAngleTableController
    , public IInPositionTableController
    , public ILineArrayGeometry
    , public virtual IPersistent
{
public:
    virtual void addListener (ILineArray::Listener* listener) = 0;
    virtual void removeListener (ILineArray::Listener* listener) = 0;
};
