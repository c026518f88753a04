#pragma once

#include "persistence/IPersistenceManager.h"
#include "persistence/PersistentObjectBase.h"

/** The root of the persistence tree (element "VDL") and the only part of the
    program that touches document files.

    Its data folder is a folder named after the application in the user's
    Documents folder, created when the manager is made; "LastRun.xml" lives
    there. A failure leaves both the files and the running state as they
    were; a failed save tells its reason to the caller.
*/
class PersistenceManager final : public IPersistenceManager
    , public PersistentObjectBase
{
public:
    /** The name used when there is no running application to ask. */
    static constexpr const char* defaultApplicationName = JUCE_APPLICATION_NAME_STRING;

    /** Named after the running application, or defaultApplicationName when
        there is none (tests, tools). */
    PersistenceManager();

    /** Named after the given application, in the user's Documents folder. */
    explicit PersistenceManager (const juce::String& applicationName);

    /** Named after the given application, in the given folder instead of the
        user's Documents folder. */
    PersistenceManager (const juce::String& applicationName, const juce::File& documentsFolder);

    juce::Result save (const juce::File* file = nullptr) override;
    void load (const juce::File* file = nullptr) override;
    juce::String getDataDirectory() const override;

    /** The full path of "LastRun.xml"; empty when the data folder could not
        be created. */
    juce::String getLastRunPath() const;

    juce::String getTypeName() const override;
    void saveAttributes (juce::XmlElement& element) const override;
    void restoreAttributes (const juce::XmlElement& element) override;

private:
    juce::File getTarget (const juce::File* file) const;

    const juce::String dataDirectory;
    juce::String lastRunPath;
};
