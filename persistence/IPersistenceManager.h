#pragma once

#include <juce_core/juce_core.h>

/** The root of the persistence tree as the file commands see it: saves the
    whole tree to, or restores it from, a document file.
*/
class IPersistenceManager
{
public:
    virtual ~IPersistenceManager() = default;

    /** Writes the whole tree to the file, or to "LastRun.xml" in the data
        folder when the pointer is null. A failed write leaves an existing
        file as it was and fails with the reason ("No space left on
        device"). */
    virtual juce::Result save (const juce::File* file = nullptr) = 0;

    /** Restores the whole tree from the file, or from "LastRun.xml" in the
        data folder when the pointer is null. A missing, unreadable or
        refused file restores nothing. */
    virtual void load (const juce::File* file = nullptr) = 0;

    /** The data folder's full path, ending with the path separator. */
    virtual juce::String getDataDirectory() const = 0;
};
