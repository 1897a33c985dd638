#pragma once

#include "core/editing/TableGeometry.h"
#include "core/editing/brushes/BrushSettings.h"

#include <functional>
#include <optional>

namespace dsp_core
{
class LayeredTransferFunction;
}

namespace transfer_function_editor::Handlers
{
// Turns the points of a paint stroke into writes to the live function's base table, through the
// active brush, with the odd mirror image when odd symmetry is on. Paint mode drives the stroke and
// sets the public stroke fields. Message thread only; does not own what it points to.
class PaintOperationHandler
{
public:
    PaintOperationHandler (dsp_core::LayeredTransferFunction& function, Services::BrushSettings& brushSettings,
                           const TableGeometry& geometry, std::function<bool()> isOddSymmetry);

    // One stroke point in normalised coordinates (x01, y01 in 0..1, y01 = 1 at the top); continuing
    // is false for the first point of a stroke only.
    void processStrokePoint (double x01, double y01, bool continuing);

    // Runs the brush at one index and writes its samples, then their odd images around mirrorIndex
    // (the image of `index`; -1 for none) when odd symmetry is on. `limit` is passed to the brush.
    void applyBrushAtIndex (int index, double target, int mirrorIndex, std::optional<int> limit = std::nullopt);

    bool strokeActive = false;
    int previousIndex = -1;     // table index of the stroke's previous point, -1 before the first
    double previousValue = 0.0; // target value of the stroke's previous point
    int lastIndex = -1;         // table index of the last point processed

private:
    void drawSegment (int fromIndex, int toIndex, double toValue, bool symmetric);
    void writeClamped (int index, double value);

    dsp_core::LayeredTransferFunction* function;
    Services::BrushSettings* brushSettings;
    const TableGeometry* geometry;
    std::function<bool()> isOddSymmetry;
};
} // namespace transfer_function_editor::Handlers
