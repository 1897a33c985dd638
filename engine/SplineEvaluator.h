#pragma once

#include "engine/SplineAnchor.h"

#include <vector>

namespace dsp_core::SplineEvaluator
{
// The cubic Hermite value between two anchors; a zero-width segment gives a.y.
double evaluateSegment (const SplineAnchor& a, const SplineAnchor& b, double x);

// Index of the segment holding x: -1 left of (or at) the first anchor, n - 1 right of the last.
int findSegment (const std::vector<SplineAnchor>& anchors, double x);

// The whole curve: 0 for no anchors, the end anchors' y held outside the anchors' range.
double evaluate (const std::vector<SplineAnchor>& anchors, double x);
} // namespace dsp_core::SplineEvaluator
