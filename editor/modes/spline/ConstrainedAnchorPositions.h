#pragma once

#include "engine/SplineAnchor.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <set>
#include <vector>

namespace transfer_function_editor
{
// Where the dragged anchors want to go: anchor index -> (x, y) in curve coordinates.
using ProposedAnchorPositions = std::map<int, juce::Point<double>>;

// Drag positions after the limits: one entry in each map per selected index of the list.
struct ConstrainedAnchorPositions
{
    std::map<int, double> x;
    std::map<int, double> y;
};

// Limits the proposed positions of the selected anchors of an x-sorted list so that the list stays
// sorted with at least `gap` between neighbours in x, the first anchor stays at x = -1, the last at
// x = 1, and every y stays in [-1, 1]. Lower limits are applied left to right, then upper limits
// right to left, so the upper limits win when an anchor cannot satisfy both. A run of adjacent
// selected anchors squeezed into less room than its gaps need would then cross its left neighbour
// (or the left edge); such a run keeps the x it has in `anchors` instead, so the result is always
// sorted. A selected index without a proposed position is limited from its current position;
// indices outside the list are left out.
ConstrainedAnchorPositions constrainDragPositions (const ProposedAnchorPositions& proposed,
                                                   const std::vector<dsp_core::SplineAnchor>& anchors,
                                                   const std::set<int>& selection, double gap);
} // namespace transfer_function_editor
