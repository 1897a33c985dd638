/*
 * Encodes and decodes the preset format: a preset ValueTree with a format version, a metadata
 * child and a transferFunction child holding the base table as zlib-compressed little-endian
 * doubles. serializeBaseLayer builds that tree and writes it as binary. deserializeBaseLayer
 * checks type, version, structure, compression and size before decoding each value, and rejects
 * NaN or infinity. readMetadata reads the text fields from bytes parsed by readPresetTree. Results
 * carry a success flag and an error message rather than throwing.
 */
#include "core/presets/PresetCodec.h"

#include "core/PluginIds.h"
#include "core/ValueTreeStreamValidator.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace Service::PresetCodec
{
namespace
{
namespace ids = plugin_core::PresetIds;

// Each table entry is stored as the eight bytes of an IEEE double.
constexpr int bytesPerValue = 8;
constexpr int zlibCompressionLevel = 9;
constexpr int inflateChunkBytes = 8192;

// Inflation keeps at most this much beyond the table's own bytes: enough for the size check to
// tell a near miss, while a small file that inflates to gigabytes cannot exhaust memory.
constexpr int64_t inflateMarginBytes = 65536;

// Writes each double's bit pattern least significant byte first, so the stored bytes do not depend
// on the host's byte order; valueAt reverses this.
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

// Rebuilds the bit pattern from eight little-endian bytes and reinterprets it as a double; the
// caller must ensure eight bytes are readable.
double valueAt (const uint8_t* bytes)
{
    uint64_t bits = 0;
    for (int b = 0; b < bytesPerValue; ++b)
        bits |= (uint64_t)bytes[b] << (8 * b);
    double value = 0.0;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

struct Inflated
{
    juce::MemoryBlock bytes;
    juce::String problem; // empty when the stream was whole, or was cut off at the limit
};

// Inflates one zlib stream with zlib itself, so that its Adler-32 checksum is checked: a damaged
// stream can decode to a table of the right size, and only the checksum tells. Keeps at most
// `limit` bytes plus one (so an oversize stream still fails the size check) and stops there without
// reading further.
Inflated inflate (const juce::MemoryBlock& compressed, int64_t limit)
{
    Inflated result;
    z_stream stream{};
    if (inflateInit (&stream) != Z_OK)
    {
        result.problem = "out of memory";
        return result;
    }

    const auto* input = static_cast<const Bytef*> (compressed.getData());
    auto inputLeft = compressed.getSize();
    juce::MemoryOutputStream out;
    std::array<Bytef, inflateChunkBytes> chunk;

    for (;;)
    {
        // Room left up to limit plus one. With limit 100 and 101 bytes written, room is 0 and the
        // loop stops with the data cut off and no problem set.
        const auto room = limit + 1 - (int64_t)out.getDataSize();
        if (room <= 0)
            break;

        // Input is handed over in pieces no larger than uInt's maximum, since avail_in cannot hold
        // a bigger size.
        if (stream.avail_in == 0 && inputLeft > 0)
        {
            stream.next_in = const_cast<Bytef*> (input);
            stream.avail_in = (uInt)std::min<size_t> (inputLeft, std::numeric_limits<uInt>::max());
            input += stream.avail_in;
            inputLeft -= stream.avail_in;
        }

        stream.next_out = chunk.data();
        // Capping output at the room left means no call can write past limit + 1 bytes.
        stream.avail_out = (uInt)std::min<int64_t> ((int64_t)chunk.size(), room);
        const auto status = ::inflate (&stream, Z_NO_FLUSH);
        // next_out has moved past the bytes this call produced, so the difference is their count.
        out.write (chunk.data(), (size_t)(stream.next_out - chunk.data()));

        // zlib reports stream end only after the checksum matches; unread input after it is still
        // treated as a problem.
        if (status == Z_STREAM_END)
        {
            if (stream.avail_in > 0 || inputLeft > 0)
                result.problem = "data after the end of the stream";
            break;
        }

        // No progress was possible: with output room left, that means the input ran out.
        if (status == Z_BUF_ERROR)
        {
            result.problem = "the stream ends early";
            break;
        }

        if (status != Z_OK)
        {
            result.problem = status == Z_MEM_ERROR   ? juce::String ("out of memory")
                             : stream.msg != nullptr ? juce::String (stream.msg)
                                                     : juce::String ("invalid stream");
            break;
        }
    }

    // Frees zlib's state on every path that passed inflateInit, including the failure breaks.
    inflateEnd (&stream);
    result.bytes = out.getMemoryBlock();
    return result;
}

// "formatVersion" as an int, 0 when absent. Read without trusting the type the file gave it: a
// number outside the int range, or text that is not a plain integer, is no version this program
// wrote and comes back as nothing (with the value as text for the message).
std::optional<int> formatVersionOf (const juce::ValueTree& preset, juce::String& asText)
{
    // The default 0 makes a missing property read as version 0.
    const auto& value = preset.getProperty (ids::formatVersion, 0);
    // JUCE's double-to-text conversion casts to int first, which is undefined for NaN and infinity.
    if (value.isDouble() && !std::isfinite ((double)value))
    {
        asText = std::isnan ((double)value) ? "NaN" : ((double)value > 0 ? "inf" : "-inf");
        return std::nullopt;
    }
    asText = value.toString();

    if (value.isInt())
        return (int)value;

    // Other types go through a double first. Text counts only as digits and minus signs, at most
    // 11 characters (a sign and ten digits), so its 64-bit parse cannot overflow before the range
    // check.
    double number = 0.0;
    if (value.isInt64())
        number = (double)(juce::int64)value;
    else if (value.isDouble())
        number = (double)value;
    else if (value.isBool())
        return (bool)value ? 1 : 0;
    else if (value.isString() && asText.trim().containsOnly ("-0123456789") && asText.trim().length() <= 11)
        number = (double)asText.trim().getLargeIntValue();
    else
        return std::nullopt;

    // Keeps only values that truncate into int range: -3.7 becomes -3, while 2147483648 comes back
    // as nothing.
    if (!(number > (double)std::numeric_limits<int>::min() - 1.0 &&
          number < (double)std::numeric_limits<int>::max() + 1.0))
        return std::nullopt;
    return (int)number;
}
} // namespace

SerializeResult serializeBaseLayer (const std::vector<double>& baseLayer, int tableSize, const juce::String& artistName)
{
    SerializeResult result;
    // A negative size, or a table of another length, produces no data and only an error message.
    if (tableSize < 0 || baseLayer.size() != (size_t)tableSize)
    {
        result.errorMessage = "Base layer size mismatch: expected " + juce::String (tableSize) + ", got " +
                              juce::String ((juce::int64)baseLayer.size());
        return result;
    }

    juce::ValueTree preset (ids::preset);
    // The version written is the one deserializeBaseLayer requires, so a file must carry exactly
    // this number to be read back.
    preset.setProperty (ids::formatVersion, ids::formatVersionNumber, nullptr);

    juce::ValueTree metadata (ids::metadata);
    // Name and tags are written empty; the artist comes from the caller.
    metadata.setProperty (ids::name, juce::String(), nullptr);
    metadata.setProperty (ids::author, "Tolvane Instruments", nullptr);
    metadata.setProperty (ids::artist, artistName, nullptr);
    metadata.setProperty (ids::tags, juce::String(), nullptr);
    preset.appendChild (metadata, nullptr);

    juce::ValueTree transferFunction (ids::transferFunction);
    transferFunction.setProperty (ids::tableSize, tableSize, nullptr);

    // The compressor lives in its own scope and is gone before compressed is read, so all of its
    // output is there.
    juce::MemoryOutputStream compressed;
    {
        // Window bits 0 selects zlib's own format with its default 15-bit window.
        juce::GZIPCompressorOutputStream zlib (compressed, zlibCompressionLevel);
        const auto table = tableToBytes (baseLayer);
        zlib.write (table.getData(), table.getSize());
        zlib.flush();
    }

    juce::ValueTree layer (ids::baseLayer);
    layer.setProperty (ids::compression, ids::zlibCompression, nullptr);
    layer.setProperty (ids::data, juce::var (compressed.getMemoryBlock()), nullptr);
    transferFunction.appendChild (layer, nullptr);
    preset.appendChild (transferFunction, nullptr);

    // False makes the stream replace result.data's contents rather than append to them.
    juce::MemoryOutputStream file (result.data, false);
    preset.writeToStream (file);
    file.flush();
    result.success = true;
    return result;
}

DeserializeResult deserializeBaseLayer (const juce::ValueTree& preset, int expectedTableSize)
{
    DeserializeResult result;
    // Each failure sets the message and returns with success still false.
    auto fail = [&result] (const juce::String& message)
    {
        result.errorMessage = message;
        return result;
    };

    if (!preset.isValid())
        return fail ("Invalid ValueTree");

    if (!preset.hasType (ids::preset))
        return fail ("ValueTree is not a Preset type");

    juce::String versionText;
    const auto version = formatVersionOf (preset, versionText);
    // A missing version reads as 0 and an unreadable one as nothing; both differ from the expected
    // number, and the message shows the original text when no int was read.
    if (version != ids::formatVersionNumber)
        return fail ("Unsupported format version: " + (version.has_value() ? juce::String (*version) : versionText) +
                     " (expected " + juce::String (ids::formatVersionNumber) + ")");

    const auto transferFunction = preset.getChildWithName (ids::transferFunction);
    if (!transferFunction.isValid())
        return fail ("Missing transferFunction element");

    const auto layer = transferFunction.getChildWithName (ids::baseLayer);
    if (!layer.isValid() || !layer.hasProperty (ids::data))
        return fail ("Missing or invalid baseLayer element");

    const auto* block = layer.getProperty (ids::data).getBinaryData();
    if (block == nullptr)
        return fail ("Failed to extract binary data from baseLayer");

    // A layer without a compression property is read as uncompressed.
    const auto compression = layer.getProperty (ids::compression, ids::noCompression).toString();
    if (compression != ids::zlibCompression && compression != ids::noCompression)
        return fail ("Unsupported compression type: " + compression);

    // Bytes a table of the expected size needs; a negative size counts as 0.
    const auto neededBytes = (int64_t)juce::jmax (0, expectedTableSize) * bytesPerValue;
    juce::MemoryBlock table;
    if (compression == ids::zlibCompression)
    {
        // Memory is bounded by the expected size plus the margin. A longer stream is cut at one
        // byte past that and then fails the count check below.
        auto inflated = inflate (*block, neededBytes + inflateMarginBytes);
        if (inflated.problem.isNotEmpty())
            return fail ("Corrupt compressed data: " + inflated.problem);
        table = std::move (inflated.bytes);
    }
    else
    {
        // Stored data is taken as it is, with no size bound before the count check.
        table = *block;
    }

    // Counts whole eight-byte values; 4096 entries need 32768 bytes.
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
            // Cleared so a failed result never carries a partly decoded table.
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
    // Null or empty input gives metadata with every field empty.
    if (data == nullptr || sizeInBytes <= 0)
        return metadata;

    const auto preset = readPresetTree (data, (size_t)sizeInBytes);
    // An invalid tree also fails this type check, so a parse failure gives empty metadata.
    if (!preset.hasType (ids::preset))
        return metadata;

    const auto node = preset.getChildWithName (ids::metadata);
    if (!node.isValid())
        return metadata;

    metadata.name = node.getProperty (ids::name).toString();
    metadata.author = node.getProperty (ids::author).toString();
    metadata.artist = node.getProperty (ids::artist).toString();
    metadata.tags = node.getProperty (ids::tags).toString();
    return metadata;
}

juce::ValueTree readPresetTree (const void* data, size_t sizeInBytes)
{
    // readMetadata parses through here too, so every byte-to-tree read goes through the same
    // validating reader.
    return plugin_core::ValueTreeStreamValidator::readTree (data, sizeInBytes);
}
} // namespace Service::PresetCodec
