#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <set>

namespace transfer_function_editor
{
// What Spline mode tells the curve view, through the mode coordinator, about hover, selection and
// the lasso. Only the fields whose flag is set carry news; the others keep their defaults. Anchor
// ids are Spline mode's running ids, the same ones the curve view's anchors carry. A plain value.
struct SplineStateUpdate
{
    enum Flags : std::uint32_t
    {
        SelectionPrimaryChanged = 0x01, // sent with SelectionChanged when a selection is replaced
        SelectionChanged = 0x02,
        HoverChanged = 0x04,         // the anchor under the mouse
        PrimaryChanged = 0x08,       // the anchor being pressed or dragged, drawn highlighted
        SelectionRectChanged = 0x10, // the lasso, in curve-view pixels
    };

    std::uint32_t flags = 0;
    std::set<std::int32_t> selectedAnchorIds;
    std::int32_t selectionPrimaryAnchorId = -1;
    std::int32_t hoveredAnchorId = -1;    // -1: none
    std::int32_t primaryAnchorId = -1;    // -1: none
    juce::Rectangle<float> selectionRect; // zero width or height: no lasso shown

    bool has (Flags flag) const noexcept { return (flags & flag) != 0; }

    bool operator== (const SplineStateUpdate&) const = default;
};
} // namespace transfer_function_editor
