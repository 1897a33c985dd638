/*
 * Maps a coefficient to a slider position with two power curves joined at a per-slider sweet spot,
 * and maps it back with the inverse curves. The sweet spots run from 0.5 at harmonic 1 to the
 * harmonic-3 value, interpolated on a log scale, and fall as a power of 3/index above that.
 */
#include "editor/modes/GoldilocksScaling.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor
{
namespace
{
constexpr double firstHarmonicSweetSpot = 0.5;
constexpr double thirdHarmonicSweetSpot = 0.12549929;
constexpr double sweetSpotFalloff = 1.2131; // how fast the sweet spot falls above harmonic 3
constexpr double lowerExponent = 2.5;       // shapes the half below the sweet spot
constexpr double upperExponent = 2.0;       // shapes the half above it

double clampUnit (double value)
{
    return std::isnan (value) ? 0.0 : std::clamp (value, 0.0, 1.0);
}
} // namespace

double goldilocksSweetSpot (int index)
{
    if (index <= 1)
        return firstHarmonicSweetSpot;

    // Harmonic 2 gets the geometric mean of the other two: sqrt(0.5 × 0.12549929) ≈ 0.2505.
    if (index == 2)
        return std::exp (std::log (firstHarmonicSweetSpot) +
                         (std::log (thirdHarmonicSweetSpot) - std::log (firstHarmonicSweetSpot)) * (index - 1) / 2.0);

    return thirdHarmonicSweetSpot * std::pow (3.0 / index, sweetSpotFalloff);
}

double goldilocksToPosition (double coefficient, double sweetSpot)
{
    const auto v = clampUnit (coefficient);
    const auto s = sweetSpot;

    if (s <= 0.0)
        return std::pow (v, 1.0 / upperExponent);

    // Example with s = 0.5: coefficient 0.4116 gives (1 − 0.1768^0.4) / 2 ≈ 0.25, and position
    // 0.25 maps back through 0.5 × (1 − 0.5^2.5) ≈ 0.4116.
    if (v <= s)
        return (1.0 - std::pow (1.0 - v / s, 1.0 / lowerExponent)) / 2.0;

    if (s >= 1.0)
        return 1.0;

    return 0.5 + 0.5 * std::pow ((v - s) / (1.0 - s), 1.0 / upperExponent);
}

double goldilocksFromPosition (double position, double sweetSpot)
{
    const auto q = clampUnit (position);
    const auto s = sweetSpot;

    if (s <= 0.0)
        return q * q;

    if (q <= 0.5)
        return s * (1.0 - std::pow (1.0 - 2.0 * q, lowerExponent));

    return s + (1.0 - s) * (2.0 * q - 1.0) * (2.0 * q - 1.0);
}
} // namespace transfer_function_editor
