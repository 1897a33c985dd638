#include "core/editing/brushes/SprayBrushStrategy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace transfer_function_editor::Services
{
namespace
{
// Spray adds less per point than the other noise brushes.
constexpr double sprayIntensityScale = 0.25;

struct ChirpRange
{
    double high;
    double base;
    double low;
};

ChirpRange chirpRangeForRadius (int radius)
{
    if (radius <= 15)
        return {128.0, 2.0, 8.0};
    if (radius <= 30)
        return {64.0, 4.0, 0.05};
    return {25.6, 6.0, 0.025};
}
} // namespace

SprayBrushStrategy::SprayBrushStrategy() : SprayBrushStrategy (drawNoiseBrushSeed()) {}

SprayBrushStrategy::SprayBrushStrategy (std::uint32_t seed) : NoiseBrushStrategy (sprayIntensityScale, seed) {}

std::vector<double> SprayBrushStrategy::generateNoise (int firstIndex, int lastIndex, const BrushParameters& parameters,
                                                       int tableSize)
{
    std::vector<double> result;

    if (lastIndex < firstIndex)
        return result;

    const int centre = tableSize / 2;
    const auto range = chirpRangeForRadius (parameters.radius);
    const double octaveSpan = std::log2 (range.high / range.low) / std::log2 (range.base);
    const double lowFrequency = range.low * parameters.frequency;
    const double step = tableSize > 1 ? 2.0 / (tableSize - 1) : 0.0; // x distance between indices

    // Position 0..1 in the frequency range at index k, driven by fractal noise and pushed toward
    // the extremes, so the chirp dwells on low and high frequencies.
    auto shaping = [&] (int k)
    {
        const double x = parameters.noiseScale * 0.01 * (100.0 / parameters.radius) * 8.0 * k;
        const double n =
            std::clamp (fractalNoise (x, strokeSeed, parameters.octaves, parameters.persistence), -0.3, 0.3);
        const double u = (n + 0.3) / 0.6;
        const double q = std::sqrt (std::abs (u - 0.5) * 2.0);
        return u < 0.5 ? 0.5 - q / 2.0 : 0.5 + q / 2.0;
    };

    // Phase advance from index k to k + 1, in radians.
    const int incrementsEnd = std::max (lastIndex, centre - 1);
    std::vector<double> increments (static_cast<size_t> (incrementsEnd - firstIndex + 1));

    for (int k = firstIndex; k <= incrementsEnd; ++k)
        increments[static_cast<size_t> (k - firstIndex)] =
            std::pow (range.base, octaveSpan * shaping (k)) * lowFrequency * 2.0 * std::numbers::pi * step;

    auto increment = [&] (int k) { return increments[static_cast<size_t> (k - firstIndex)]; };

    // The phase is 0 at the table's centre index. Left of it the phase is the running sum minus
    // the sum up to the centre, both accumulated in the same order, so it is exactly 0 there.
    double phase = 0.0;
    double phaseAtCentre = 0.0;

    if (firstIndex < centre)
    {
        for (int k = firstIndex; k < centre; ++k)
            phaseAtCentre += increment (k);
    }
    else if (firstIndex > centre)
    {
        phase = (firstIndex - centre) * increment (firstIndex);
    }

    result.reserve (static_cast<size_t> (lastIndex - firstIndex + 1));

    for (int k = firstIndex; k <= lastIndex; ++k)
    {
        result.push_back (std::sin (phase - phaseAtCentre) * strokeSign * parameters.amplitude);
        phase += increment (k);
    }

    return result;
}
} // namespace transfer_function_editor::Services
