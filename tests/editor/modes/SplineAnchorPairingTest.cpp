/*
 * Tests the spline anchor pairing rules. findSymmetricPairs maps the index of each anchor to the
 * index of the anchor at its mirror point (-x, -y) within a tolerance, with both directions in the
 * map and the origin left out. makeOddSymmetricAnchors builds an odd-symmetric list from one half
 * of the input: it keeps one half, replaces the other with mirrors, keeps the origin once and
 * drops other anchors on x = 0. anchorsAt and pointsOf convert between coordinate pairs and
 * anchors so that the expected results can be written as plain points.
 */
#include "editor/modes/spline/SplineAnchorPairing.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using dsp_core::SplineAnchor;
using transfer_function_editor::AnchorPartnerMap;
using transfer_function_editor::findSymmetricPairs;
using transfer_function_editor::makeOddSymmetricAnchors;

using Points = std::vector<std::pair<double, double>>;

std::vector<SplineAnchor> anchorsAt (const Points& points)
{
    std::vector<SplineAnchor> anchors;
    for (const auto& [x, y] : points)
        anchors.push_back ({x, y, false, 0.0});
    return anchors;
}

Points pointsOf (const std::vector<SplineAnchor>& anchors)
{
    Points points;
    for (const auto& a : anchors)
        points.emplace_back (a.x, a.y);
    return points;
}

TEST (SplineAnchorPairing, MirrorAnchorsPairBothWaysAndTheOriginStaysAlone)
{
    const auto pairs = findSymmetricPairs (anchorsAt ({{-0.5, -0.3}, {0.0, 0.0}, {0.5, 0.3}}), 1e-4);
    // Anchor 1 sits at the origin, which is its own mirror, so it has no entry.
    EXPECT_EQ (pairs, (AnchorPartnerMap{{0, 2}, {2, 0}}));
}

TEST (SplineAnchorPairing, PairsOnlyWithinTheTolerance)
{
    // An x error of 0.5e-4 is inside the 1e-4 tolerance and gives two entries, one per direction;
    // 2e-4 is outside and gives none.
    EXPECT_EQ (findSymmetricPairs (anchorsAt ({{-0.5, -0.3}, {0.5 + 0.5e-4, 0.3}}), 1e-4).size(), 2u);
    EXPECT_TRUE (findSymmetricPairs (anchorsAt ({{-0.5, -0.3}, {0.5 + 2e-4, 0.3}}), 1e-4).empty());
}

TEST (SplineAnchorPairing, NearDuplicateAnchorsKeepTheMapTwoWay)
{
    // Both left anchors mirror the right one; only the first gets it, and no stale half-pair is left.
    const auto pairs = findSymmetricPairs (anchorsAt ({{-0.5, -0.3}, {-0.5 + 1e-5, -0.3}, {0.5, 0.3}}), 1e-4);
    // Anchors 0 and 1 both lie within 1e-4 of the mirror of anchor 2.
    EXPECT_EQ (pairs, (AnchorPartnerMap{{0, 2}, {2, 0}}));

    // Each partner maps back to its own key, so the map has no one-way entries.
    for (const auto& [index, partner] : pairs)
        EXPECT_EQ (pairs.at (partner), index);
}

TEST (SplineAnchorPairing, OddSymmetricListsFromEitherHalf)
{
    struct Case
    {
        const char* name;
        Points input, expected;
    };

    // In the first case the left half already has two anchors, so the right half's (0.3, 0.9) is
    // replaced by (0.4, 0.6), the mirror of (-0.4, -0.6); in the second the left half has none, so
    // (-1, -1) and (-0.2, -0.5) are made from the right.
    const Case cases[] = {
        {"left half mirrored over the right",
         {{-1, -1}, {-0.4, -0.6}, {0.3, 0.9}, {1, 1}},
         {{-1, -1}, {-0.4, -0.6}, {0.4, 0.6}, {1, 1}}},
        {"right half mirrored when the left has fewer than two",
         {{0.2, 0.5}, {1, 1}},
         {{-1, -1}, {-0.2, -0.5}, {0.2, 0.5}, {1, 1}}},
        {"an anchor on x = 0 off the origin is dropped", {{-1, -1}, {0, 0.4}, {1, 1}}, {{-1, -1}, {1, 1}}},
        {"the origin is kept once and not mirrored",
         {{-1, -1}, {0, 0}, {0.5, 0.2}, {1, 1}},
         {{-1, -1}, {0, 0}, {1, 1}}},
        {"empty stays empty", {}, {}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (pointsOf (makeOddSymmetricAnchors (anchorsAt (c.input))), c.expected) << c.name;
}

TEST (SplineAnchorPairing, KeptAnchorsKeepTheirTangentsAndMirrorsHaveNone)
{
    const std::vector<SplineAnchor> input{{-1.0, -1.0, true, 2.5}, {1.0, 1.0, true, 7.0}};
    const auto result = makeOddSymmetricAnchors (input);

    ASSERT_EQ (result.size(), 2u);
    EXPECT_EQ (result[0], input[0]);
    // The kept left anchor is returned unchanged, tangent flag and value included, while the right
    // end is rebuilt as a mirror with false and 0.0 even though the input had true and 7.0.
    EXPECT_EQ (result[1], (SplineAnchor{1.0, 1.0, false, 0.0}));
}
} // namespace
