#pragma once

namespace dsp_core
{
// One point of a spline: a cubic Hermite curve passes through (x, y) with slope `tangent`.
// Lists of anchors are always kept sorted by x, ascending.
struct SplineAnchor
{
    double x = 0.0;
    double y = 0.0;
    bool hasCustomTangent = false; // set by the user rather than computed
    double tangent = 0.0;          // dy/dx at the anchor

    bool operator== (const SplineAnchor&) const = default;
};
} // namespace dsp_core
