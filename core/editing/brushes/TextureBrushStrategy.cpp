/*
 * Generates one stroke's noise offsets for a run of indices: fractalNoise sampled per index,
 * scaled by the stroke's sign and the amplitude, then passed through recentreNoise.
 */
#include "core/editing/brushes/TextureBrushStrategy.h"

namespace transfer_function_editor::Services
{
TextureBrushStrategy::TextureBrushStrategy() : TextureBrushStrategy (drawNoiseBrushSeed()) {}

TextureBrushStrategy::TextureBrushStrategy (std::uint32_t seed) : NoiseBrushStrategy (1.0, seed) {}

std::vector<double> TextureBrushStrategy::generateNoise (int firstIndex, int lastIndex,
                                                         const BrushParameters& parameters, int tableSize)
{
    std::vector<double> result;

    if (lastIndex < firstIndex)
        return result;

    result.reserve (static_cast<size_t> (lastIndex - firstIndex + 1));
    // Radius 50 with noiseScale 100 gives 2 per index; radius 100 with noiseScale 50 gives 0.5, so
    // samples lie closer in noise space.
    const double spacing = (100.0 / parameters.radius) * (parameters.noiseScale * 0.01); // x per index

    for (int k = firstIndex; k <= lastIndex; ++k)
        result.push_back (fractalNoise (k * spacing, strokeSeed, parameters.octaves, parameters.persistence) *
                          strokeSign * parameters.amplitude);

    recentreNoise (result, tableSize);
    return result;
}
} // namespace transfer_function_editor::Services
