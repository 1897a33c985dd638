#pragma once

#include "core/editing/brushes/BrushParameters.h"
#include "core/editing/brushes/BrushSample.h"

#include <functional>
#include <optional>
#include <vector>

namespace transfer_function_editor::Services
{
// A paint brush: proposes new base-table values for a window around a stroke point and keeps any
// per-stroke state it needs. Message thread only.
class IBrushStrategy
{
public:
    // Current base-table value at an index inside [0, table size).
    using ValueReader = std::function<double (int)>;

    virtual ~IBrushStrategy() = default;

    // New values for the window [centre - radius, centre + radius] clipped to the table and, when
    // a limit index is given, to the side of it where the centre lies. Reads the table only inside
    // [0, tableSize).
    virtual std::vector<BrushSample> computeSamples (int centreIndex, double targetValue,
                                                     const ValueReader& currentValue, const BrushParameters& parameters,
                                                     int tableSize, std::optional<int> limitIndex) = 0;

    // True when a moving stroke draws straight segments between its points instead of the brush.
    virtual bool usesStrokeInterpolation() const = 0;

    // Per-stroke reset, called as a stroke starts.
    virtual void beginStroke() = 0;

    // Called before every stroke point after the first; returns the new per-stroke intensity.
    virtual double advanceStroke() = 0;

    // True when Paint mode keeps applying the brush on a timer while the mouse is held.
    virtual bool isContinuous() const = 0;

    virtual void onContinuousTick (double seconds) = 0;

    // Drops cached per-stroke data.
    virtual void clearSamples() = 0;
};
} // namespace transfer_function_editor::Services
