/*
 * Evaluates cubic Hermite splines given as x-sorted anchor lists. evaluate finds the segment
 * holding x by binary search in findSegment, then computes it with evaluateSegment, holding the
 * end anchors' y outside the anchors' range.
 */
#include "engine/SplineEvaluator.h"

#include <algorithm>
#include <cmath>

namespace dsp_core::SplineEvaluator
{
double evaluateSegment (const SplineAnchor& a, const SplineAnchor& b, double x)
{
    const double d = b.x - a.x;
    if (std::abs (d) < 1e-12)
        return a.y;

    // Clamping t makes an x outside the segment give that segment's end values.
    const double t = std::clamp ((x - a.x) / d, 0.0, 1.0);
    const double u = 1.0 - t;
    return (1.0 + 2.0 * t) * u * u * a.y
         + t * u * u * d * a.tangent
         + t * t * (3.0 - 2.0 * t) * b.y
         + t * t * (t - 1.0) * d * b.tangent;
}

int findSegment (const std::vector<SplineAnchor>& anchors, double x)
{
    const auto n = static_cast<int> (anchors.size());
    const auto firstNotLess = std::lower_bound (anchors.begin(), anchors.end(), x,
                                                [] (const SplineAnchor& a, double value) { return a.x < value; });
    const auto p = static_cast<int> (firstNotLess - anchors.begin());
    // An x equal to an interior anchor lands in the segment that ends there: anchors at 0, 1, 2
    // and x = 1 give p = 1, so segment 0.
    if (p == 0)
        return -1;
    if (p == n)
        return n - 1;
    return p - 1;
}

double evaluate (const std::vector<SplineAnchor>& anchors, double x)
{
    const auto n = static_cast<int> (anchors.size());
    if (n == 0)
        return 0.0;
    if (n == 1)
        return anchors.front().y;

    const int s = findSegment (anchors, x);
    if (s < 0)
        return anchors.front().y;
    if (s <= n - 2)
        return evaluateSegment (anchors[(size_t) s], anchors[(size_t) s + 1], x);
    return anchors.back().y;
}
} // namespace dsp_core::SplineEvaluator
