/*
 * Decides whether two snapshots hold the same editing state, so that the controller can skip
 * recording a step that changed nothing. Discrete fields are checked first and exactly; then the
 * brush, grid size, coefficients and anchor positions are checked with the tolerance helpers.
 */
#include "core/editing/Snapshot.h"

#include <cmath>

namespace transfer_function_editor
{
namespace
{
constexpr double tolerance = 1e-9;

// Within tolerance; a NaN difference does not count as a difference.
bool closeEnough (double a, double b)
{
    // Negating a greater-than makes NaN close: every comparison with NaN is false, so
    // closeEnough(NaN, 0) is true.
    return !(std::abs (a - b) > tolerance);
}

// Strictly within tolerance; a NaN difference counts as a difference.
bool strictlyClose (double a, double b)
{
    // A plain less-than: strictlyClose(NaN, 0) is false, and so is a difference of exactly 1e-9.
    return std::abs (a - b) < tolerance;
}

bool equivalentBrushes (const Services::BrushParameters& a, const Services::BrushParameters& b)
{
    return a.shape == b.shape && a.radius == b.radius && a.octaves == b.octaves && strictlyClose (a.sigma, b.sigma) &&
           strictlyClose (a.strength, b.strength) && strictlyClose (a.frequency, b.frequency) &&
           strictlyClose (a.intensityRate, b.intensityRate) && strictlyClose (a.amplitude, b.amplitude) &&
           strictlyClose (a.noiseScale, b.noiseScale) && strictlyClose (a.persistence, b.persistence);
}
} // namespace

bool Snapshot::isEquivalentTo (const Snapshot& other) const
{
    if (version != other.version || tableSize != other.tableSize || splineActive != other.splineActive ||
        oddSymmetry != other.oddSymmetry || goldilocksScaling != other.goldilocksScaling ||
        gridSnapEnabled != other.gridSnapEnabled || editingMode != other.editingMode ||
        renderMode != other.renderMode || normalizationEnabled != other.normalizationEnabled ||
        contentId != other.contentId || currentPresetPath != other.currentPresetPath ||
        equationText != other.equationText)
        return false;

    if (!equivalentBrushes (brushParameters, other.brushParameters))
        return false;

    if (!closeEnough (gridSize, other.gridSize))
        return false;

    // Both coefficient arrays have the same fixed length, so no size check is needed.
    for (std::size_t i = 0; i < harmonicCoefficients.size(); ++i)
        if (!closeEnough (harmonicCoefficients[i], other.harmonicCoefficients[i]))
            return false;

    // Anchor counts must match before the loop indexes the other vector.
    if (splineAnchors.size() != other.splineAnchors.size())
        return false;

    // Tangents are derived from the positions, so only the positions are compared.
    for (std::size_t i = 0; i < splineAnchors.size(); ++i)
        if (!closeEnough (splineAnchors[i].x, other.splineAnchors[i].x) ||
            !closeEnough (splineAnchors[i].y, other.splineAnchors[i].y))
            return false;

    return true;
}
} // namespace transfer_function_editor
