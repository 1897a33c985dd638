#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

/** The "tfunc" preset file: one value tree in JUCE's binary form,

        "Preset" { formatVersion = 3 }
            "metadata" { name, author, artist, tags }
            "transferFunction" { tableSize }
                "baseLayer" { compression = "zlib" | "none", data = table bytes }

    The table bytes are the values as little-endian IEEE 754 doubles, index 0 (x = -1) first.
    Pure functions: no state, safe on any thread.
*/
namespace Service::PresetCodec
{
struct SerializeResult
{
    bool success = false;
    juce::MemoryBlock data; // the whole file
    juce::String errorMessage;
};

struct DeserializeResult
{
    bool success = false;
    std::vector<double> baseLayer;
    juce::String errorMessage;
};

struct PresetMetadata
{
    juce::String name;
    juce::String author;
    juce::String artist;
    juce::String tags;
};

/** The bytes of a preset file for the table, with `artistName` in its metadata. Fails when the
    table does not hold exactly `tableSize` values. */
SerializeResult serializeBaseLayer (const std::vector<double>& baseLayer, int tableSize,
                                    const juce::String& artistName);

/** The table of a preset tree; fails with a message naming the first check that does not hold.
    The tree usually comes from readPresetTree. */
DeserializeResult deserializeBaseLayer (const juce::ValueTree& preset, int expectedTableSize);

/** The metadata of a preset file's bytes; every field stays empty when the bytes are not a
    "Preset" tree with a "metadata" child. */
PresetMetadata readMetadata (const void* data, int sizeInBytes);

/** Parses a preset file's bytes after the bounded value-tree check; an invalid tree when the bytes
    fail it. */
juce::ValueTree readPresetTree (const void* data, size_t sizeInBytes);
} // namespace Service::PresetCodec
