/*
 * Tests Snapshot's default field values and isEquivalentTo, the comparison that decides whether
 * two captured states count as the same. Each named case edits a copy of a base snapshot that has
 * three spline anchors and equation text "x", and the test expects the same answer in both
 * directions. Label, timestamp and anchor tangents are ignored, and floating fields match within
 * small tolerances. A NaN grid size, coefficient or anchor x still matches, but a NaN brush
 * amplitude does not, and integers, flags and strings must be exactly equal.
 */
#include "core/editing/Snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

using transfer_function_editor::Snapshot;

namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Three anchors so the anchor cases can edit indices 1 and 2, and the count case still leaves two
// anchors after pop_back.
Snapshot withAnchors()
{
    Snapshot s;
    s.splineActive = true;
    s.splineAnchors = {{-1.0, -1.0, false, 1.0}, {0.0, 0.0, false, 1.0}, {1.0, 1.0, false, 1.0}};
    return s;
}

// One row: a label for failure messages, an edit applied to the copy, and the expected result of
// the comparison.
struct EquivalenceCase
{
    std::string name;
    std::function<void (Snapshot&)> change;
    bool equivalent;
};

// The numeric pairs bracket each tolerance. Grid size and brush doubles match at 1e-10 or 5e-10
// apart but not at 2e-9, coefficients at 1e-10 but not 1e-6, and anchor y at 1e-9 but not 1e-7.
const std::vector<EquivalenceCase> equivalenceCases = {
    {"nothing", [] (Snapshot&) {}, true},
    {"label and time",
     [] (Snapshot& s)
     {
         s.label = "x";
         s.timestampMs = 123456;
     },
     true},
    {"grid size 5e-10 apart", [] (Snapshot& s) { s.gridSize = 0.25 + 5e-10; }, true},
    {"grid size 2e-9 apart", [] (Snapshot& s) { s.gridSize = 0.25 + 2e-9; }, false},
    {"grid size NaN", [] (Snapshot& s) { s.gridSize = nan; }, true},
    {"coefficient 1e-10 apart", [] (Snapshot& s) { s.harmonicCoefficients[7] = 1e-10; }, true},
    {"coefficient 1e-6 apart", [] (Snapshot& s) { s.harmonicCoefficients[40] = 1e-6; }, false},
    {"coefficient NaN", [] (Snapshot& s) { s.harmonicCoefficients[3] = nan; }, true},
    {"brush sigma 2e-9 apart", [] (Snapshot& s) { s.brushParameters.sigma += 2e-9; }, false},
    {"brush sigma 1e-10 apart", [] (Snapshot& s) { s.brushParameters.sigma += 1e-10; }, true},
    {"brush amplitude NaN", [] (Snapshot& s) { s.brushParameters.amplitude = nan; }, false},
    {"brush persistence 1e-10 apart", [] (Snapshot& s) { s.brushParameters.persistence += 1e-10; }, true},
    {"brush radius", [] (Snapshot& s) { s.brushParameters.radius += 1; }, false},
    {"brush shape", [] (Snapshot& s) { s.brushParameters.shape = 2; }, false},
    {"brush octaves", [] (Snapshot& s) { s.brushParameters.octaves = 5; }, false},
    {"anchor tangent", [] (Snapshot& s) { s.splineAnchors[1].tangent = 3.0; }, true},
    {"anchor custom tangent flag", [] (Snapshot& s) { s.splineAnchors[1].hasCustomTangent = true; }, true},
    {"anchor y 1e-9 apart", [] (Snapshot& s) { s.splineAnchors[1].y = 1e-9; }, true},
    {"anchor y 1e-7 apart", [] (Snapshot& s) { s.splineAnchors[1].y += 1e-7; }, false},
    {"anchor x NaN", [] (Snapshot& s) { s.splineAnchors[2].x = nan; }, true},
    {"anchor count", [] (Snapshot& s) { s.splineAnchors.pop_back(); }, false},
    {"content id", [] (Snapshot& s) { s.contentId = 99; }, false},
    {"table size", [] (Snapshot& s) { s.tableSize = 4096; }, false},
    {"schema version", [] (Snapshot& s) { s.version = 8; }, false},
    {"editing mode", [] (Snapshot& s) { s.editingMode = 3; }, false},
    {"render mode", [] (Snapshot& s) { s.renderMode = 1; }, false},
    {"spline active", [] (Snapshot& s) { s.splineActive = false; }, false},
    {"odd symmetry", [] (Snapshot& s) { s.oddSymmetry = false; }, false},
    {"goldilocks", [] (Snapshot& s) { s.goldilocksScaling = true; }, false},
    {"grid snap", [] (Snapshot& s) { s.gridSnapEnabled = true; }, false},
    {"normalisation", [] (Snapshot& s) { s.normalizationEnabled = false; }, false},
    {"preset path", [] (Snapshot& s) { s.currentPresetPath = "/a.tfunc"; }, false},
    {"equation text case", [] (Snapshot& s) { s.equationText = "X"; }, false},
};
} // namespace

TEST (Snapshot, DefaultValues)
{
    const Snapshot s;
    // Version 9 is also what captureSnapshot writes in the controller tests.
    EXPECT_EQ (s.version, 9);
    EXPECT_EQ (s.tableSize, 16384);
    EXPECT_TRUE (s.oddSymmetry);
    EXPECT_TRUE (s.normalizationEnabled);
    EXPECT_FALSE (s.goldilocksScaling);
    EXPECT_FALSE (s.gridSnapEnabled);
    EXPECT_EQ (s.gridSize, 0.25);
    EXPECT_EQ (s.contentId, 0u);
    EXPECT_EQ (s.editingMode, 0);
    EXPECT_EQ (s.renderMode, 0);
    EXPECT_EQ (s.brushParameters, transfer_function_editor::Services::BrushParameters{});
}

TEST (Snapshot, EquivalenceCases)
{
    for (const auto& c : equivalenceCases)
    {
        // The equation text is set on the base so the last case compares "x" with "X", which shows
        // the text comparison is case sensitive.
        auto base = withAnchors();
        base.equationText = "x";
        auto changed = base;
        c.change (changed);

        // Checking both orders catches a comparison that holds only one way, such as a tolerance
        // applied to just one side.
        EXPECT_EQ (base.isEquivalentTo (changed), c.equivalent) << c.name;
        EXPECT_EQ (changed.isEquivalentTo (base), c.equivalent) << c.name << " (reversed)";
    }
}

// At exactly 1e-9 apart the grid size still matches, a brush parameter no longer does.
TEST (Snapshot, ToleranceBoundary)
{
    Snapshot a, b;
    a.gridSize = 0.0;
    b.gridSize = 1e-9;
    EXPECT_TRUE (a.isEquivalentTo (b));

    Snapshot c, d;
    c.brushParameters.sigma = 0.0;
    d.brushParameters.sigma = 1e-9;
    EXPECT_FALSE (c.isEquivalentTo (d));
}
