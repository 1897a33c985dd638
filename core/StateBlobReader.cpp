/*
 * Splits a host's state blob into consecutive value trees and accepts the blob only as a whole.
 * readTrees has ValueTreeStreamValidator::readTree check and parse one tree at a time and report
 * how many bytes it took, then advances by that count. holdsOnlyFiniteNumbers recurses through
 * each tree's properties, array values and children, and through a base layer's packed table.
 */
#include "core/StateBlobReader.h"

#include "core/ValueTreeStreamValidator.h"
#include "engine/StateIds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plugin_core
{
namespace
{
// Recurses into arrays; values that are not doubles, such as strings and integers, count as
// finite.
bool isFinite (const juce::var& value)
{
    if (value.isDouble())
        return std::isfinite ((double)value);

    if (const auto* array = value.getArray())
        return std::all_of (array->begin(), array->end(), [] (const juce::var& v) { return isFinite (v); });

    return true;
}

bool hasFiniteTable (const juce::ValueTree& baseLayer)
{
    const auto* block = baseLayer.getProperty (dsp_core::StateIds::tableData).getBinaryData();
    if (block == nullptr)
        return true;

    const auto* bytes = static_cast<const char*> (block->getData());
    // Steps through whole 8-byte values: a 24-byte block is read at offsets 0, 8 and 16.
    for (size_t offset = 0; offset + sizeof (double) <= block->getSize(); offset += sizeof (double))
    {
        double value;
        std::memcpy (&value, bytes + offset, sizeof (value));
        if (!std::isfinite (juce::ByteOrder::swapIfBigEndian (value)))
            return false;
    }
    return true;
}
} // namespace

std::optional<std::vector<juce::ValueTree>> StateBlobReader::readTrees (const void* data, size_t sizeInBytes)
{
    if (data == nullptr)
        return std::nullopt;

    std::vector<juce::ValueTree> trees;
    const auto* bytes = static_cast<const char*> (data);

    for (size_t offset = 0; offset < sizeInBytes;)
    {
        size_t used = 0;
        auto tree = ValueTreeStreamValidator::readTree (bytes + offset, sizeInBytes - offset, &used);

        // A byte count of zero would leave offset where it is, so it fails too; one bad tree
        // rejects the whole blob.
        if (!tree.isValid() || used == 0 || !holdsOnlyFiniteNumbers (tree))
            return std::nullopt;

        trees.push_back (std::move (tree));
        offset += used;
    }

    if (trees.empty())
        return std::nullopt;
    return trees;
}

bool StateBlobReader::holdsOnlyFiniteNumbers (const juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (!isFinite (tree.getProperty (tree.getPropertyName (i))))
            return false;

    if (tree.hasType (dsp_core::StateIds::baseLayer) && !hasFiniteTable (tree))
        return false;

    for (const auto& child : tree)
        if (!holdsOnlyFiniteNumbers (child))
            return false;

    return true;
}
} // namespace plugin_core
