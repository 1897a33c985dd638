/*
 * Implements the Roller brush. The first computeSamples of a stroke, or the first after a timer
 * tick, caches a moving average of the whole table. Each sample then pulls a value toward that
 * curve by strength × progress × Gaussian weight × edge fade. beginStroke resets progress to 0.5,
 * and advanceStroke and onContinuousTick raise it toward 1.
 */
#include "core/editing/brushes/RollerBrushStrategy.h"

#include "core/editing/brushes/BrushWindow.h"

#include <algorithm>
#include <cstdlib>

namespace transfer_function_editor::Services
{
void RollerBrushStrategy::beginStroke()
{
    // rate is set only here, so every stroke advances progress by 0.15 per point: 0.5, 0.65, 0.8,
    // 0.95, then 1.
    if (rate == 0.0)
        rate = 0.15;

    progress = 0.5;
    clearSamples();
}

double RollerBrushStrategy::advanceStroke()
{
    progress = std::min (progress + rate, 1.0);
    return progress;
}

void RollerBrushStrategy::onContinuousTick (double)
{
    // The smoothed curve follows what the held brush has already done to the table.
    clearSamples();
    // Each tick adds a fixed 0.03, whatever the elapsed seconds.
    progress = std::min (progress + 0.03, 1.0);
}

void RollerBrushStrategy::clearSamples()
{
    smoothed.clear();
    smoothedTableSize = 0;
}

void RollerBrushStrategy::rebuildSmoothedCurve (const ValueReader& currentValue, int radius, int tableSize)
{
    const int n = tableSize;
    // Averages over 2 × half + 1 indices, with half = 30 % of the radius truncated; radius 200
    // gives half 60 and a 121-index average.
    const int half = static_cast<int> (radius * 0.3);

    const double first = currentValue (0);
    const double last = currentValue (n - 1);
    const double startSlope = n > 1 ? std::clamp (currentValue (1) - first, -0.1, 0.1) : 0.0;
    // End slopes are clamped to ±0.1 per index, so a steep edge does not carry the extension far
    // out of range.
    const double endSlope = n > 1 ? std::clamp (last - currentValue (n - 2), -0.1, 0.1) : 0.0;

    // The table continued linearly beyond its ends, so the average does not sag at the edges.
    auto extended = [&] (int i)
    {
        if (i < 0)
            return first + i * startSlope;
        if (i >= n)
            return last + (i - n + 1) * endSlope;
        return currentValue (i);
    };

    smoothed.assign (static_cast<size_t> (n), 0.0);
    const double count = 2.0 * half + 1.0;

    double sum = 0.0;
    // Seeds the running sum with the window around index 0; each step then adds the entering index
    // and drops the leaving one, so the whole curve costs O(n + half).
    for (int i = -half; i <= half; ++i)
        sum += extended (i);

    for (int k = 0; k < n; ++k)
    {
        smoothed[static_cast<size_t> (k)] = sum / count;
        sum += extended (k + half + 1) - extended (k - half);
    }

    smoothedTableSize = n;
}

std::vector<BrushSample> RollerBrushStrategy::computeSamples (int centreIndex, double, const ValueReader& currentValue,
                                                              const BrushParameters& parameters, int tableSize,
                                                              std::optional<int> limitIndex)
{
    std::vector<BrushSample> samples;

    if (tableSize <= 0)
        return samples;

    // Within a stroke the curve reflects the table as it was when cached, not as the brush has
    // since changed it, until a tick or a size change clears it.
    if (smoothed.empty() || smoothedTableSize != tableSize)
        rebuildSmoothedCurve (currentValue, parameters.radius, tableSize);

    const auto window = computeBrushWindow (centreIndex, parameters.radius, tableSize, limitIndex);

    if (window.right < window.left)
        return samples;

    samples.reserve (static_cast<size_t> (window.right - window.left + 1));
    // The edge fade uses half the radius, not the smoothing half-width; radius 200 gives 100, so
    // index 25 gets edge 0.25 and both end indices never move.
    const int half = parameters.radius / 2;

    for (int i = window.left; i <= window.right; ++i)
    {
        const double weight = gaussianBrushWeight (std::abs (i - centreIndex), parameters.radius, parameters.sigma);

        if (weight < minimumBrushWeight)
            continue;

        // Fades the effect out toward the table's ends, where the smoothed curve is extrapolated.
        const double edge =
            half > 0
                ? std::min (static_cast<double> (std::min (i, tableSize - 1 - i)) / static_cast<double> (half), 1.0)
                : 1.0;
        const double old = currentValue (i);
        // With strength 0.5, progress 0.5, weight 1 and edge 1, a value moves a quarter of the way
        // to the smoothed curve.
        const double pulled =
            old + parameters.strength * progress * weight * edge * (smoothed[static_cast<size_t> (i)] - old);
        samples.push_back ({i, std::clamp (pulled, -1.0, 1.0), weight});
    }

    return samples;
}
} // namespace transfer_function_editor::Services
