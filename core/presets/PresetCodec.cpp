#include "core/presets/PresetCodec.h"

#include "core/ValueTreeStreamValidator.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Service::PresetCodec
{
namespace
{
const juce::Identifier presetType ("Preset");
const juce::Identifier metadataType ("metadata");
const juce::Identifier transferFunctionType ("transferFunction");
const juce::Identifier baseLayerType ("baseLayer");

const juce::Identifier formatVersionProperty ("formatVersion");
const juce::Identifier nameProperty ("name");
const juce::Identifier authorProperty ("author");
const juce::Identifier artistProperty ("artist");
const juce::Identifier tagsProperty ("tags");
const juce::Identifier tableSizeProperty ("tableSize");
const juce::Identifier compressionProperty ("compression");
const juce::Identifier dataProperty ("data");

constexpr int currentFormatVersion = 3;
constexpr int bytesPerValue = 8;
constexpr int zlibCompressionLevel = 9;
constexpr int inflateChunkBytes = 8192;

// Inflation keeps at most this much beyond the table's own bytes: enough for the size check to
// tell a near miss, while a small file that inflates to gigabytes cannot exhaust memory.
constexpr int64_t inflateMarginBytes = 65536;

juce::MemoryBlock tableToBytes (const std::vector<double>& values)
{
    juce::MemoryBlock bytes (values.size() * bytesPerValue);
    auto* out = static_cast<uint8_t*> (bytes.getData());
    for (const auto value : values)
    {
        uint64_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        for (int b = 0; b < bytesPerValue; ++b)
            *out++ = (uint8_t)(bits >> (8 * b));
    }
    return bytes;
}

double valueAt (const uint8_t* bytes)
{
    uint64_t bits = 0;
    for (int b = 0; b < bytesPerValue; ++b)
        bits |= (uint64_t)bytes[b] << (8 * b);
    double value = 0.0;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

// Reads the zlib stream until it ends, fails or delivers nothing, keeping what it produced up to
// then, but never more than `limit` bytes plus one (so an oversize stream still fails the size
// check).
juce::MemoryBlock inflate (const juce::MemoryBlock& compressed, int64_t limit)
{
    juce::MemoryInputStream source (compressed, false);
    juce::GZIPDecompressorInputStream zlib (source);

    juce::MemoryOutputStream out;
    juce::HeapBlock<char> chunk (inflateChunkBytes);
    for (;;)
    {
        const auto room = limit + 1 - (int64_t)out.getDataSize();
        if (room <= 0)
            break;
        const auto wanted = (int)juce::jmin ((int64_t)inflateChunkBytes, room);
        const auto numRead = zlib.read (chunk.get(), wanted);
        if (numRead <= 0)
            break;
        out.write (chunk.get(), (size_t)numRead);
    }
    return out.getMemoryBlock();
}
} // namespace

SerializeResult serializeBaseLayer (const std::vector<double>& baseLayer, int tableSize, const juce::String& artistName)
{
    SerializeResult result;
    if (tableSize < 0 || baseLayer.size() != (size_t)tableSize)
    {
        result.errorMessage = "Base layer size mismatch: expected " + juce::String (tableSize) + ", got " +
                              juce::String ((juce::int64)baseLayer.size());
        return result;
    }

    juce::ValueTree preset (presetType);
    preset.setProperty (formatVersionProperty, currentFormatVersion, nullptr);

    juce::ValueTree metadata (metadataType);
    metadata.setProperty (nameProperty, juce::String(), nullptr);
    metadata.setProperty (authorProperty, "Tolvane Instruments", nullptr);
    metadata.setProperty (artistProperty, artistName, nullptr);
    metadata.setProperty (tagsProperty, juce::String(), nullptr);
    preset.appendChild (metadata, nullptr);

    juce::ValueTree transferFunction (transferFunctionType);
    transferFunction.setProperty (tableSizeProperty, tableSize, nullptr);

    juce::MemoryOutputStream compressed;
    {
        // Window bits 0 selects zlib's own format with its default 15-bit window.
        juce::GZIPCompressorOutputStream zlib (compressed, zlibCompressionLevel);
        const auto table = tableToBytes (baseLayer);
        zlib.write (table.getData(), table.getSize());
        zlib.flush();
    }

    juce::ValueTree layer (baseLayerType);
    layer.setProperty (compressionProperty, "zlib", nullptr);
    layer.setProperty (dataProperty, juce::var (compressed.getMemoryBlock()), nullptr);
    transferFunction.appendChild (layer, nullptr);
    preset.appendChild (transferFunction, nullptr);

    juce::MemoryOutputStream file (result.data, false);
    preset.writeToStream (file);
    file.flush();
    result.success = true;
    return result;
}

DeserializeResult deserializeBaseLayer (const juce::ValueTree& preset, int expectedTableSize)
{
    DeserializeResult result;
    auto fail = [&result] (const juce::String& message)
    {
        result.errorMessage = message;
        return result;
    };

    if (!preset.isValid())
        return fail ("Invalid ValueTree");

    if (!preset.hasType (presetType))
        return fail ("ValueTree is not a Preset type");

    const int version = preset.getProperty (formatVersionProperty, 0);
    if (version != currentFormatVersion)
        return fail ("Unsupported format version: " + juce::String (version) + " (expected 3)");

    const auto transferFunction = preset.getChildWithName (transferFunctionType);
    if (!transferFunction.isValid())
        return fail ("Missing transferFunction element");

    const auto layer = transferFunction.getChildWithName (baseLayerType);
    if (!layer.isValid() || !layer.hasProperty (dataProperty))
        return fail ("Missing or invalid baseLayer element");

    const auto* block = layer.getProperty (dataProperty).getBinaryData();
    if (block == nullptr)
        return fail ("Failed to extract binary data from baseLayer");

    const auto compression = layer.getProperty (compressionProperty, "none").toString();
    if (compression != "zlib" && compression != "none")
        return fail ("Unsupported compression type: " + compression);

    const auto neededBytes = (int64_t)juce::jmax (0, expectedTableSize) * bytesPerValue;
    const auto table = compression == "zlib" ? inflate (*block, neededBytes + inflateMarginBytes) : *block;

    const auto count = (int64_t)(table.getSize() / bytesPerValue);
    if (count != (int64_t)expectedTableSize)
        return fail ("Table size mismatch: expected " + juce::String (expectedTableSize) + ", got " +
                     juce::String ((juce::int64)count));

    const auto* bytes = static_cast<const uint8_t*> (table.getData());
    result.baseLayer.resize ((size_t)expectedTableSize);
    for (size_t i = 0; i < result.baseLayer.size(); ++i)
    {
        const auto value = valueAt (bytes + i * bytesPerValue);
        if (!std::isfinite (value))
        {
            result.baseLayer.clear();
            return fail ("Table contains invalid values (NaN or infinity)");
        }
        result.baseLayer[i] = value;
    }

    result.success = true;
    return result;
}

PresetMetadata readMetadata (const void* data, int sizeInBytes)
{
    PresetMetadata metadata;
    if (data == nullptr || sizeInBytes <= 0)
        return metadata;

    const auto preset = readPresetTree (data, (size_t)sizeInBytes);
    if (!preset.hasType (presetType))
        return metadata;

    const auto node = preset.getChildWithName (metadataType);
    if (!node.isValid())
        return metadata;

    metadata.name = node.getProperty (nameProperty).toString();
    metadata.author = node.getProperty (authorProperty).toString();
    metadata.artist = node.getProperty (artistProperty).toString();
    metadata.tags = node.getProperty (tagsProperty).toString();
    return metadata;
}

juce::ValueTree readPresetTree (const void* data, size_t sizeInBytes)
{
    return plugin_core::ValueTreeStreamValidator::readTree (data, sizeInBytes);
}
} // namespace Service::PresetCodec
