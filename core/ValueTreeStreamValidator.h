#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <optional>

namespace plugin_core
{
/** Checks bytes from outside the program (a host's state, a preset file) before
    juce::ValueTree::readFromStream sees them.

    readFromStream trusts its input: it reserves storage for any child count, allocates any binary
    size before reading, loops over any array length and recurses as deep as the data nests. The
    check walks one tree in exactly the order readFromStream reads it and refuses the bytes when a
    count or size exceeds the bytes left, a string runs past the end, a tree or a property name is
    empty, a compressed integer is malformed or negative, or the nesting (children and arrays
    together) is deeper than the limit. It allocates nothing and runs on any thread.
*/
class ValueTreeStreamValidator
{
public:
    /** Far deeper than any tree this program writes; keeps the reader's recursion short. */
    static constexpr int defaultMaxDepth = 32;

    /** The number of bytes the tree at the start of `data` occupies, or nullopt when the bytes are
        not one well-formed tree. Bytes after the tree are not looked at. */
    static std::optional<size_t> measureTree (const void* data, size_t sizeInBytes,
                                              int maxDepth = defaultMaxDepth) noexcept;

    /** Reads the tree at the start of `data` when it passes measureTree, else returns an invalid
        tree. When `bytesUsed` is given it receives the tree's size (0 on failure), so that trees
        stored one after another can be read in turn. */
    static juce::ValueTree readTree (const void* data, size_t sizeInBytes, size_t* bytesUsed = nullptr,
                                     int maxDepth = defaultMaxDepth);
};
} // namespace plugin_core
