/*
 * Builds COLLADA model documents and JPEG textures that each depart from a sound form in one way,
 * and writes them to disk. The helpers assemble a document from a fixed header, a one-triangle
 * geometry whose parts can be swapped, an optional skin controller and a scene that closes the
 * document, and all() joins these into named fixtures. Texture fixtures start from a JPEG encoded
 * by the framework and then either splice in an oversized Huffman table segment before a chosen
 * marker or rewrite the scan's table selectors, both found by walking the segment markers. write()
 * stores a fixture's texture, if it has one, beside its model and returns the model file.
 */
#include "tests/support/HostileFixtures.h"

#include <juce_graphics/juce_graphics.h>

namespace HostileFixtures
{
namespace
{
// Opens the COLLADA root element without closing it, so each document built on this needs scene()
// (or its own closing tag, as the deep fixture has) to end well-formed.
const std::string header = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
)";

/** A geometry of one triangle; an empty part keeps the sound one. */
std::string geometry (std::string array = {}, std::string accessor = {}, std::string primitives = {})
{
    // An empty argument means the sound part, so a caller cannot ask for an empty array, accessor
    // or primitives this way.
    if (array.empty())
        array = "<float_array id=\"g-arr\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array>";

    if (accessor.empty())
        accessor = "<accessor source=\"#g-arr\" count=\"3\" stride=\"3\">";

    if (primitives.empty())
        primitives = "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#g-vtx\" offset=\"0\"/><p>0 1 2</p></triangles>";

    // The accessor's closing tag and its three params are fixed here, so a replacement accessor
    // must be an opening tag only; the ids g-arr, g-pos and g-vtx tie the array, source, vertices
    // and primitives together.
    return "<library_geometries><geometry id=\"g\"><mesh><source id=\"g-pos\">" + array + "<technique_common>" + accessor + "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor></technique_common></source>" + "<vertices id=\"g-vtx\"><input semantic=\"POSITION\" source=\"#g-pos\"/></vertices>" + primitives + "</mesh></geometry></library_geometries>\n";
}

std::string scene (const std::string& nodes)
{
    // Closes both the visual scene library and the COLLADA root opened by header.
    return "<library_visual_scenes><visual_scene id=\"s\">" + nodes + "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#s\"/></scene>\n</COLLADA>\n";
}

const std::string plainNode = "<node id=\"n\"><instance_geometry url=\"#g\"/></node>";

std::string controller (const std::string& skinSource, const std::string& weightIndices)
{
    // One joint, one weight and three vertices of one influence each; with the joint at offset 0
    // and the weight at offset 1, the six numbers of weightIndices are read as joint and weight
    // pairs, so "0 0 0 0 0 5" gives the third vertex weight index 5 against a one-value array.
    return "<library_controllers><controller id=\"c\"><skin source=\"" + skinSource + "\">" + "<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>" + "<source id=\"c-joints\"><Name_array id=\"c-joints-arr\" count=\"1\">j</Name_array><technique_common><accessor source=\"#c-joints-arr\" count=\"1\" stride=\"1\"><param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>" + "<source id=\"c-bind\"><float_array id=\"c-bind-arr\" count=\"16\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</float_array><technique_common><accessor source=\"#c-bind-arr\" count=\"1\" stride=\"16\"><param name=\"TRANSFORM\" type=\"float4x4\"/></accessor></technique_common></source>" + "<source id=\"c-w\"><float_array id=\"c-w-arr\" count=\"1\">1</float_array><technique_common><accessor source=\"#c-w-arr\" count=\"1\" stride=\"1\"><param name=\"WEIGHT\" type=\"float\"/></accessor></technique_common></source>" + "<joints><input semantic=\"JOINT\" source=\"#c-joints\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#c-bind\"/></joints>" + "<vertex_weights count=\"3\"><input semantic=\"JOINT\" source=\"#c-joints\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#c-w\" offset=\"1\"/><vcount>1 1 1</vcount><v>" + weightIndices + "</v></vertex_weights>" + "</skin></controller></library_controllers>\n";
}

// The joint node's id is what the skeleton element points to.
const std::string skinnedNodes = "<node id=\"j\" sid=\"j\" type=\"JOINT\"/><node id=\"n\"><instance_controller url=\"#c\"><skeleton>#j</skeleton></instance_controller></node>";

std::string texturedCollada (const std::string& image)
{
    // The chain runs from image to surface to sampler to the diffuse texture, and the material
    // bound through symbol m reaches the triangles that name material m.
    const auto material = "<library_images><image id=\"img\"><init_from>" + image + "</init_from></image></library_images>"
                                                                                    "<library_effects><effect id=\"e\"><profile_COMMON>"
                                                                                    "<newparam sid=\"surface\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
                                                                                    "<newparam sid=\"sampler\"><sampler2D><source>surface</source></sampler2D></newparam>"
                                                                                    "<technique sid=\"common\"><phong><diffuse><texture texture=\"sampler\" texcoord=\"UV\"/></diffuse></phong></technique>"
                                                                                    "</profile_COMMON></effect></library_effects>"
                                                                                    "<library_materials><material id=\"m-material\"><instance_effect url=\"#e\"/></material></library_materials>\n";

    const auto node = "<node id=\"n\"><instance_geometry url=\"#g\"><bind_material><technique_common>"
                      "<instance_material symbol=\"m\" target=\"#m-material\"/></technique_common></bind_material></instance_geometry></node>";

    // The accessor is the default one spelled out, because the primitives are replaced to carry
    // the material.
    return header + material + geometry ({}, "<accessor source=\"#g-arr\" count=\"3\" stride=\"3\">", "<triangles count=\"1\" material=\"m\"><input semantic=\"VERTEX\" source=\"#g-vtx\" offset=\"0\"/><p>0 1 2</p></triangles>") + scene (node);
}

struct Segment
{
    size_t offset;
    unsigned char marker;
};

/** The markers of a JPEG up to its first scan, with their offsets. */
std::vector<Segment> segmentsOf (const std::string& jpeg)
{
    std::vector<Segment> segments;
    // Starts after the two-byte start-of-image marker; each step needs four bytes for the marker
    // and its length, and stops at the first byte that is not 0xff.
    size_t pos = 2;

    while (pos + 4 <= jpeg.size() && (unsigned char) jpeg[pos] == 0xff)
    {
        const auto marker = (unsigned char) jpeg[pos + 1];
        segments.push_back ({ pos, marker });

        // The scan is followed by entropy-coded data, not by length-prefixed segments, so the walk
        // ends here.
        if (marker == 0xda)
            break;

        // The length field counts itself but not the marker; a segment at offset 2 with length 16
        // puts the next marker at 20.
        pos += 2 + (((unsigned char) jpeg[pos + 2] << 8) | (unsigned char) jpeg[pos + 3]);
    }

    return segments;
}

/** A Huffman table segment that declares 32 codes of every length, 512 in
    all, where a table has room for 256.
*/
std::string oversizedHuffmanTable()
{
    std::string table = "\xff\xc4";
    // Length field, table class and id byte, 16 counts and 512 values: 531, written big-endian
    // below.
    const auto length = 2 + 1 + 16 + 512;
    table += (char) (length >> 8);
    table += (char) (length & 0xff);
    table += '\x00'; // a DC table, number 0

    // Each of the 16 lengths claims 32 codes, giving the 512 of the description.
    for (int i = 0; i < 16; ++i)
        table += '\x20';

    // The symbol values cycle through 0 to 15.
    for (int i = 0; i < 512; ++i)
        table += (char) (i & 0x0f);

    return table;
}

std::string insertBefore (const std::string& jpeg, unsigned char marker, const std::string& segment)
{
    // Inserts before the first segment with that marker; with no such marker the JPEG comes back
    // unchanged.
    for (const auto& s : segmentsOf (jpeg))
        if (s.marker == marker)
            return jpeg.substr (0, s.offset) + segment + jpeg.substr (s.offset);

    return jpeg;
}

/** The scan's first component made to use Huffman tables 3, which no table
    segment defines.
*/
std::string scanWithUndefinedTables (std::string jpeg)
{
    for (const auto& s : segmentsOf (jpeg))
        if (s.marker == 0xda)
            jpeg[s.offset + 6] = '\x33'; // FF DA, length (2), count (1), id, tables

    return jpeg;
}
} // namespace

std::string soundCollada()
{
    return header + geometry() + scene (plainNode);
}

std::string emptyPolylistCollada()
{
    return header + geometry ({}, {}, "<polylist count=\"1\"><input semantic=\"VERTEX\" source=\"#g-vtx\" offset=\"0\"/><vcount>0</vcount><p></p></polylist>") + scene (plainNode);
}

std::string soundJpeg (int width, int height)
{
    // Cleared RGB image with a gradient; for 24 by 16 the largest channel values are 230 and 225,
    // so the casts to uint8 do not wrap.
    juce::Image image (juce::Image::RGB, width, height, true);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 10), (juce::uint8) (y * 15), 128));

    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream (image, out);
    return std::string ((const char*) out.getData(), out.getDataSize());
}

std::vector<Fixture> all()
{
    // The leading "x" puts a byte ahead of the XML declaration; the 10000 nodes below are opened
    // and then all closed.
    std::string deep = "x" + header + "<library_visual_scenes><visual_scene id=\"s\">";

    for (int i = 0; i < 10000; ++i)
        deep += "<node>";

    for (int i = 0; i < 10000; ++i)
        deep += "</node>";

    deep += "</visual_scene></library_visual_scenes></COLLADA>\n";

    // One sound 24 by 16 JPEG is the base of all three texture fixtures.
    const auto jpeg = soundJpeg (24, 16);

    // Each entry gives a name, the model's file name, its text, and for textured ones the
    // texture's file name and bytes; the texture name matches the init_from that texturedCollada
    // writes.
    return {
        { "skew in a scene node", "skew.dae", header + geometry() + scene ("<node id=\"n\"><skew>45 0 1 0 1 0 0</skew><instance_geometry url=\"#g\"/></node>"), {}, {} },
        { "two polygons declared, one given", "polygons.dae", header + geometry ({}, "<accessor source=\"#g-arr\" count=\"3\" stride=\"3\">", "<polygons count=\"2\"><input semantic=\"VERTEX\" source=\"#g-vtx\" offset=\"0\"/><p>0 1 2</p></polygons>") + scene (plainNode), {}, {} },
        { "skin weight index past its array", "weights.dae", header + geometry() + controller ("#g", "0 0 0 0 0 5") + scene (skinnedNodes), {}, {} },
        { "accessor offset far past its array", "offset.dae", header + geometry ({}, "<accessor source=\"#g-arr\" count=\"3\" stride=\"3\" offset=\"1000000000\">") + scene (plainNode), {}, {} },
        { "accessor of 3 x stride 3 over 3 values", "stride.dae", header + geometry ("<float_array id=\"g-arr\" count=\"3\">0 0 0</float_array>") + scene (plainNode), {}, {}, true },
        { "skin whose source is its own controller", "loop.dae", header + geometry() + controller ("#c", "0 0 0 0 0 0") + scene (skinnedNodes), {}, {} },
        { "letter inside <p>", "letter.dae", header + geometry ({}, "<accessor source=\"#g-arr\" count=\"3\" stride=\"3\">", "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#g-vtx\" offset=\"0\"/><p>0 1 x 2</p></triangles>") + scene (plainNode), {}, {} },
        { "a byte before 10000 nested nodes", "deep.dae", deep, {}, {} },
        { "empty init_from", "init.dae", header + "<library_images><image id=\"i\"><init_from></init_from></image></library_images>\n" + geometry() + scene (plainNode), {}, {} },
        { "Huffman table of 512 codes before the frame", "huffman-info.dae", texturedCollada ("t.jpg"), "t.jpg", insertBefore (jpeg, 0xc0, oversizedHuffmanTable()), true },
        { "24 x 16 JPEG with a Huffman table of 512 codes", "huffman-load.dae", texturedCollada ("t.jpg"), "t.jpg", insertBefore (jpeg, 0xda, oversizedHuffmanTable()), true },
        { "scan using Huffman tables never defined", "undefined.dae", texturedCollada ("t.jpg"), "t.jpg", scanWithUndefinedTables (jpeg), true },
    };
}

juce::File write (const Fixture& fixture, const juce::File& folder)
{
    folder.createDirectory();

    // A texture is written only when the fixture names one, and before the model, so it is in
    // place by the time the model is written.
    if (! fixture.textureFile.empty())
        folder.getChildFile (fixture.textureFile).replaceWithData (fixture.texture.data(), fixture.texture.size());

    auto model = folder.getChildFile (fixture.modelFile);
    model.replaceWithData (fixture.model.data(), fixture.model.size());
    return model;
}
} // namespace HostileFixtures
