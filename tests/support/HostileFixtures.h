#pragma once

// Small model and image files of each kind that has been seen to take the
// importer or the image decoder down: written from the description of the
// fault, never taken from anywhere.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace HostileFixtures
{
struct Fixture
{
    std::string name;        // what it is
    std::string modelFile;   // file name of the model
    std::string model;       // its content
    std::string textureFile; // an image beside it, when there is one
    std::string texture;
    bool mayImport = false; // a silent overread: the child may survive it
};

/** A sound Collada document with one triangle, to start the others from. */
std::string soundCollada();

/** A sound Collada document whose one polygon has no corners: it imports
    as one mesh with neither vertices nor indices.
*/
std::string emptyPolylistCollada();

/** A sound baseline JPEG of the given size, as the framework writes one. */
std::string soundJpeg (int width, int height);

/** Every hostile fixture, Collada and JPEG. */
std::vector<Fixture> all();

/** Writes the fixture's files into the folder; returns the model's path. */
juce::File write (const Fixture& fixture, const juce::File& folder);
} // namespace HostileFixtures
