/*
 * Tests the preset codec, which turns a table of doubles into a JUCE ValueTree binary file and
 * reads it back. Expected bytes are built independently of the code under test: tableBytes lays
 * values out little-endian, zlibCompress and zlibInflate wrap zlib, presetTree assembles a tree by
 * hand, and ByteWriter writes the tree stream by hand so the writer's output can be compared byte
 * for byte. Reader tests feed deserializeBaseLayer hand-made trees and damaged files, checking
 * each refusal message in the order the reader checks. readMetadata is run on the same damaged
 * bytes to show it does not crash.
 */
#include "core/presets/PresetCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace codec = Service::PresetCodec;

namespace
{
using Bytes = std::vector<uint8_t>;

// Evenly spaced values from -1 to 1 inclusive; for n = 16 the step is 2/15. The step divides by n
// - 1, so n must be at least 2.
std::vector<double> ramp (int n)
{
    std::vector<double> values ((size_t)n);
    for (int i = 0; i < n; ++i)
        values[(size_t)i] = -1.0 + 2.0 * i / (n - 1);
    return values;
}

// The table bytes as the file stores them: little-endian binary64, index 0 first.
Bytes tableBytes (const std::vector<double>& values, size_t extraBytes = 0)
{
    Bytes bytes;
    for (const auto v : values)
    {
        uint64_t bits = 0;
        // memcpy copies the bits exactly, keeping -0.0, denormals and NaN payloads. The shifts
        // then emit the lowest byte first whatever the host's byte order.
        std::memcpy (&bits, &v, 8);
        for (int b = 0; b < 8; ++b)
            bytes.push_back ((uint8_t)(bits >> (8 * b)));
    }
    // Filler bytes after the last value, fewer than eight in the tests, model a trailing partial
    // value.
    bytes.insert (bytes.end(), extraBytes, 0xab);
    return bytes;
}

Bytes zlibCompress (const Bytes& raw)
{
    // compressBound gives the worst-case output size, and compress2 lowers size to the actual
    // length. Level 9 must match the writer's level, or the byte-for-byte test below fails.
    auto size = compressBound ((uLong)raw.size());
    Bytes out (size);
    EXPECT_EQ (compress2 (out.data(), &size, raw.data(), (uLong)raw.size(), 9), Z_OK);
    out.resize (size);
    return out;
}

Bytes zlibInflate (const void* data, size_t size, size_t expectedSize)
{
    // Sixteen spare bytes let a stream that inflates slightly past the expected size show up as a
    // length difference in the comparison rather than a buffer error.
    Bytes out (expectedSize + 16);
    auto outSize = (uLongf)out.size();
    EXPECT_EQ (uncompress (out.data(), &outSize, static_cast<const Bytef*> (data), (uLong)size), Z_OK);
    out.resize (outSize);
    return out;
}

juce::var binary (const Bytes& b)
{
    // Wrapping a MemoryBlock makes the property a binary var, which the tree stream writes as a
    // binary block.
    return juce::var (juce::MemoryBlock (b.data(), b.size()));
}

Bytes toBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    const auto* p = static_cast<const uint8_t*> (out.getData());
    return Bytes (p, p + out.getDataSize());
}

// A preset tree assembled by hand, for readers; `compression` empty leaves the property out.
juce::ValueTree presetTree (const Bytes& data, const juce::String& compression, int version = 3)
{
    juce::ValueTree preset ("Preset");
    preset.setProperty ("formatVersion", version, nullptr);
    juce::ValueTree metadata ("metadata");
    metadata.setProperty ("artist", "Someone", nullptr);
    preset.appendChild (metadata, nullptr);
    juce::ValueTree tf ("transferFunction");
    // This is 1024 on purpose, unrelated to the tables used, because the reader must go by the
    // data length alone.
    tf.setProperty ("tableSize", 1024, nullptr);
    juce::ValueTree layer ("baseLayer");
    if (compression.isNotEmpty())
        layer.setProperty ("compression", compression, nullptr);
    layer.setProperty ("data", binary (data), nullptr);
    tf.appendChild (layer, nullptr);
    preset.appendChild (tf, nullptr);
    return preset;
}

// Hand-written pieces of JUCE's binary value-tree form, independent of the code under test.
struct ByteWriter
{
    Bytes bytes;

    // A count byte, then the value's bytes lowest first with no leading zeros: 5 gives {1, 5}, 300
    // gives {2, 0x2c, 0x01}, and 0 gives just {0}.
    void compressedInt (uint32_t v)
    {
        Bytes magnitude;
        for (; v > 0; v >>= 8)
            magnitude.push_back ((uint8_t)v);
        bytes.push_back ((uint8_t)magnitude.size());
        bytes.insert (bytes.end(), magnitude.begin(), magnitude.end());
    }
    // Names are written with their terminating zero byte.
    void name (const char* s) { bytes.insert (bytes.end(), s, s + std::strlen (s) + 1); }
    void intValue (int32_t v)
    {
        // Size 5 covers the marker byte pushed next plus the four little-endian bytes of the int.
        compressedInt (5);
        bytes.push_back (1);
        for (int b = 0; b < 4; ++b)
            bytes.push_back ((uint8_t)((uint32_t)v >> (8 * b)));
    }
    void stringValue (const char* s)
    {
        // The size covers the marker byte, the text and its terminating zero, hence strlen + 2.
        compressedInt ((uint32_t)std::strlen (s) + 2);
        bytes.push_back (5);
        name (s);
    }
    void binaryValue (const Bytes& b)
    {
        // The size covers the marker byte plus the raw bytes.
        compressedInt ((uint32_t)b.size() + 1);
        bytes.push_back (8);
        bytes.insert (bytes.end(), b.begin(), b.end());
    }
};
} // namespace

TEST (PresetCodec, WrittenFileHasTheDocumentedLayoutByteForByte)
{
    const int n = 16;
    const auto values = ramp (n);
    const auto result = codec::serializeBaseLayer (values, n, "Nova");
    ASSERT_TRUE (result.success);
    EXPECT_TRUE (result.errorMessage.isEmpty());

    // Each tree is written as its type name, a property count, name-value pairs, a child count,
    // and then each child the same way. So the root has one property and two children, and each
    // leaf ends with a child count of zero.
    ByteWriter w;
    w.name ("Preset");
    w.compressedInt (1);
    w.name ("formatVersion");
    w.intValue (3);
    w.compressedInt (2);
    {
        w.name ("metadata");
        w.compressedInt (4);
        w.name ("name");
        w.stringValue ("");
        w.name ("author");
        w.stringValue ("Tolvane Instruments");
        w.name ("artist");
        w.stringValue ("Nova");
        w.name ("tags");
        w.stringValue ("");
        w.compressedInt (0);
    }
    {
        w.name ("transferFunction");
        w.compressedInt (1);
        w.name ("tableSize");
        w.intValue (n);
        w.compressedInt (1);
        w.name ("baseLayer");
        w.compressedInt (2);
        w.name ("compression");
        w.stringValue ("zlib");
        w.name ("data");
        w.binaryValue (zlibCompress (tableBytes (values)));
        w.compressedInt (0);
    }

    const auto* p = static_cast<const uint8_t*> (result.data.getData());
    const Bytes actual (p, p + result.data.getSize());
    // Any change to names, property order, compression level or metadata defaults breaks this
    // byte-for-byte comparison.
    EXPECT_EQ (actual, w.bytes);
}

TEST (PresetCodec, DataBlockIsAZlibStreamInflatingToEightLittleEndianBytesPerPoint)
{
    const int n = 16384;
    auto values = ramp (n);
    // A denormal and a negative zero check that the writer passes bits through unchanged, not just
    // values that compare equal.
    values[1] = std::numeric_limits<double>::denorm_min();
    values[2] = -0.0;
    const auto result = codec::serializeBaseLayer (values, n, {});
    ASSERT_TRUE (result.success);

    const auto tree = juce::ValueTree::readFromData (result.data.getData(), result.data.getSize());
    const auto* block =
        tree.getChildWithName ("transferFunction").getChildWithName ("baseLayer").getProperty ("data").getBinaryData();
    ASSERT_NE (block, nullptr);

    const auto* header = static_cast<const uint8_t*> (block->getData());
    EXPECT_EQ (header[0], 0x78); // deflate, 32 KiB window
    EXPECT_EQ (header[1], 0xda); // maximum compression

    // 8 * n is 131072 bytes for n = 16384. The inflated bytes must equal tableBytes exactly, index
    // 0 first.
    EXPECT_EQ (zlibInflate (block->getData(), block->getSize(), 8 * n), tableBytes (values));
}

TEST (PresetCodec, TableRoundTripsBitForBit)
{
    const int n = 16384;
    auto values = ramp (n);
    // 1e-300, -0.0 and 0.1 + 0.2 (which is not 0.3) are values that a text or rounded encoding
    // could alter.
    values[7] = 1.0e-300;
    values[8] = -0.0;
    values[9] = 0.1 + 0.2;
    const auto written = codec::serializeBaseLayer (values, n, "Ada");
    ASSERT_TRUE (written.success);

    const auto read =
        codec::deserializeBaseLayer (codec::readPresetTree (written.data.getData(), written.data.getSize()), n);
    ASSERT_TRUE (read.success) << read.errorMessage;
    ASSERT_EQ (read.baseLayer.size(), values.size());
    // memcmp compares bits, so -0.0 read back as 0.0 would fail here although == would accept it.
    EXPECT_EQ (std::memcmp (read.baseLayer.data(), values.data(), values.size() * sizeof (double)), 0);
}

TEST (PresetCodec, WriterRefusesATableOfTheWrongLength)
{
    const auto result = codec::serializeBaseLayer (ramp (100), 16384, "x");
    EXPECT_FALSE (result.success);
    EXPECT_EQ (result.errorMessage, "Base layer size mismatch: expected 16384, got 100");
    // A refused write returns no data at all.
    EXPECT_TRUE (result.data.isEmpty());
}

TEST (PresetCodec, DataCountDecidesNotTheTableSizeProperty)
{
    // "tableSize" in these trees says 1024; only the data counts.
    const auto full =
        codec::deserializeBaseLayer (presetTree (zlibCompress (tableBytes (ramp (16384))), "zlib"), 16384);
    EXPECT_TRUE (full.success) << full.errorMessage;

    // One value short of the expected count is refused even though tableSize still says 1024.
    const auto short1 =
        codec::deserializeBaseLayer (presetTree (zlibCompress (tableBytes (ramp (16383))), "zlib"), 16384);
    EXPECT_FALSE (short1.success);
    EXPECT_EQ (short1.errorMessage, "Table size mismatch: expected 16384, got 16383");
}

TEST (PresetCodec, TrailingPartialValueIsIgnored)
{
    const auto values = ramp (16384);
    // The data is 16384 * 8 + 3 raw bytes. The three filler bytes do not make a whole value and
    // are dropped.
    const auto result = codec::deserializeBaseLayer (presetTree (tableBytes (values, 3), "none"), 16384);
    ASSERT_TRUE (result.success) << result.errorMessage;
    EXPECT_EQ (result.baseLayer, values);
}

TEST (PresetCodec, MissingCompressionMeansUncompressed)
{
    const auto values = ramp (64);
    // An empty compression string leaves the property out, which the reader takes as raw data.
    const auto result = codec::deserializeBaseLayer (presetTree (tableBytes (values), {}), 64);
    ASSERT_TRUE (result.success) << result.errorMessage;
    EXPECT_EQ (result.baseLayer, values);
}

TEST (PresetCodec, MissingFormatVersionIsRefusedButMetadataStillReads)
{
    auto tree = presetTree (tableBytes (ramp (8)), "none");
    tree.removeProperty ("formatVersion", nullptr);
    // An absent version reads as 0.
    const auto result = codec::deserializeBaseLayer (tree, 8);
    EXPECT_FALSE (result.success);
    EXPECT_EQ (result.errorMessage, "Unsupported format version: 0 (expected 3)");

    const auto bytes = toBytes (tree);
    // readMetadata works from the raw bytes and does not check the version.
    EXPECT_EQ (codec::readMetadata (bytes.data(), (int)bytes.size()).artist, "Someone");
}

TEST (PresetCodec, ReadMetadataReturnsAllFourFieldsOrNothing)
{
    const auto written = codec::serializeBaseLayer (ramp (4), 4, "Nova");
    const auto metadata = codec::readMetadata (written.data.getData(), (int)written.data.getSize());
    // Metadata from a written file: name and tags are empty, author is set by the writer, and
    // artist is as passed.
    EXPECT_EQ (metadata.name, "");
    EXPECT_EQ (metadata.author, "Tolvane Instruments");
    EXPECT_EQ (metadata.artist, "Nova");
    EXPECT_EQ (metadata.tags, "");

    juce::ValueTree full ("Preset");
    juce::ValueTree m ("metadata");
    m.setProperty ("name", "N", nullptr).setProperty ("author", "A", nullptr);
    m.setProperty ("artist", "R", nullptr).setProperty ("tags", "T", nullptr);
    full.appendChild (m, nullptr);
    const auto fullBytes = toBytes (full);
    const auto all = codec::readMetadata (fullBytes.data(), (int)fullBytes.size());
    // Concatenating the four fields catches any field read from the wrong property.
    EXPECT_EQ (all.name + all.author + all.artist + all.tags, "NART");

    juce::ValueTree other ("Other");
    other.appendChild (m.createCopy(), nullptr);
    const auto otherBytes = toBytes (other);
    // Metadata under a root that is not "Preset" is ignored.
    EXPECT_EQ (codec::readMetadata (otherBytes.data(), (int)otherBytes.size()).artist, "");
    // A null pointer, a zero size or a file one byte short all give empty metadata.
    EXPECT_EQ (codec::readMetadata (nullptr, 10).artist, "");
    EXPECT_EQ (codec::readMetadata (fullBytes.data(), 0).artist, "");
    EXPECT_EQ (codec::readMetadata (fullBytes.data(), (int)fullBytes.size() - 1).artist, ""); // truncated
}

// Each case passes every check before the one it is meant to fail, so the messages come out in the
// reader's order.
struct ReaderCheck
{
    const char* name;
    juce::ValueTree tree;
    int expectedTableSize;
    const char* message;
};

class PresetCodecReaderChecks : public ::testing::TestWithParam<ReaderCheck>
{
};

TEST_P (PresetCodecReaderChecks, FailWithTheirMessage)
{
    const auto result = codec::deserializeBaseLayer (GetParam().tree, GetParam().expectedTableSize);
    EXPECT_FALSE (result.success);
    EXPECT_EQ (result.errorMessage, GetParam().message);
    EXPECT_TRUE (result.baseLayer.empty());
}

namespace
{
// Each tree starts from a valid one and spoils one thing, so its case fails at that check only.
std::vector<ReaderCheck> readerChecks()
{
    const auto table = tableBytes (ramp (8));
    auto withoutLayer = presetTree (table, "none");
    withoutLayer.getChildWithName ("transferFunction").removeAllChildren (nullptr);
    auto withoutData = presetTree (table, "none");
    withoutData.getChildWithName ("transferFunction").getChildWithName ("baseLayer").removeProperty ("data", nullptr);
    auto textData = presetTree (table, "none");
    textData.getChildWithName ("transferFunction").getChildWithName ("baseLayer").setProperty ("data", "abc", nullptr);
    auto withoutTransferFunction = presetTree (table, "none");
    withoutTransferFunction.removeChild (withoutTransferFunction.getChildWithName ("transferFunction"), nullptr);
    auto nanTable = ramp (8);
    nanTable[5] = std::numeric_limits<double>::quiet_NaN();

    // The capital "ZLIB" case shows compression names are matched case-sensitively, and
    // "tooFewValues" asks for 9 values from an eight-value table.
    return {
        {"invalidTree", juce::ValueTree(), 8, "Invalid ValueTree"},
        {"wrongType", juce::ValueTree ("Presets"), 8, "ValueTree is not a Preset type"},
        {"versionTwo", presetTree (table, "none", 2), 8, "Unsupported format version: 2 (expected 3)"},
        {"noTransferFunction", withoutTransferFunction, 8, "Missing transferFunction element"},
        {"noBaseLayer", withoutLayer, 8, "Missing or invalid baseLayer element"},
        {"noData", withoutData, 8, "Missing or invalid baseLayer element"},
        {"dataIsText", textData, 8, "Failed to extract binary data from baseLayer"},
        {"capitalZlib", presetTree (zlibCompress (table), "ZLIB"), 8, "Unsupported compression type: ZLIB"},
        {"gzip", presetTree (table, "gzip"), 8, "Unsupported compression type: gzip"},
        {"tooFewValues", presetTree (table, "none"), 9, "Table size mismatch: expected 9, got 8"},
        {"nan", presetTree (tableBytes (nanTable), "none"), 8, "Table contains invalid values (NaN or infinity)"},
    };
}
} // namespace

// Test names come from each case's name field, so a failure shows which check went wrong.
INSTANTIATE_TEST_SUITE_P (InOrder, PresetCodecReaderChecks, ::testing::ValuesIn (readerChecks()),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// Whole files as they might arrive from disk, read the way the plug-in reads them.
struct MalformedFile
{
    const char* name;
    Bytes bytes;
    const char* messageStart; // the start of the expected message
};

class PresetCodecMalformedFiles : public ::testing::TestWithParam<MalformedFile>
{
};

TEST_P (PresetCodecMalformedFiles, AreRefusedWithoutCrashing)
{
    const auto& bytes = GetParam().bytes;
    // Raw bytes go through readPresetTree first, as for a file loaded from disk, and every case
    // expects 256 values.
    const auto tree = codec::readPresetTree (bytes.data(), bytes.size());
    const auto result = codec::deserializeBaseLayer (tree, 256);
    EXPECT_FALSE (result.success);
    EXPECT_TRUE (result.errorMessage.startsWith (GetParam().messageStart)) << result.errorMessage;
    // The metadata is discarded; the call only has to return on the same bytes without crashing.
    codec::readMetadata (bytes.data(), (int)bytes.size());
}

namespace
{
Bytes validFile (const std::vector<double>& values)
{
    const auto result = codec::serializeBaseLayer (values, (int)values.size(), "Nova");
    const auto* p = static_cast<const uint8_t*> (result.data.getData());
    return Bytes (p, p + result.data.getSize());
}

std::vector<MalformedFile> malformedFiles()
{
    // A valid 256-value file that the damaged variants start from.
    const auto good = validFile (ramp (256));

    auto wrongType = toBytes (juce::ValueTree ("Patch"));
    auto versionFour = toBytes (presetTree (zlibCompress (tableBytes (ramp (256))), "zlib", 4));
    // A Preset with a valid version but no children at all.
    auto noChildren = toBytes (juce::ValueTree ("Preset").setProperty ("formatVersion", 3, nullptr));

    auto infTable = ramp (256);
    infTable[255] = std::numeric_limits<double>::infinity();
    auto negInfTable = ramp (256);
    negInfTable[0] = -std::numeric_limits<double>::infinity();

    // 64 MiB of zeros squeezed into about 64 KiB: inflation must stop long before storing it all.
    const auto bomb = zlibCompress (Bytes (64u << 20, 0));

    // The data block's size field claims nearly 2 GiB.
    auto hugeBlock = good;
    {
        // The "data" property's name, not the end of "metadata".
        const Bytes marker{0, 'd', 'a', 't', 'a', 0};
        // The marker's first byte is the zero ending the previous name, so "metadata" cannot
        // match. Adding 6 moves past "data" and its terminator to the count byte of the value's
        // size.
        auto at = std::search (hugeBlock.begin(), hugeBlock.end(), marker.begin(), marker.end()) + 6;
        // Replace the compressed size with a four-byte count of 0x7ffffff0.
        const auto sizeBytes = (size_t)(*at & 0x7f);
        hugeBlock.erase (at + 1, at + 1 + (long)sizeBytes);
        *at = 4;
        const uint8_t huge[] = {0xf0, 0xff, 0xff, 0x7f};
        // The block's bytes stay as they were, far short of the claimed size, so the tree reader
        // must refuse the file.
        hugeBlock.insert (at + 1, huge, huge + 4);
    }

    auto flippedFormat = good;
    // The offsets add up to 26, the lowest byte of the version's int value, where XOR with 0x04
    // turns 3 into 7.
    flippedFormat[std::strlen ("Preset") + 1 + 1 + std::strlen ("formatVersion") + 1 + 2 + 1 + 1] ^= 0x04; // 3 -> 7
    auto flippedType = good;
    // 0x20 flips the case of an ASCII letter, and the type name is compared case-sensitively.
    flippedType[0] ^= 0x20; // "preset"

    // Where the message depends on a decoded count or on zlib's wording, only the start of the
    // message is listed. Data marked "none" but actually compressed is read as raw values and so
    // gives a wrong count.
    return {
        {"empty", {}, "Invalid ValueTree"},
        {"truncatedHalfway", Bytes (good.begin(), good.begin() + (long)good.size() / 2), "Invalid ValueTree"},
        {"truncatedByOne", Bytes (good.begin(), good.end() - 1), "Invalid ValueTree"},
        {"notATree", Bytes{'h', 'e', 'l', 'l', 'o'}, "Invalid ValueTree"},
        {"flippedTypeBit", flippedType, "ValueTree is not a Preset type"},
        {"flippedVersionBit", flippedFormat, "Unsupported format version: 7"},
        {"wrongType", wrongType, "ValueTree is not a Preset type"},
        {"wrongVersion", versionFour, "Unsupported format version: 4 (expected 3)"},
        {"missingChildren", noChildren, "Missing transferFunction element"},
        {"wrongCompression", toBytes (presetTree (tableBytes (ramp (256)), "deflate")),
         "Unsupported compression type: deflate"},
        {"zlibDataMarkedNone", toBytes (presetTree (zlibCompress (tableBytes (ramp (256))), "none")),
         "Table size mismatch: expected 256, got "},
        {"rawDataMarkedZlib", toBytes (presetTree (tableBytes (ramp (256)), "zlib")),
         "Corrupt compressed data: "},
        {"wrongSize", validFile (ramp (255)), "Table size mismatch: expected 256, got 255"},
        {"nan", toBytes (presetTree (zlibCompress (tableBytes (std::vector<double> (256, std::nan ("")))), "zlib")),
         "Table contains invalid values (NaN or infinity)"},
        {"infinity", toBytes (presetTree (tableBytes (infTable), "none")),
         "Table contains invalid values (NaN or infinity)"},
        {"negativeInfinity", toBytes (presetTree (zlibCompress (tableBytes (negInfTable)), "zlib")),
         "Table contains invalid values (NaN or infinity)"},
        {"inflationBomb", toBytes (presetTree (bomb, "zlib")), "Table size mismatch: expected 256, got "},
        {"hugeBlockSize", hugeBlock, "Invalid ValueTree"},
    };
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Table, PresetCodecMalformedFiles, ::testing::ValuesIn (malformedFiles()),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (PresetCodec, InflationBombIsCutShortNearTheTableSize)
{
    const auto bomb = zlibCompress (Bytes (64u << 20, 0));
    // Worked: 2048 + 65536 + 1 = 67585 bytes are stored. That is 8448 whole values once the
    // partial one is dropped.
    const auto result = codec::deserializeBaseLayer (presetTree (bomb, "zlib"), 256);
    ASSERT_FALSE (result.success);
    // Stored no more than the table's 2048 bytes plus the 64 KiB margin, plus one byte.
    EXPECT_EQ (result.errorMessage, "Table size mismatch: expected 256, got " + juce::String ((2048 + 65536 + 1) / 8));
}

TEST (PresetCodec, EveryFlippedBitOfAFileIsHandled)
{
    // A flip in the metadata, in the unread "tableSize" or in the padding after the last deflate
    // block may still be accepted; every other outcome is a refusal. None may crash, and an accepted
    // table is always the one that was written.
    const auto values = ramp (32);
    // Every bit of the file is flipped in turn on a fresh copy, and the damaged bytes go through
    // the same path as a loaded file.
    const auto good = validFile (values);
    for (size_t i = 0; i < good.size(); ++i)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            auto bytes = good;
            bytes[i] ^= (uint8_t)(1u << bit);
            const auto result = codec::deserializeBaseLayer (codec::readPresetTree (bytes.data(), bytes.size()), 32);
            // ASSERT stops at the first flip that yields a wrong table and names its byte and bit.
            if (result.success)
                ASSERT_EQ (result.baseLayer, values) << "byte " << i << ", bit " << bit;
            else
            {
                EXPECT_TRUE (result.errorMessage.isNotEmpty());
            }
            // Called only to show that metadata reading survives every flip.
            codec::readMetadata (bytes.data(), (int)bytes.size());
        }
    }
}

namespace
{
// Where the compressed table starts in a written file, and its length.
std::pair<size_t, size_t> compressedBlockOf (const Bytes& file)
{
    // The "data" property's name, not the end of "metadata".
    const Bytes marker{0, 'd', 'a', 't', 'a', 0};
    // at is the index of the 'd'. After "data" and its zero comes the count byte, at at + 5.
    const auto at = (size_t)(std::search (file.begin(), file.end(), marker.begin(), marker.end()) - file.begin()) + 1;
    // Then the value's size (a compressed int: one count byte, then that many little-endian bytes), and
    // the type byte of a binary block.
    const auto countBytes = (size_t)file[at + 5];
    size_t size = 0;
    for (size_t b = 0; b < countBytes; ++b)
        size |= (size_t)file[at + 6 + b] << (8 * b);
    // Worked: with a count of 2 the block starts at at + 9. The stored size includes the marker
    // byte, hence size - 1.
    return {at + 6 + countBytes + 1, size - 1};
}

// The deflate data alone, without the zlib header and without checking the trailing checksum:
// what a reader that ignores the checksum makes of it.
Bytes inflateIgnoringChecksum (const uint8_t* data, size_t size)
{
    z_stream stream{};
    // Negative window bits select raw deflate with no zlib header or trailer. So the two header
    // bytes are skipped and the Adler-32 checksum at the end is never checked.
    EXPECT_EQ (inflateInit2 (&stream, -15), Z_OK);
    Bytes out (1u << 20);
    stream.next_in = const_cast<Bytef*> (data + 2);
    stream.avail_in = (uInt)(size - 2);
    stream.next_out = out.data();
    stream.avail_out = (uInt)out.size();
    const auto status = inflate (&stream, Z_FINISH);
    // Anything short of a finished stream, including output over 1 MiB, counts as no result.
    out.resize (status == Z_STREAM_END ? stream.total_out : 0);
    inflateEnd (&stream);
    return out;
}
} // namespace

// A flipped bit can leave a deflate stream that still decodes to a table of the right size, only with
// different values: the checksum alone tells, and the file is refused.
TEST (PresetCodec, ABitFlippedInTheMiddleOfTheCompressedDataIsRefused)
{
    const int n = 16384;
    const auto good = validFile (ramp (n));
    const auto [start, size] = compressedBlockOf (good);
    ASSERT_EQ (zlibInflate (good.data() + start, size, 8 * n), tableBytes (ramp (n))) << "found the block";

    // From the middle of the block on, the first flip that still decodes to a whole table.
    std::optional<Bytes> damaged;
    // The last four bytes of the block, the checksum, are left out, so only deflate data is
    // damaged.
    for (size_t i = start + size / 2; i < start + size - 4 && !damaged; ++i)
        for (int bit = 0; bit < 8 && !damaged; ++bit)
        {
            auto bytes = good;
            bytes[i] ^= (uint8_t)(1u << bit);
            const auto decoded = inflateIgnoringChecksum (bytes.data() + start, size);
            // Same length but different bytes: the stream decoded, only to the wrong content.
            if (decoded.size() == 8u * n && decoded != tableBytes (ramp (n)))
                damaged = bytes;
        }
    ASSERT_TRUE (damaged.has_value());

    const auto result = codec::deserializeBaseLayer (codec::readPresetTree (damaged->data(), damaged->size()), n);
    EXPECT_FALSE (result.success);
    // zlib's own message for a checksum mismatch is passed through after the prefix.
    EXPECT_EQ (result.errorMessage, "Corrupt compressed data: incorrect data check");
    EXPECT_TRUE (result.baseLayer.empty());
}

TEST (PresetCodec, ACutShortOrOverlongZlibStreamIsRefused)
{
    const auto table = tableBytes (ramp (256));
    auto stream = zlibCompress (table);

    // Dropping three bytes leaves the four-byte checksum incomplete.
    const Bytes cut (stream.begin(), stream.end() - 3);
    const auto cutResult = codec::deserializeBaseLayer (presetTree (cut, "zlib"), 256);
    EXPECT_EQ (cutResult.errorMessage, "Corrupt compressed data: the stream ends early");

    // A single byte after a complete stream is refused as well.
    stream.push_back (0);
    const auto longResult = codec::deserializeBaseLayer (presetTree (stream, "zlib"), 256);
    EXPECT_EQ (longResult.errorMessage, "Corrupt compressed data: data after the end of the stream");

    // An empty block marked "zlib" counts as a stream that ends early.
    const auto empty = codec::deserializeBaseLayer (presetTree ({}, "zlib"), 256);
    EXPECT_EQ (empty.errorMessage, "Corrupt compressed data: the stream ends early");
}

// The version is read without trusting its type: values that a plain conversion to int would wrap
// onto 3, or whose conversion is undefined, are refused.
TEST (PresetCodec, FormatVersionOutsideTheIntRangeIsRefused)
{
    const auto table = tableBytes (ramp (8));
    // Worked: 0x100000003, "4294967299" and -4294967293 all become 3 when reduced modulo 2^32, and
    // 1e300 or NaN have no defined int conversion. "3" as text is accepted but "3 apples" is not.
    const std::pair<juce::var, bool> cases[] = {
        {juce::var (3), true},
        {juce::var (3.0), true},
        {juce::var ((juce::int64)3), true},
        {juce::var ("3"), true},
        {juce::var ((juce::int64)0x100000003), false},
        {juce::var (-4294967293.0), false},
        {juce::var (1.0e300), false},
        {juce::var (-DBL_MAX), false},
        {juce::var (std::numeric_limits<double>::quiet_NaN()), false},
        {juce::var (std::numeric_limits<double>::infinity()), false},
        {juce::var ("4294967299"), false},
        {juce::var ("-2147483648"), false},
        {juce::var ("99999999999999999999"), false},
        {juce::var ("3 apples"), false},
    };

    for (const auto& [version, accepted] : cases)
    {
        auto tree = presetTree (table, "none");
        tree.setProperty ("formatVersion", version, nullptr);
        const auto result = codec::deserializeBaseLayer (tree, 8);
        // Printing the version identifies which case went wrong.
        EXPECT_EQ (result.success, accepted) << version.toString();
        if (!accepted)
        {
            EXPECT_TRUE (result.errorMessage.startsWith ("Unsupported format version: ") &&
                         result.errorMessage.endsWith (" (expected 3)"))
                << result.errorMessage;
        }
    }
}
