/*
 * Tests constrainDragPositions, which takes proposed positions keyed by anchor index, the current
 * sorted anchor list, the selected indices and a minimum x gap, and returns separate x and y maps
 * keyed by index. The rules checked are these: the first and last anchors keep x at -1 and 1 while
 * y is limited to [-1, 1], and a selected anchor stops one gap before an unselected neighbour.
 * Selected anchors that reach the same x are spread one gap apart. An anchor with too little room
 * between its neighbours keeps its x, and selected indices with no proposal or outside the list
 * are handled without error. Each squeezed case also applies the result and checks that the list
 * stays strictly increasing.
 */
#include "editor/modes/spline/ConstrainedAnchorPositions.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using dsp_core::SplineAnchor;
using transfer_function_editor::constrainDragPositions;
using transfer_function_editor::ProposedAnchorPositions;

// The minimum x distance between anchors in every test here.
constexpr double gap = 0.001;

std::vector<SplineAnchor> anchorsAtX (const std::vector<double>& xs)
{
    std::vector<SplineAnchor> anchors;
    for (const double x : xs)
        anchors.push_back ({x, 0.0, false, 0.0});
    return anchors;
}

TEST (SplineDragConstraints, EndAnchorsStayOnTheEdgesAndYIsLimited)
{
    const auto anchors = anchorsAtX ({-1.0, 0.0, 1.0});
    // Anchor 0 proposed at (0.3, 1.7) ends at (-1, 1) and anchor 2 at (0.2, -3) ends at (1, -1): x
    // is pinned and y is clamped.
    const auto result = constrainDragPositions ({{0, {0.3, 1.7}}, {2, {0.2, -3.0}}}, anchors, {0, 2}, gap);

    EXPECT_EQ (result.x.at (0), -1.0);
    EXPECT_EQ (result.y.at (0), 1.0);
    EXPECT_EQ (result.x.at (2), 1.0);
    EXPECT_EQ (result.y.at (2), -1.0);
}

TEST (SplineDragConstraints, AnchorsStopOneGapBeforeUnselectedNeighbours)
{
    const auto anchors = anchorsAtX ({-1.0, 0.0, 0.6, 1.0});

    // Anchor 1 pushed to 0.7 past its neighbour at 0.6 stops at 0.599; anchor 2 pushed to -0.5
    // past the neighbour at 0.0 stops at 0.001.
    EXPECT_DOUBLE_EQ (constrainDragPositions ({{1, {0.7, 0.0}}}, anchors, {1}, gap).x.at (1), 0.6 - gap);
    EXPECT_DOUBLE_EQ (constrainDragPositions ({{2, {-0.5, 0.0}}}, anchors, {2}, gap).x.at (2), 0.0 + gap);
}

TEST (SplineDragConstraints, AdjacentSelectedAnchorsAtOneXEndOneGapApart)
{
    const auto anchors = anchorsAtX ({-1.0, 0.1, 0.2, 1.0});
    // Both proposed at 0.5: the lower index takes 0.5 and the next one sits one gap to its right
    // at 0.501, well short of the end at 1.0.
    const auto result = constrainDragPositions ({{1, {0.5, 0.0}}, {2, {0.5, 0.0}}}, anchors, {1, 2}, gap);

    EXPECT_DOUBLE_EQ (result.x.at (1), 0.5);
    EXPECT_DOUBLE_EQ (result.x.at (2), 0.5 + gap);
}

// Neighbours too close for the selected anchors between them: the upper limits alone would put an
// anchor on or left of its left neighbour. Each case lists the list, the selection with the x it is
// dragged to, and the x the selection must end at.
TEST (SplineDragConstraints, SqueezedSelectionsKeepTheListSorted)
{
    struct Case
    {
        const char* name;
        std::vector<double> xs;
        std::vector<std::pair<int, double>> dragged;
        std::vector<double> expected; // x of the dragged anchors, in order
    };

    // Worked first case: anchor 2 sits between 0.1 and 0.1015, so its upper limit is 0.1015 -
    // 0.001 = 0.1005 and its lower limit 0.101; the limits cross and the upper one wins. With
    // neighbours at 0.1 and 0.1008 the room is under one gap, so the anchor stays at 0.1004
    // whichever way it is pulled. In the last case the ends stay at -1 and 1 and the middle pair
    // spreads to 0 and 0.001.
    const Case cases[] = {
        {"room between one and two gaps: the upper limit wins", {-1.0, 0.1, 0.1008, 0.1015, 1.0}, {{2, 0.5}}, {0.1005}},
        {"room under one gap, dragged right: keeps its x", {-1.0, 0.1, 0.1004, 0.1008, 1.0}, {{2, 0.5}}, {0.1004}},
        {"room under one gap, dragged left: keeps its x", {-1.0, 0.1, 0.1004, 0.1008, 1.0}, {{2, -0.5}}, {0.1004}},
        {"a squeezed run of two keeps its x",
         {-1.0, 0.1, 0.1003, 0.1006, 0.1015, 1.0},
         {{2, 0.5}, {3, 0.5}},
         {0.1003, 0.1006}},
        {"a run with room moves", {-1.0, 0.1, 0.2, 0.3, 0.4, 1.0}, {{2, 0.35}, {3, 0.35}}, {0.35, 0.351}},
        {"the first anchor with a neighbour inside one gap", {-1.0, -0.9995, 0.0, 1.0}, {{0, 0.2}}, {-1.0}},
        {"the last anchor with a neighbour inside one gap", {-1.0, 0.0, 0.9995, 1.0}, {{3, -0.2}}, {1.0}},
        {"a whole list dragged onto one x spreads one gap apart",
         {-1.0, -0.9995, 0.9995, 1.0},
         {{0, 0.0}, {1, 0.0}, {2, 0.0}, {3, 0.0}},
         {-1.0, 0.0, 0.001, 1.0}},
    };

    for (const auto& c : cases)
    {
        auto anchors = anchorsAtX (c.xs);
        ProposedAnchorPositions proposed;
        std::set<int> selection;
        for (const auto& [index, x] : c.dragged)
        {
            // Every dragged anchor is proposed at y = 0, so only x is under test.
            proposed[index] = {x, 0.0};
            selection.insert (index);
        }

        // result.x is a std::map, so it is walked in index order and lines up with expected.
        const auto result = constrainDragPositions (proposed, anchors, selection, gap);

        std::vector<double> moved;
        for (const auto& [index, x] : result.x)
        {
            moved.push_back (x);
            // The results are written back so the sortedness check below sees the list as the mode
            // would leave it.
            anchors[(size_t)index].x = x;
        }
        ASSERT_EQ (moved.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < moved.size(); ++i)
            EXPECT_NEAR (moved[i], c.expected[i], 1e-12) << c.name;

        // Strictly increasing: equal x values count as a failure.
        for (size_t i = 1; i < anchors.size(); ++i)
            EXPECT_LT (anchors[i - 1].x, anchors[i].x) << c.name << ", anchor " << i;
    }
}

TEST (SplineDragConstraints, SelectionWithoutProposalOrOutsideTheListIsSafe)
{
    const std::vector<SplineAnchor> anchors{{-1.0, -1.0}, {0.25, 0.5}, {1.0, 1.0}};
    // Index -1 and index 7 are outside the three-anchor list and index 1 has no proposal; only
    // index 1 comes back, at its current position.
    const auto result = constrainDragPositions ({}, anchors, {-1, 1, 7}, gap);

    // An index without a proposed position stays where it is instead of jumping to the origin.
    EXPECT_EQ (result.x, (std::map<int, double>{{1, 0.25}}));
    EXPECT_EQ (result.y, (std::map<int, double>{{1, 0.5}}));
}
} // namespace
