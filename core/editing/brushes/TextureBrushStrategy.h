#pragma once

#include "core/editing/brushes/NoiseBrushStrategy.h"

namespace transfer_function_editor::Services
{
// Adds fractal noise, recentred on a zero crossing at the table centre.
class TextureBrushStrategy final : public NoiseBrushStrategy
{
public:
    TextureBrushStrategy();                             // seeded from the random device
    explicit TextureBrushStrategy (std::uint32_t seed); // reproducible strokes

    std::vector<double> generateNoise (int firstIndex, int lastIndex, const BrushParameters& parameters,
                                       int tableSize) override;
};
} // namespace transfer_function_editor::Services
