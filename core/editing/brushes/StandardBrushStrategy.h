#pragma once

#include "core/editing/brushes/IBrushStrategy.h"

namespace transfer_function_editor::Services
{
// Blends the table toward the target under a window (Gaussian, Hamming, Hann or triangle); a
// moving stroke draws straight segments between its points.
class StandardBrushStrategy final : public IBrushStrategy
{
public:
    std::vector<BrushSample> computeSamples (int centreIndex, double targetValue, const ValueReader& currentValue,
                                             const BrushParameters& parameters, int tableSize,
                                             std::optional<int> limitIndex) override;

    bool usesStrokeInterpolation() const override { return true; }
    void beginStroke() override {}
    double advanceStroke() override { return 0.0; }
    bool isContinuous() const override { return false; }
    void onContinuousTick (double) override {}
    void clearSamples() override {}
};
} // namespace transfer_function_editor::Services
