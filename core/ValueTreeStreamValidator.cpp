#include "core/ValueTreeStreamValidator.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace plugin_core
{
namespace
{
// The markers juce::var writes before each value's payload.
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
    markerUndefined = 9
};

// Mirrors juce::ValueTree::readFromStream and juce::var::readFromStream byte for byte, but only
// moves a cursor; every count and size is compared with what is left before it is trusted.
class Walker
{
public:
    Walker (const uint8_t* bytes, size_t size, int depthLimit) noexcept
        : data (bytes), end (size), maxDepth (depthLimit)
    {
    }

    bool tree (int depth) noexcept
    {
        if (depth > maxDepth)
            return false;

        size_t typeLength = 0;
        if (!string (typeLength) || typeLength == 0)
            return false; // an empty type is the reader's "no tree"

        int numProperties = 0;
        if (!count (numProperties))
            return false;

        for (int i = 0; i < numProperties; ++i)
        {
            size_t nameLength = 0;
            // The reader skips the value of an unnamed property, losing its place in the stream.
            if (!string (nameLength) || nameLength == 0)
                return false;

            if (!value (depth + 1))
                return false;
        }

        int numChildren = 0;
        if (!count (numChildren))
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (!tree (depth + 1))
                return false;

        return true;
    }

    size_t position() const noexcept { return pos; }

private:
    size_t left() const noexcept { return end - pos; }

    bool skip (size_t n) noexcept
    {
        if (n > left())
            return false;
        pos += n;
        return true;
    }

    // A zero-terminated UTF-8 string; `length` excludes the terminator.
    bool string (size_t& length) noexcept
    {
        const auto* start = data + pos;
        const auto* terminator = static_cast<const uint8_t*> (std::memchr (start, 0, left()));
        if (terminator == nullptr)
            return false;
        length = (size_t)(terminator - start);
        pos += length + 1;
        return true;
    }

    // juce::OutputStream::writeCompressedInt: a byte holding the sign (bit 7) and the number of
    // little-endian magnitude bytes that follow (0..4).
    bool compressedInt (int64_t& result) noexcept
    {
        if (left() < 1)
            return false;
        const auto header = data[pos++];
        const int numBytes = header & 0x7f;
        if (numBytes > 4 || (size_t)numBytes > left())
            return false;

        uint64_t magnitude = 0;
        for (int i = 0; i < numBytes; ++i)
            magnitude |= (uint64_t)data[pos++] << (8 * i);

        // The reader converts the four bytes to a signed int before applying the sign.
        const auto asInt = (int64_t)(int32_t)(uint32_t)magnitude;
        result = (header & 0x80) != 0 ? -asInt : asInt;
        return true;
    }

    bool isSizeWithin (int64_t n) const noexcept
    {
        return n >= 0 && n <= std::numeric_limits<int>::max() && (uint64_t)n <= left();
    }

    // A count of things that each take at least one byte: never more than the bytes left.
    bool count (int& result) noexcept
    {
        int64_t n = 0;
        if (!compressedInt (n) || !isSizeWithin (n))
            return false;
        result = (int)n;
        return true;
    }

    bool value (int depth) noexcept
    {
        if (depth > maxDepth)
            return false;

        int64_t numBytes = 0;
        if (!compressedInt (numBytes) || !isSizeWithin (numBytes))
            return false;

        if (numBytes == 0)
            return true; // a void value: nothing follows

        const auto marker = data[pos++];
        const auto payload = (size_t)numBytes - 1;

        switch (marker)
        {
        // Fixed-width values: the reader takes their width whatever the size field says.
        case markerInt:
            return skip (4);
        case markerInt64:
        case markerDouble:
            return skip (8);
        case markerBoolTrue:
        case markerBoolFalse:
            return true;

        case markerArray:
        {
            int numElements = 0;
            if (!count (numElements))
                return false;
            for (int i = 0; i < numElements; ++i)
                if (!value (depth + 1))
                    return false;
            return true;
        }

        case markerString:
        case markerBinary:
        case markerUndefined:
        default:
            return skip (payload);
        }
    }

    const uint8_t* data;
    size_t end;
    int maxDepth;
    size_t pos = 0;
};
} // namespace

std::optional<size_t> ValueTreeStreamValidator::measureTree (const void* data, size_t sizeInBytes,
                                                             int maxDepth) noexcept
{
    if (data == nullptr || sizeInBytes == 0)
        return std::nullopt;

    Walker walker (static_cast<const uint8_t*> (data), sizeInBytes, maxDepth);
    if (!walker.tree (0))
        return std::nullopt;
    return walker.position();
}

juce::ValueTree ValueTreeStreamValidator::readTree (const void* data, size_t sizeInBytes, size_t* bytesUsed,
                                                    int maxDepth)
{
    if (bytesUsed != nullptr)
        *bytesUsed = 0;

    const auto size = measureTree (data, sizeInBytes, maxDepth);
    if (!size)
        return {};

    juce::MemoryInputStream in (data, *size, false);
    auto tree = juce::ValueTree::readFromStream (in);
    if (bytesUsed != nullptr && tree.isValid())
        *bytesUsed = *size;
    return tree;
}
} // namespace plugin_core
