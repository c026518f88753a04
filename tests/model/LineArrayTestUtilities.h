/*
 * Test helpers for the line array model: a listener that logs each notification as a short string
 * such as "modules(8)" or "splay", and two readers that turn the array's queries into a hole
 * number and a centre of gravity.
 */
#pragma once

#include "model/LineArray.h"

#include <string>
#include <vector>

/** Writes down every notification it receives, in order. */
class RecordingListener final : public ILineArray::Listener
{
public:
    void numberOfModulesChanged (int newCount) override { events.push_back ("modules(" + std::to_string (newCount) + ")"); }
    void splayAnglesChanged() override { events.push_back ("splay"); }
    void aimingAngleChanged() override { events.push_back ("aiming"); }
    void riggingModeChanged() override { events.push_back ("mode"); }

    /* Returns only the events since the previous call; clearing after the move makes sure the
       moved-from vector is empty. */
    std::vector<std::string> take()
    {
        auto result = std::move (events);
        events.clear();
        return result;
    }

    std::vector<std::string> events;
};

/* Holes run from 32 down, so pick point 0 is hole 32 and pick point 5 is hole 27; -1 if no pick
   point sits at pick point -1's position. */
inline int currentHole (const ILineArray& array)
{
    for (int i = 0; i < array.getNumberOfPickPoints(); ++i)
        if (array.getPickPointPosition (i) == array.getPickPointPosition (-1))
            return 32 - i;

    return -1;
}

inline Geometry::Vector centreOfGravity (const ILineArray& array)
{
    Geometry::Vector c;
    array.getCentreOfGravity (c);
    return c;
}
