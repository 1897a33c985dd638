#pragma once

#include <optional>

namespace transfer_function_editor::Services
{
// The inclusive index range a brush works on. Empty when right < left.
struct BrushWindow
{
    int left = 0;
    int right = -1;
};

// [centre - radius, centre + radius] clipped to [0, tableSize - 1]; a limit index keeps the window
// on the centre's side of it (the limit itself excluded).
BrushWindow computeBrushWindow (int centreIndex, int radius, int tableSize, std::optional<int> limitIndex);

// Weight of the Gaussian window at `distance` indices from the centre; sigma is relative to radius.
double gaussianBrushWeight (int distance, int radius, double sigma);

// Samples lighter than this are not written.
inline constexpr double minimumBrushWeight = 0.001;
} // namespace transfer_function_editor::Services
