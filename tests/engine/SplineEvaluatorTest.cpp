/*
 * Tests SplineEvaluator, which evaluates a curve through a list of anchors ordered by x, finds the
 * segment that holds a given x, and computes each segment as a cubic Hermite between its two end
 * anchors. The cases cover empty and single-anchor lists, values held flat outside the ends, exact
 * hits on anchors, and zero-width segments from repeated x.
 */
#include "engine/SplineEvaluator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using dsp_core::SplineAnchor;
namespace SplineEvaluator = dsp_core::SplineEvaluator;

// Builds an anchor with no custom tangent. The tangent defaults to 0.
SplineAnchor anchor (double x, double y, double tangent = 0.0)
{
    return {x, y, false, tangent};
}

TEST (SplineEvaluator, EmptyListIsZeroEverywhere)
{
    const std::vector<SplineAnchor> none;
    for (const double x : {-10.0, -1.0, 0.0, 0.5, 1.0, 10.0})
        EXPECT_EQ (SplineEvaluator::evaluate (none, x), 0.0) << "x = " << x;
}

TEST (SplineEvaluator, SingleAnchorGivesItsYEverywhere)
{
    const std::vector<SplineAnchor> one{anchor (0.25, 0.7, 3.0)};
    for (const double x : {-10.0, -1.0, 0.0, 0.25, 0.5, 1.0, 10.0})
        EXPECT_EQ (SplineEvaluator::evaluate (one, x), 0.7) << "x = " << x;
}

TEST (SplineEvaluator, UnitTangentsBetweenDiagonalEndsGiveTheIdentityLineAndHoldOutside)
{
    // With tangent 1 at both ends of a width-2 segment, the Hermite cubic reduces to y = x.
    // Outside the ends the end values hold.
    const std::vector<SplineAnchor> line{anchor (-1.0, -1.0, 1.0), anchor (1.0, 1.0, 1.0)};

    struct Case
    {
        double x;
        double expected;
    };
    const Case cases[] = {
        {-5.0, -1.0}, {-1.5, -1.0}, {-1.0, -1.0}, {-0.6, -0.6}, {0.0, 0.0},
        {0.3, 0.3},   {0.99, 0.99}, {1.0, 1.0},   {1.01, 1.0},  {7.0, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (SplineEvaluator::evaluate (line, c.x), c.expected, 1e-12) << "x = " << c.x;
}

TEST (SplineEvaluator, AnchorPositionsReturnTheAnchorsY)
{
    // Steep tangents would make any off-by-one segment choice visible.
    const std::vector<SplineAnchor> anchors{anchor (-1.0, 0.2, 5.0), anchor (-0.2, -0.4, -7.0), anchor (0.3, 0.9, 4.0),
                                            anchor (1.0, -0.1, 2.0)};
    // The segment choice must return each anchor's own y at its x, for both end and interior
    // anchors.
    for (size_t i = 0; i < anchors.size(); ++i)
        EXPECT_DOUBLE_EQ (SplineEvaluator::evaluate (anchors, anchors[i].x), anchors[i].y) << "anchor " << i;
}

TEST (SplineEvaluator, FindSegmentReportsTheSegmentHoldingX)
{
    // Segment 0 spans [-1, 0] and segment 1 spans (0, 0.5]. Beyond 0.5 the result is n - 1 = 2.
    const std::vector<SplineAnchor> anchors{anchor (-1.0, 0.0), anchor (0.0, 0.0), anchor (0.5, 0.0)};

    struct Case
    {
        double x;
        int expected;
    };
    const Case cases[] = {
        {-2.0, -1}, {-1.0, -1},                      // left of and at the first anchor
        {-0.5, 0},  {0.0, 0},                        // an interior anchor belongs to the segment that ends there
        {0.2, 1},   {0.5, 1},   {0.51, 2}, {9.0, 2}, // right of the last anchor: n - 1
    };
    for (const auto& c : cases)
        EXPECT_EQ (SplineEvaluator::findSegment (anchors, c.x), c.expected) << "x = " << c.x;

    // An empty list has no segment, so the result is -1, the same as left of the first anchor.
    EXPECT_EQ (SplineEvaluator::findSegment ({}, 0.0), -1);
}

TEST (SplineEvaluator, SegmentIsTheCubicHermiteOfItsEnds)
{
    const SplineAnchor a = anchor (0.0, 1.0, 2.0);
    const SplineAnchor b = anchor (2.0, -1.0, 0.5);

    // Hermite basis at t = 0.25 with d = 2.
    const double t = 0.25, u = 0.75, d = 2.0;
    // Tangents are scaled by the width d. With t = 0.25 the four terms are 0.84375 + 0.5625 -
    // 0.15625 - 0.046875 = 1.203125.
    const double expected = (1 + 2 * t) * u * u * a.y + t * u * u * d * a.tangent + t * t * (3 - 2 * t) * b.y +
                            t * t * (t - 1) * d * b.tangent;

    // x = 0.5 maps to t = (0.5 - 0) / 2 = 0.25.
    EXPECT_DOUBLE_EQ (SplineEvaluator::evaluateSegment (a, b, 0.5), expected);
    EXPECT_DOUBLE_EQ (SplineEvaluator::evaluateSegment (a, b, 0.0), a.y);
    EXPECT_DOUBLE_EQ (SplineEvaluator::evaluateSegment (a, b, 2.0), b.y);
    // t is limited to [0, 1]: outside the segment its end values hold.
    EXPECT_DOUBLE_EQ (SplineEvaluator::evaluateSegment (a, b, -3.0), a.y);
    EXPECT_DOUBLE_EQ (SplineEvaluator::evaluateSegment (a, b, 9.0), b.y);
}

TEST (SplineEvaluator, ZeroWidthSegmentGivesTheLeftAnchorsY)
{
    const SplineAnchor a = anchor (0.5, 0.3, 1.0);
    // Widths within 1e-13 of zero, of either sign, count as zero-width. The left anchor's y holds
    // for any x.
    for (const double width : {0.0, 1e-13, -1e-13})
    {
        const SplineAnchor b = anchor (0.5 + width, -0.8, 4.0);
        for (const double x : {0.0, 0.5, 1.0})
            EXPECT_EQ (SplineEvaluator::evaluateSegment (a, b, x), 0.3) << "width " << width << ", x " << x;
    }

    // In a list, a repeated x makes a zero-width segment that holds the left anchor's y.
    const std::vector<SplineAnchor> stepped{anchor (-1.0, 0.0), anchor (0.0, 0.4), anchor (0.0, 0.9),
                                            anchor (1.0, 1.0)};
    EXPECT_EQ (SplineEvaluator::evaluate (stepped, 0.0), 0.4);
    EXPECT_EQ (SplineEvaluator::evaluateSegment (stepped[1], stepped[2], 0.0), 0.4);
}
} // namespace
