/*
 * Produces Smudge noise: uniform white noise drawn from the stroke seed, smoothed by a Gaussian
 * whose width follows radius and noiseScale, then recentred so that a zero crossing sits at the
 * table centre.
 */
#include "core/editing/brushes/SmudgeBrushStrategy.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor::Services
{
SmudgeBrushStrategy::SmudgeBrushStrategy() : SmudgeBrushStrategy (drawNoiseBrushSeed()) {}

SmudgeBrushStrategy::SmudgeBrushStrategy (std::uint32_t seed) : NoiseBrushStrategy (1.0, seed) {}

std::vector<double> SmudgeBrushStrategy::generateNoise (int firstIndex, int lastIndex,
                                                        const BrushParameters& parameters, int tableSize)
{
    if (lastIndex < firstIndex)
        return {};

    const int count = lastIndex - firstIndex + 1;

    // White noise from this stroke's seed, each value uniform in [-amplitude, amplitude).
    std::mt19937 strokeEngine (strokeSeed);
    std::vector<double> raw (static_cast<size_t> (count));

    // The engine is local and seeded from strokeSeed, so regenerating within a stroke, as after a
    // table-size change, repeats the same noise.
    for (auto& value : raw)
    {
        const std::uint64_t d1 = strokeEngine();
        const std::uint64_t d2 = strokeEngine();
        // Two 32-bit draws supply 32 and 21 bits of a 53-bit integer, giving u in [0, 1).
        const double u = static_cast<double> ((d2 << 21) | (d1 >> 11)) / 9007199254740992.0; // 2^53
        value = strokeSign * parameters.amplitude * (2.0 * u - 1.0);
    }

    // Gaussian smoothing, normalised by the part of the kernel that lies inside the range.
    const double sigma = std::max (parameters.radius * parameters.noiseScale * 0.2, 1.0);
    // sigma = radius × noiseScale × 0.2, at least 1; a Medium smudge (radius 200, noiseScale 0.7)
    // gives sigma 28 and an 84-index half-width.
    const int halfWidth = static_cast<int> (3.0 * sigma);
    std::vector<double> kernel (static_cast<size_t> (halfWidth) + 1);

    for (int d = 0; d <= halfWidth; ++d)
        kernel[static_cast<size_t> (d)] = std::exp (-0.5 * (d / sigma) * (d / sigma));

    std::vector<double> smoothed (static_cast<size_t> (count));

    for (int j = 0; j < count; ++j)
    {
        double weighted = 0.0;
        double weightSum = 0.0;

        for (int k = std::max (j - halfWidth, 0); k <= std::min (j + halfWidth, count - 1); ++k)
        {
            const double g = kernel[static_cast<size_t> (std::abs (k - j))];
            weighted += raw[static_cast<size_t> (k)] * g;
            weightSum += g;
        }

        // weightSum always includes kernel[0] = 1, so it is never 0, and dividing by it keeps
        // values near the range ends from shrinking.
        smoothed[static_cast<size_t> (j)] = weighted / weightSum;
    }

    // recentreNoise acts only when the list spans the whole table, which holds when the base class
    // generates it.
    recentreNoise (smoothed, tableSize);
    return smoothed;
}
} // namespace transfer_function_editor::Services
