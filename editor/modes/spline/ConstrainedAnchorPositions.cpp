/*
 * Limits a drag in three passes over the index-ordered map of selected x values. A left-to-right
 * pass applies the lower bounds and a right-to-left pass applies the upper bounds and clamps y. A
 * last pass walks runs of adjacent indices and puts back any run that now crosses its left
 * neighbour.
 */
#include "editor/modes/spline/ConstrainedAnchorPositions.h"

#include <algorithm>
#include <iterator>

namespace transfer_function_editor
{
ConstrainedAnchorPositions constrainDragPositions (const ProposedAnchorPositions& proposed,
                                                   const std::vector<dsp_core::SplineAnchor>& anchors,
                                                   const std::set<int>& selection, double gap)
{
    ConstrainedAnchorPositions result;
    const int count = static_cast<int> (anchors.size());

    for (const int i : selection)
    {
        if (i < 0 || i >= count)
            continue;

        const auto found = proposed.find (i);
        const auto position =
            found != proposed.end() ? found->second : juce::Point<double> (anchors[(size_t)i].x, anchors[(size_t)i].y);
        result.x[i] = position.x;
        result.y[i] = position.y;
    }

    auto& x = result.x;
    const auto currentX = [&anchors] (int i) { return anchors[(size_t)i].x; };
    // A selected neighbour gives the value the pass in progress has already limited; any other
    // neighbour gives its x in anchors.
    const auto xOf = [&x, &currentX] (int i) { return x.count (i) > 0 ? x[i] : currentX (i); };

    for (auto& [i, value] : x)
        value = i == 0 ? -1.0 : std::max (xOf (i - 1) + gap, value);

    for (auto it = x.rbegin(); it != x.rend(); ++it)
    {
        const int i = it->first;
        it->second = i == count - 1 ? 1.0 : std::min (xOf (i + 1) - gap, it->second);
        result.y[i] = std::clamp (result.y[i], -1.0, 1.0);
    }

    // Only the first anchor of a run of adjacent selected anchors can have crossed its left bound:
    // the upper pass keeps each run ordered and clear of its right neighbour.
    for (auto it = x.begin(); it != x.end();)
    {
        const int first = it->first;
        int last = first;
        auto next = std::next (it);
        while (next != x.end() && next->first == last + 1)
            last = (next++)->first;

        // The run's left neighbour is unselected, so its current x is final. With gap 0.1 and x =
        // -1, 0, 0.05, 0.1, 1, dragging index 2 to 0.06 gives 0.1 after the lower pass and 0 after
        // the upper pass, which touches index 1, so index 2 keeps 0.05.
        const bool crossesLeft = first == 0 ? x[first] < -1.0 : x[first] <= currentX (first - 1);
        if (crossesLeft)
            for (int k = first; k <= last; ++k)
                x[k] = currentX (k);

        it = next;
    }

    return result;
}
} // namespace transfer_function_editor
