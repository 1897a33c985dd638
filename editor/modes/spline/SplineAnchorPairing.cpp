/*
 * Builds the mirror relations used under odd symmetry. findSymmetricPairs matches existing anchors
 * to their point mirrors with a nested scan, and makeOddSymmetricAnchors rebuilds a list so that
 * each anchor off the origin has an exact mirror. Both only read the input and return new
 * containers.
 */
#include "editor/modes/spline/SplineAnchorPairing.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor
{
AnchorPartnerMap findSymmetricPairs (const std::vector<dsp_core::SplineAnchor>& anchors, double tolerance)
{
    AnchorPartnerMap partners;
    const int count = static_cast<int> (anchors.size());

    for (int i = 0; i < count; ++i)
    {
        const auto& anchor = anchors[(size_t)i];
        if (isAtOrigin (anchor) || partners.count (i) > 0)
            continue;

        for (int j = 0; j < count; ++j)
        {
            const auto& candidate = anchors[(size_t)j];
            if (std::hypot (anchor.x + candidate.x, anchor.y + candidate.y) >= tolerance)
                continue;

            // Near-duplicate anchors could all match one mirror; only a free one is taken.
            if (partners.count (j) > 0)
                continue;

            if (j != i && !isAtOrigin (candidate))
            {
                partners[i] = j;
                partners[j] = i;
            }
            // The scan stops at the first free match even when that match is i itself, which
            // happens for an anchor within tolerance / 2 of the origin, or is an anchor at the
            // origin; in both cases i stays unpaired.
            break;
        }
    }

    return partners;
}

std::vector<dsp_core::SplineAnchor> makeOddSymmetricAnchors (const std::vector<dsp_core::SplineAnchor>& anchors)
{
    std::vector<dsp_core::SplineAnchor> result;
    if (anchors.empty())
        return result;

    const auto mirrorOf = [] (const dsp_core::SplineAnchor& a) {
        return dsp_core::SplineAnchor{-a.x, -a.y, false, 0.0};
    };

    for (const auto& anchor : anchors)
    {
        // Origin anchors are rebuilt without a custom tangent, while kept left anchors keep
        // theirs.
        if (isAtOrigin (anchor))
            result.push_back ({0.0, 0.0, false, 0.0});
        else if (anchor.x < 0.0)
            result.push_back (anchor);
    }

    const auto leftCount = result.size();
    for (size_t i = 0; i < leftCount; ++i)
        if (!isAtOrigin (result[i]))
            result.push_back (mirrorOf (result[i]));

    // For x = 0 (y 0.3), 0.5, 1 nothing lies left of 0, so the result becomes -1, -0.5, 0.5, 1 and
    // the anchor on the axis is dropped.
    if (result.size() < 2)
    {
        result.clear();

        if (std::any_of (anchors.begin(), anchors.end(), isAtOrigin))
            result.push_back ({0.0, 0.0, false, 0.0});

        for (const auto& anchor : anchors)
        {
            if (anchor.x > 0.0)
            {
                result.push_back (anchor);
                result.push_back (mirrorOf (anchor));
            }
        }
    }

    std::sort (result.begin(), result.end(),
               [] (const dsp_core::SplineAnchor& a, const dsp_core::SplineAnchor& b) { return a.x < b.x; });
    return result;
}
} // namespace transfer_function_editor
