#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace plugin_core
{
// Reads a plug-in state blob that a host hands back: value trees stored one after another, with no
// header. The bytes come from outside the program, so each tree passes the bounded stream check
// before it is parsed, and a blob is taken only as a whole. Any thread; keeps no state.
class StateBlobReader
{
public:
    // The blob's trees in the order they are stored, when every byte belongs to a well-formed tree
    // and every number in the trees is finite; nothing for an empty blob or any other.
    static std::optional<std::vector<juce::ValueTree>> readTrees (const void* data, size_t sizeInBytes);

    // The program never stores NaN or infinity (equations that produce them are refused, painted
    // values are clamped), so a tree holding one, in a property, an array or the base table's
    // binary data, is not a state it wrote.
    static bool holdsOnlyFiniteNumbers (const juce::ValueTree& tree);
};
} // namespace plugin_core
