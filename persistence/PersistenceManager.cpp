#include "persistence/PersistenceManager.h"

#include "persistence/DocumentReader.h"
#include "persistence/ExecutableVersion.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

/** Writes all the bytes, or fails with the system's reason. A write that
    stops short (a disk that fills up, a file size limit) tells no reason of
    its own; the write of the rest then fails with it. */
juce::Result writeAll (juce::FileOutputStream& out, const char* data, size_t size)
{
    const auto start = out.getPosition();

    for (;;)
    {
        const auto written = static_cast<size_t> (out.getPosition() - start);

        if (written >= size)
            return juce::Result::ok();

        if (out.write (data + written, size - written))
            continue;

        if (out.getStatus().failed())
            return out.getStatus();

        if (static_cast<size_t> (out.getPosition() - start) == written)
            return juce::Result::fail ("Nothing more could be written");
    }
}

/** Writes the document beside the target and then puts it in the target's
    place, so that a failed write leaves the old file whole. The result names
    the reason of a failure as the system gives it.

    juce::XmlElement::writeTo (File) does the same but misses a short write:
    its buffered stream drops the result of the final write, so a disk that
    fills up (or a file size limit) part-way through would replace the old
    file with the front of the new one. Here the stream is unbuffered, so
    every write reports its count, and the written size is checked before the
    old file is replaced.
*/
juce::Result writeDocument (const juce::XmlElement& root, const juce::File& target)
{
    juce::MemoryOutputStream text;
    root.writeTo (text, juce::XmlElement::TextFormat());

    juce::TemporaryFile temporary (target);

    {
        juce::FileOutputStream out (temporary.getFile(), 0);

        if (! out.openedOk())
            return out.getStatus();

        if (const auto written = writeAll (out, static_cast<const char*> (text.getData()), text.getDataSize()); written.failed())
            return written;

        // The data on the disk before the old file goes.
        out.flush();

        if (out.getStatus().failed())
            return out.getStatus();
    }

    if (temporary.getFile().getSize() != static_cast<juce::int64> (text.getDataSize()))
        return juce::Result::fail ("The file was not written whole");

    // A rename within the folder: the target is the old file or the new one,
    // never a mixture. (The framework's own replacement falls back to copying
    // over the target in place.)
    if (std::rename (temporary.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return juce::Result::fail (std::strerror (errno));

    return juce::Result::ok();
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

juce::Result PersistenceManager::save (const juce::File* file)
{
    const auto target = getTarget (file);

    if (target == juce::File())
        return juce::Result::fail ("The data folder " + dataDirectory.quoted() + " could not be created");

    juce::XmlElement root (getTypeName());
    saveToXml (&root);

    // A failed write has left the old file as it was; the caller tells.
    return writeDocument (root, target);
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
