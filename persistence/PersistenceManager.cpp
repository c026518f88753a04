#include "PersistenceManager.h"

#include "DocumentReader.h"
#include "ExecutableVersion.h"

#include <juce_events/juce_events.h>

namespace
{
juce::String getRunningApplicationName()
{
    if (auto* application = juce::JUCEApplicationBase::getInstance())
    {
        const auto name = application->getApplicationName();

        if (name.isNotEmpty())
            return name;
    }

    return PersistenceManager::defaultApplicationName;
}

juce::String makeDataDirectory (const juce::File& documentsFolder, const juce::String& applicationName)
{
    // An empty name would make the Documents folder itself the data folder.
    const auto name = applicationName.isNotEmpty() ? applicationName : juce::String (PersistenceManager::defaultApplicationName);
    return juce::File::addTrailingSeparator (documentsFolder.getFullPathName()) + name + juce::File::getSeparatorString();
}

/** Writes the document beside the target and then puts it in the target's
    place, so that a failed write leaves the old file whole.

    juce::XmlElement::writeTo (File) does the same but misses a short write:
    its buffered stream drops the result of the final write, so a disk that
    fills up (or a file size limit) part-way through would replace the old
    file with the front of the new one. Here the stream is unbuffered, so the
    one write reports a short count, and the written size is checked before
    the old file is replaced.
*/
bool writeDocument (const juce::XmlElement& root, const juce::File& target)
{
    juce::MemoryOutputStream text;
    root.writeTo (text, juce::XmlElement::TextFormat());

    juce::TemporaryFile temporary (target);

    {
        juce::FileOutputStream out (temporary.getFile(), 0);

        if (! out.openedOk())
            return false;

        if (! out.write (text.getData(), text.getDataSize()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    if (temporary.getFile().getSize() != static_cast<juce::int64> (text.getDataSize()))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

PersistenceManager::PersistenceManager()
    : PersistenceManager (getRunningApplicationName())
{
}

PersistenceManager::PersistenceManager (const juce::String& applicationName)
    : PersistenceManager (applicationName, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory))
{
}

PersistenceManager::PersistenceManager (const juce::String& applicationName, const juce::File& documentsFolder)
    : PersistentObjectBase (1)
    , dataDirectory (makeDataDirectory (documentsFolder, applicationName))
{
    if (juce::File (dataDirectory).createDirectory().wasOk())
        lastRunPath = dataDirectory + "LastRun.xml";
}

void PersistenceManager::save (const juce::File* file)
{
    const auto target = getTarget (file);

    if (target == juce::File())
        return;

    juce::XmlElement root (getTypeName());
    saveToXml (&root);

    // Nothing is reported: a failed write has left the old file as it was.
    writeDocument (root, target);
}

void PersistenceManager::load (const juce::File* file)
{
    const auto target = getTarget (file);

    if (target == juce::File())
        return;

    if (const auto root = DocumentReader::readFile (target))
        restoreFromXml (root.get());
}

juce::String PersistenceManager::getDataDirectory() const
{
    return dataDirectory;
}

juce::String PersistenceManager::getLastRunPath() const
{
    return lastRunPath;
}

juce::String PersistenceManager::getTypeName() const
{
    return "VDL";
}

void PersistenceManager::saveAttributes (juce::XmlElement& element) const
{
    element.setAttribute ("appVersion", getExecutableFileVersion());
}

void PersistenceManager::restoreAttributes (const juce::XmlElement&)
{
    // Neither "version" nor "appVersion" is ever read.
}

juce::File PersistenceManager::getTarget (const juce::File* file) const
{
    if (file != nullptr)
        return *file;

    if (lastRunPath.isEmpty())
        return {};

    return juce::File (lastRunPath);
}
