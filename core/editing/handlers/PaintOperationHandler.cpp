#include "core/editing/handlers/PaintOperationHandler.h"

#include "engine/LayeredTransferFunction.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace transfer_function_editor::Handlers
{
PaintOperationHandler::PaintOperationHandler (dsp_core::LayeredTransferFunction& functionToEdit,
                                              Services::BrushSettings& settings, const TableGeometry& tableGeometry,
                                              std::function<bool()> oddSymmetryQuery)
    : function (&functionToEdit), brushSettings (&settings), geometry (&tableGeometry),
      isOddSymmetry (std::move (oddSymmetryQuery))
{
}

void PaintOperationHandler::processStrokePoint (double x01, double y01, bool continuing)
{
    // A point that maps to no table position (NaN or infinite coordinates) is ignored rather than
    // turned into an undefined index or a NaN table value.
    if (!std::isfinite (x01) || !std::isfinite (y01))
        return;

    const int geometrySize = geometry->tableSize;

    if (geometrySize <= 0)
        return;

    const int index =
        static_cast<int> (std::clamp (std::trunc (x01 * geometrySize), 0.0, static_cast<double> (geometrySize - 1)));
    const int tableSize = function->getTableSize();

    if (index >= tableSize)
        return;

    lastIndex = index;
    const double target = geometry->minX + (geometry->maxX - geometry->minX) * y01;
    const bool symmetric = isOddSymmetry && isOddSymmetry();
    auto* strategy = brushSettings->strategy.get();

    if (continuing && strategy != nullptr)
        strategy->advanceStroke();

    // Under odd symmetry the direct writes stay on the point's own side of the centre and their
    // images fill the other side, so the two never overlap and the table stays exactly odd. On an
    // even table the sides are [0, centre - 1] and [centre, size - 1]; on an odd one the centre
    // entry is its own image and belongs to the right side.
    int mirror = -1;
    std::optional<int> limit;

    if (symmetric)
    {
        const int centre = tableSize / 2;
        mirror = tableSize - 1 - index;
        limit = index < centre ? centre : centre - 1;
    }

    if (continuing && previousIndex >= 0 && previousIndex != index && strategy != nullptr &&
        strategy->usesStrokeInterpolation())
    {
        drawSegment (previousIndex, index, target, symmetric);
    }
    else
    {
        applyBrushAtIndex (index, target, mirror, limit);
    }

    previousIndex = index;
    previousValue = target;
}

void PaintOperationHandler::drawSegment (int fromIndex, int toIndex, double toValue, bool symmetric)
{
    const int tableSize = function->getTableSize();
    const auto& base = function->getBaseLayer();
    const double fromValue = fromIndex >= 0 && fromIndex < tableSize ? base[static_cast<size_t> (fromIndex)] : 0.0;

    const int lo = std::min (fromIndex, toIndex);
    const int hi = std::max (fromIndex, toIndex);
    const double loValue = lo == fromIndex ? fromValue : toValue;
    const double hiValue = lo == fromIndex ? toValue : fromValue;

    auto lineAt = [&] (int k)
    { return std::clamp (loValue + (hiValue - loValue) * (k - lo) / static_cast<double> (hi - lo), -1.0, 1.0); };

    int first = lo;
    int last = hi;

    // A segment crossing the centre keeps the part on the current point's side; the mirror
    // replaces the rest.
    if (symmetric)
    {
        const int centre = tableSize / 2;

        if (toIndex >= centre)
            first = std::max (first, centre);
        else
            last = std::min (last, centre - 1);
    }

    for (int k = first; k <= last; ++k)
        writeClamped (k, lineAt (k));

    if (!symmetric)
        return;

    for (int k = first; k <= last; ++k)
    {
        const int image = tableSize - 1 - k;
        writeClamped (image, image == k ? 0.0 : -lineAt (k));
    }
}

void PaintOperationHandler::applyBrushAtIndex (int index, double target, int mirrorIndex, std::optional<int> limit)
{
    auto* strategy = brushSettings->strategy.get();

    if (strategy == nullptr)
        return;

    const int tableSize = function->getTableSize();
    const auto& base = function->getBaseLayer();
    auto currentValue = [&base, tableSize] (int i)
    { return i >= 0 && i < tableSize ? base[static_cast<size_t> (i)] : 0.0; };

    const auto samples =
        strategy->computeSamples (index, target, currentValue, brushSettings->parameters, tableSize, limit);

    for (const auto& sample : samples)
        writeClamped (sample.index, sample.value);

    if (mirrorIndex < 0 || !(isOddSymmetry && isOddSymmetry()))
        return;

    // After all direct writes, so where the two overlap the image wins. An entry that is its own
    // image (the centre of an odd table) can only be 0 in an odd function.
    for (const auto& sample : samples)
    {
        const int image = index + mirrorIndex - sample.index;

        if (image >= 0 && image < tableSize)
            writeClamped (image, image == sample.index ? 0.0 : -std::clamp (sample.value, -1.0, 1.0));
    }
}

void PaintOperationHandler::writeClamped (int index, double value)
{
    function->setBaseLayerValue (index, std::clamp (value, -1.0, 1.0));
}
} // namespace transfer_function_editor::Handlers
