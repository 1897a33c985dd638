#pragma once

#include "core/editing/brushes/NoiseBrushStrategy.h"

namespace transfer_function_editor::Services
{
// Adds Gaussian-smoothed white noise, recentred on a zero crossing at the table centre.
class SmudgeBrushStrategy final : public NoiseBrushStrategy
{
public:
    SmudgeBrushStrategy();                             // seeded from the random device
    explicit SmudgeBrushStrategy (std::uint32_t seed); // reproducible strokes

    std::vector<double> generateNoise (int firstIndex, int lastIndex, const BrushParameters& parameters,
                                       int tableSize) override;
};
} // namespace transfer_function_editor::Services
