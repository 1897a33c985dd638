#pragma once

#include "engine/SplineAnchor.h"

#include <map>
#include <vector>

namespace transfer_function_editor
{
// Anchor index -> index of its point-mirror partner (-x, -y). A pair is stored in both directions;
// an anchor has at most one partner.
using AnchorPartnerMap = std::map<int, int>;

// Pairs every anchor with the first other anchor that lies within `tolerance` (Euclidean) of its
// point mirror. An anchor at the origin (x and y exactly 0) pairs with nothing, and an anchor that
// is already some other anchor's partner is not taken a second time, so the map stays two-way.
AnchorPartnerMap findSymmetricPairs (const std::vector<dsp_core::SplineAnchor>& anchors, double tolerance);

// An odd-symmetric version of an x-sorted list: the anchors left of x = 0 (and any at the origin) are
// kept and mirrored onto the right; the right half is dropped, as is an anchor on x = 0 off the
// origin. When that leaves fewer than two anchors, the right half is kept and mirrored instead.
// Mirrored anchors carry no custom tangent. The result is sorted by x; empty in, empty out.
std::vector<dsp_core::SplineAnchor> makeOddSymmetricAnchors (const std::vector<dsp_core::SplineAnchor>& anchors);

inline bool isAtOrigin (const dsp_core::SplineAnchor& anchor) noexcept
{
    return anchor.x == 0.0 && anchor.y == 0.0;
}
} // namespace transfer_function_editor
