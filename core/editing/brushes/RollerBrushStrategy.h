#pragma once

#include "core/editing/brushes/IBrushStrategy.h"

namespace transfer_function_editor::Services
{
// Pulls the table toward a moving-average smoothing of itself, more strongly the longer the stroke
// lasts; keeps working on a timer while the mouse is held.
class RollerBrushStrategy final : public IBrushStrategy
{
public:
    std::vector<BrushSample> computeSamples (int centreIndex, double targetValue, const ValueReader& currentValue,
                                             const BrushParameters& parameters, int tableSize,
                                             std::optional<int> limitIndex) override;

    bool usesStrokeInterpolation() const override { return false; }
    void beginStroke() override;
    double advanceStroke() override;
    bool isContinuous() const override { return true; }
    void onContinuousTick (double seconds) override;
    void clearSamples() override;

private:
    void rebuildSmoothedCurve (const ValueReader& currentValue, int radius, int tableSize);

    double progress = 0.0; // 0..1, how far this stroke has moved values
    double rate = 0.0;     // growth of progress per stroke point
    std::vector<double> smoothed;
    int smoothedTableSize = 0;
};
} // namespace transfer_function_editor::Services
