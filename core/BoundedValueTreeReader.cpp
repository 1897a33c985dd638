/*
 * Checks bytes in JUCE's ValueTree stream form before JUCE parses them. StreamWalker moves one
 * cursor forward through the bytes. For each tree it reads the type name, the property count, each
 * name and value pair, the child count, and then each child in turn. Values are checked against
 * their declared size and type marker. measureTree runs one walk and reports how many bytes it
 * consumed; readAllTrees measures each tree in turn and then lets JUCE read each measured slice.
 */
#include "core/BoundedValueTreeReader.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace plugin_core
{
namespace
{
// juce::var's stream markers (juce_Variant.cpp).
enum VarMarker : uint8_t
{
    markerInt = 1,
    markerBoolTrue = 2,
    markerBoolFalse = 3,
    markerDouble = 4,
    markerString = 5,
    markerInt64 = 6,
    markerArray = 7,
    markerBinary = 8,
    markerUndefined = 9,
};

// Walks the stream form without allocating; every read is checked against the end first.
class StreamWalker
{
public:
    StreamWalker (const uint8_t* start, size_t numBytes) : pos (start), end (start + numBytes) {}

    size_t bytesLeft() const noexcept { return (size_t) (end - pos); }

    // Called with depth 1 by measureTree; property values and child trees go one level deeper, so
    // a tree at depth 33 is rejected.
    bool tree (int depth)
    {
        if (depth > BoundedValueTreeReader::maxNestingDepth)
            return false;

        // An empty type makes JUCE stop reading this tree at once, out of step with its writer.
        if (! nonEmptyString())
            return false;

        int numProperties = 0;
        // A property takes at least one byte, so count rejects any number of properties larger
        // than the bytes that remain.
        if (! count (numProperties))
            return false;

        for (int i = 0; i < numProperties; ++i)
            if (! nonEmptyString() || ! value (depth + 1))
                return false;

        int numChildren = 0;
        if (! count (numChildren))
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (! tree (depth + 1))
                return false;

        return true;
    }

private:
    // juce::OutputStream::writeCompressedInt: a size byte (low 7 bits: 0..4 value bytes, top bit:
    // negative), then the value's bytes, little-endian.
    bool compressedInt (int64_t& result)
    {
        if (bytesLeft() < 1)
            return false;

        const auto sizeByte = *pos++;
        const int numValueBytes = sizeByte & 0x7f;

        // Example: 0x82 0x10 0x27 gives two value bytes and magnitude 0x2710, then the top bit
        // makes it -10000.
        if (numValueBytes > 4 || bytesLeft() < (size_t) numValueBytes)
            return false;

        uint32_t magnitude = 0;
        for (int i = 0; i < numValueBytes; ++i)
            magnitude |= (uint32_t) pos[i] << (8 * i);
        pos += numValueBytes;

        // JUCE reads the magnitude as a signed int before applying the sign.
        const auto asInt = (int64_t) (int32_t) magnitude;
        result = (sizeByte & 0x80) != 0 ? -asInt : asInt;
        return true;
    }

    // A count of things that follow, each at least one byte long.
    bool count (int& result)
    {
        int64_t n = 0;
        // Rejects negative counts, and counts that could not fit even at one byte per item.
        if (! compressedInt (n) || n < 0 || (uint64_t) n > bytesLeft())
            return false;

        result = (int) n;
        return true;
    }

    bool nonEmptyString()
    {
        // The search is bounded by the end of the buffer, so a name with no terminator inside the
        // buffer fails instead of reading past it.
        const auto* terminator = static_cast<const uint8_t*> (std::memchr (pos, 0, bytesLeft()));

        // A terminator at pos means the name is empty.
        if (terminator == nullptr || terminator == pos)
            return false;

        if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (pos), (int) (terminator - pos)))
            return false;

        pos = terminator + 1;
        return true;
    }

    bool value (int depth)
    {
        if (depth > BoundedValueTreeReader::maxNestingDepth)
            return false;

        int64_t declaredSize = 0;
        // The declared size covers the marker byte plus the payload.
        if (! compressedInt (declaredSize) || declaredSize < 0 || (uint64_t) declaredSize > bytesLeft())
            return false;

        if (declaredSize == 0) // a void var
            return true;

        // Computed before the marker is consumed, so it marks the end of the whole value.
        const auto* valueEnd = pos + declaredSize;
        const auto marker = *pos++;
        const auto payloadSize = (size_t) declaredSize - 1;

        switch (marker)
        {
            case markerBoolTrue:
            case markerBoolFalse:
            case markerUndefined:
                // These values are the marker alone, so the declared size must be exactly 1.
                return payloadSize == 0;

            case markerInt:
                // Example: an int must declare size 5, one marker byte plus four payload bytes.
                return skip (payloadSize, 4);

            case markerInt64:
                return skip (payloadSize, 8);

            case markerDouble:
            {
                if (payloadSize != 8)
                    return false;

                double d;
                // Copying avoids an unaligned read; the stored bytes are little-endian, and the
                // swap below handles that.
                std::memcpy (&d, pos, sizeof (d));
                pos += 8;
                return std::isfinite (juce::ByteOrder::swapIfBigEndian (d));
            }

            case markerString:
            {
                // JUCE writes the UTF-8 bytes and their terminator.
                if (payloadSize == 0 || pos[payloadSize - 1] != 0)
                    return false;

                // Example: the payload "ab\0" has size 3 and textLength 2, while "a\0b\0" is
                // rejected for its zero inside the text.
                const auto textLength = (int) payloadSize - 1;
                if (std::memchr (pos, 0, (size_t) textLength) != nullptr
                    || ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (pos), textLength))
                    return false;

                pos = valueEnd;
                return true;
            }

            case markerBinary:
                // Binary contents are not inspected; their length was already checked against the
                // bytes left.
                pos = valueEnd;
                return true;

            case markerArray:
            {
                // The declared size covers the element count and every element, exactly.
                StreamWalker inner (pos, payloadSize);
                // The inner walker only sees the array's payload, so elements cannot read past the
                // array's declared end.
                int numElements = 0;
                if (! inner.count (numElements))
                    return false;

                for (int i = 0; i < numElements; ++i)
                    if (! inner.value (depth + 1))
                        return false;

                // Bytes left over after the last element mean the declared size and the contents
                // disagree.
                if (inner.bytesLeft() != 0)
                    return false;

                pos = valueEnd;
                return true;
            }

            default:
                return false;
        }
    }

    bool skip (size_t payloadSize, size_t expected)
    {
        if (payloadSize != expected)
            return false;

        pos += expected;
        return true;
    }

    const uint8_t* pos;
    const uint8_t* end;
};
} // namespace

std::optional<size_t> BoundedValueTreeReader::measureTree (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return std::nullopt;

    StreamWalker walker (static_cast<const uint8_t*> (data), numBytes);

    if (! walker.tree (1))
        return std::nullopt;

    // The bytes this tree consumed.
    return numBytes - walker.bytesLeft();
}

std::optional<std::vector<juce::ValueTree>> BoundedValueTreeReader::readAllTrees (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return std::nullopt;

    const auto* bytes = static_cast<const uint8_t*> (data);
    std::vector<size_t> lengths;

    // Every tree is checked before any is read, so a blob that fails part-way yields nothing.
    for (size_t offset = 0; offset < numBytes;)
    {
        // Each well-formed tree takes at least two bytes (a non-empty name and its terminator), so
        // the offset always advances and the loop ends.
        const auto length = measureTree (bytes + offset, numBytes - offset);

        if (! length.has_value())
            return std::nullopt;

        lengths.push_back (*length);
        offset += *length;
    }

    std::vector<juce::ValueTree> trees;
    trees.reserve (lengths.size());

    size_t offset = 0;
    for (auto length : lengths)
    {
        // The stream is limited to this tree's measured length, so JUCE cannot read into the next
        // tree.
        juce::MemoryInputStream in (bytes + offset, length, false);
        trees.push_back (juce::ValueTree::readFromStream (in));
        offset += length;
    }

    return trees;
}
} // namespace plugin_core
