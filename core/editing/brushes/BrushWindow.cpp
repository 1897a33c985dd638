/*
 * Window clipping and Gaussian weighting shared by the brush strategies.
 */
#include "core/editing/brushes/BrushWindow.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor::Services
{
BrushWindow computeBrushWindow (int centreIndex, int radius, int tableSize, std::optional<int> limitIndex)
{
    // Example: centre 10, radius 80 and table 256 give [0, 90]; a limit of 50 then cuts it to [0,
    // 49]. A limit equal to the centre clips neither side.
    BrushWindow window{std::max (centreIndex - radius, 0), std::min (centreIndex + radius, tableSize - 1)};

    if (limitIndex.has_value())
    {
        const int limit = *limitIndex;

        if (centreIndex < limit && limit - 1 < window.right)
            window.right = limit - 1;

        if (limit < centreIndex && window.left < limit + 1)
            window.left = limit + 1;
    }

    return window;
}

double gaussianBrushWeight (int distance, int radius, double sigma)
{
    // A zero radius weights only the centre index.
    if (radius == 0)
        return distance == 0 ? 1.0 : 0.0;

    const double relative = static_cast<double> (distance) / static_cast<double> (radius);
    // Radius 80, sigma 0.4, distance 40: relative 0.5, weight exp(-0.25 / 0.32) ≈ 0.46.
    return std::exp (-(relative * relative) / (2.0 * sigma * sigma));
}
} // namespace transfer_function_editor::Services
