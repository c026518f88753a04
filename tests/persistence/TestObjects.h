#pragma once

#include "persistence/PersistentObjectBase.h"
#include "tests/support/XmlElements.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

/** A persistent object with one int attribute, "value", and any number of
    further text attributes written in the order they were given. It counts
    how often it was restored, so a test can tell "restored to the same
    value" from "not restored at all".
*/
class TestObject : public PersistentObjectBase
{
public:
    explicit TestObject (juce::String typeNameToUse, int formatVersion = 1, int initialValue = 0)
        : PersistentObjectBase (formatVersion)
        , typeName (std::move (typeNameToUse))
        , value (initialValue)
    {
    }

    juce::String getTypeName() const override { return typeName; }

    void saveAttributes (juce::XmlElement& element) const override
    {
        element.setAttribute ("value", value);

        for (const auto& [name, text] : texts)
            element.setAttribute (name, text);
    }

    void restoreAttributes (const juce::XmlElement& element) override
    {
        ++restoreCount;
        value = element.getIntAttribute ("value", value);

        for (auto& [name, text] : texts)
            text = element.getStringAttribute (name, text);
    }

    /** Adds a further attribute, written after "value". */
    void addText (const juce::String& name, const juce::String& text) { texts.emplace_back (name, text); }

    juce::String getText (const juce::String& name) const
    {
        for (const auto& [n, text] : texts)
            if (n == name)
                return text;

        return {};
    }

    const juce::String typeName;
    int value = 0;
    int restoreCount = 0;

private:
    std::vector<std::pair<juce::String, juce::String>> texts;
};

/** A folder of its own under the system's temporary folder, removed with
    everything in it when the object goes. */
class TemporaryFolder
{
public:
    // A name of its own: tests run as processes side by side, and two that
    // both took the first free name would share, and delete, one folder.
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("vdl-persistence-test-" + juce::Uuid().toDashedString()))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    juce::File getFile (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

    const juce::File folder;
};

/** The bytes of a file as text, exactly as they stand (no line-ending or
    encoding conversion). */
inline std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return std::string (static_cast<const char*> (data.getData()), data.getSize());
}

inline bool writeBytes (const juce::File& file, const std::string& bytes)
{
    // replaceWithData deletes the file when given no bytes.
    if (bytes.empty())
        return file.deleteFile() && file.create().wasOk();

    return file.replaceWithData (bytes.data(), bytes.size());
}
