#pragma once

#include "core/editing/brushes/NoiseBrushStrategy.h"

namespace transfer_function_editor::Services
{
// Adds a chirp whose frequency wanders with fractal noise; zero at the table centre.
class SprayBrushStrategy final : public NoiseBrushStrategy
{
public:
    SprayBrushStrategy();                             // seeded from the random device
    explicit SprayBrushStrategy (std::uint32_t seed); // reproducible strokes

    std::vector<double> generateNoise (int firstIndex, int lastIndex, const BrushParameters& parameters,
                                       int tableSize) override;
};
} // namespace transfer_function_editor::Services
