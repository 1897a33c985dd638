#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace plugin_core
{
// Reads value trees in JUCE's binary stream form (juce::ValueTree::writeToStream) from bytes that come
// from outside: a host's state blob. juce::ValueTree::readFromStream trusts every count and size it
// finds (it reserves child arrays, allocates binary blocks and loops as often as the bytes claim, and
// recurses as deep as they nest), so each tree is first walked here without allocating: every count
// and size must fit in the bytes left, nesting stops at maxNestingDepth, every value's declared size
// must equal what its type takes, strings must be terminated UTF-8, and doubles must be finite (the
// system never produces NaN or infinity in anything it stores). Only then does JUCE read the tree.
class BoundedValueTreeReader
{
public:
    // Trees nest four deep in the plug-in state; arrays count as a level.
    static constexpr int maxNestingDepth = 32;

    // The length in bytes of the well-formed tree at the start of the bytes, or nothing.
    static std::optional<size_t> measureTree (const void* data, size_t numBytes);

    // Every tree in the bytes, in order, when the bytes are one or more well-formed trees and nothing
    // else; nothing when the bytes are empty or any part of them is malformed.
    static std::optional<std::vector<juce::ValueTree>> readAllTrees (const void* data, size_t numBytes);
};
} // namespace plugin_core
