/*
 * Computes the samples a window-shaped brush writes. Each index in the brush window gets a weight
 * from the chosen shape and a value blended between the table's current value and the target.
 * Shape 0 takes its weight from gaussianBrushWeight and shapes 1 to 3 from windowWeight; weights
 * below minimumBrushWeight are dropped.
 */
#include "core/editing/brushes/StandardBrushStrategy.h"

#include "core/editing/brushes/BrushWindow.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace transfer_function_editor::Services
{
namespace
{
// Window weight for the shapes other than Gaussian; nullopt for an unknown shape.
std::optional<double> windowWeight (int shape, int distance, int radius)
{
    // A zero radius gives full weight at the centre and none elsewhere, and returning here keeps d
    // / r below from dividing by zero.
    if (radius == 0)
        return distance == 0 ? 1.0 : 0.0;

    if (distance > radius)
        return 0.0;

    const double d = static_cast<double> (distance);
    const double r = static_cast<double> (radius);

    // Shape 1 falls from 1 at the centre to 0.08 at distance r. Shape 2 falls from 1 to 0, with
    // 0.5 at d = r / 2. Shape 3 falls linearly, also 0.5 at half the radius.
    switch (shape)
    {
    case 1:
        return 0.54 + 0.46 * std::cos (std::numbers::pi * d / r);
    case 2:
        return (1.0 + std::cos (std::numbers::pi * d / r)) / 2.0;
    case 3:
        return 1.0 - d / r;
    default:
        return std::nullopt;
    }
}
} // namespace

std::vector<BrushSample> StandardBrushStrategy::computeSamples (int centreIndex, double targetValue,
                                                                const ValueReader& currentValue,
                                                                const BrushParameters& parameters, int tableSize,
                                                                std::optional<int> limitIndex)
{
    std::vector<BrushSample> samples;

    // Rejecting every other shape here is what lets the loop dereference windowWeight's result
    // without a check.
    if (parameters.shape < 0 || parameters.shape > 3)
        return samples;

    const auto window = computeBrushWindow (centreIndex, parameters.radius, tableSize, limitIndex);

    if (window.right < window.left)
        return samples;

    samples.reserve (static_cast<size_t> (window.right - window.left + 1));

    for (int i = window.left; i <= window.right; ++i)
    {
        const int distance = std::abs (i - centreIndex);
        const double weight = parameters.shape == 0
                                  ? gaussianBrushWeight (distance, parameters.radius, parameters.sigma)
                                  : *windowWeight (parameters.shape, distance, parameters.radius);

        if (weight < minimumBrushWeight)
            continue;

        const double old = currentValue (i);
        // Linear blend by weight: old 0.2, target 1.0 and weight 0.5 give 0.6, and weight 1 writes
        // the target itself.
        samples.push_back ({i, old * (1.0 - weight) + targetValue * weight, weight});
    }

    return samples;
}
} // namespace transfer_function_editor::Services
