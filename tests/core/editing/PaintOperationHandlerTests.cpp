/*
 * Tests for PaintOperationHandler plus one HarmonicOperationHandler operation. PaintRig owns a
 * live LayeredTransferFunction, brush settings and a TableGeometry, and wires them to a paint
 * handler together with a test-controlled oddSymmetry flag. Strokes follow the Paint-mode
 * sequence: beginStroke resets the handler's previous point and starts the brush strategy, dragTo
 * sends connected points, tick advances a continuous brush and reapplies it at the last index, and
 * endStroke clears the stroke flag. Expectations compare the base layer exactly before and after a
 * stroke, count version bumps per write, and with odd symmetry require table[i] == -table[n-1-i]
 * everywhere.
 */
#include "core/editing/TableGeometry.h"
#include "core/editing/brushes/BrushSettings.h"
#include "core/editing/handlers/HarmonicOperationHandler.h"
#include "core/editing/handlers/PaintOperationHandler.h"
#include "engine/LayeredTransferFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using transfer_function_editor::TableGeometry;
using transfer_function_editor::Handlers::HarmonicOperationHandler;
using transfer_function_editor::Handlers::PaintOperationHandler;
using transfer_function_editor::Services::BrushSettings;

// A live function, the controller-side brush settings and a paint handler wired as the controller
// wires them; strokes are driven the way Paint mode drives them.
struct PaintRig
{
    // A geometrySize of -1 or less means the geometry matches the table; a larger value lets a
    // test map points beyond the live table. handler is declared last, so it is built after
    // everything it refers to, and its lambda reads oddSymmetry at each call.
    explicit PaintRig (int size = 16384, int geometrySize = -1)
        : function (size, -1.0, 1.0), geometry{geometrySize > 0 ? geometrySize : size, -1.0, 1.0},
          handler (function, brushes, geometry, [this] { return oddSymmetry; })
    {
        // A fixed seed makes seeded brush behaviour repeat from run to run.
        brushes.noiseSeedSource = [] { return 2024u; };
        fill ([] (int) { return 0.0; });
    }

    void fill (const std::function<double (int)>& valueAt)
    {
        for (int i = 0; i < function.getTableSize(); ++i)
            function.setBaseLayerValue (i, valueAt (i));
    }

    // An exactly odd starting curve: a cubic on the left half mirrored, 0 at an odd table's centre.
    void fillOdd()
    {
        const int n = function.getTableSize();
        fill ([] (int) { return 0.0; });
        // The loop covers indices 0 to n/2-1 and their mirror images; for an odd n the centre is
        // left at 0 from the fill. For example, with n = 5, indices 0 and 1 are set and mirrored
        // to 4 and 3, while index 2 stays 0.
        for (int i = 0; i < n / 2; ++i)
        {
            const double x = function.indexToX (i);
            function.setBaseLayerValue (i, 0.8 * x * x * x);
            function.setBaseLayerValue (n - 1 - i, -(0.8 * x * x * x));
        }
    }

    void useBrush (int type, int size)
    {
        brushes.brushType = type;
        brushes.createStrategy();
        brushes.applySizePreset (size);
    }

    // Points go to the centre of a geometry cell so they land on that index; for example, index
    // 5000 of 16384 gives 5000.5/16384.
    double x01For (int index) const { return (index + 0.5) / geometry.tableSize; }

    void beginStroke (int index, double y01)
    {
        handler.strokeActive = true;
        // Resetting previousIndex to -1 keeps the first point of a new stroke from being joined to
        // the last stroke.
        handler.previousIndex = -1;
        handler.previousValue = 0.0;
        brushes.strategy->beginStroke();
        handler.processStrokePoint (x01For (index), y01, false);
    }

    void dragTo (int index, double y01) { handler.processStrokePoint (x01For (index), y01, true); }

    void tick()
    {
        brushes.strategy->onContinuousTick (0.05);
        // Re-sending lastIndex as a connected point at height 0.5, which maps to the value 0,
        // applies the advanced brush where it was last used.
        handler.processStrokePoint (x01For (handler.lastIndex), 0.5, true);
    }

    void endStroke() { handler.strokeActive = false; }

    const std::vector<double>& table() const { return function.getBaseLayer(); }
    double at (int i) const { return table()[(size_t)i]; }

    // Indices whose value differs from `before`.
    std::vector<int> changedSince (const std::vector<double>& before) const
    {
        std::vector<int> changed;
        for (size_t i = 0; i < before.size(); ++i)
            if (table()[i] != before[i])
                changed.push_back ((int)i);
        return changed;
    }

    // First index i where table[i] != -table[n - 1 - i], or -1 when the table is exactly odd.
    int firstAsymmetry() const
    {
        const int n = function.getTableSize();
        // At the centre of an odd table the test reduces to v == -v, which only zero passes; for
        // an even table, index i is checked against its partner n-1-i.
        for (int i = 0; i < n; ++i)
            if (at (i) != -at (n - 1 - i))
                return i;
        return -1;
    }

    dsp_core::LayeredTransferFunction function;
    BrushSettings brushes;
    TableGeometry geometry;
    bool oddSymmetry = false;
    PaintOperationHandler handler;
};

std::vector<int> range (int first, int last)
{
    std::vector<int> result;
    for (int i = first; i <= last; ++i)
        result.push_back (i);
    return result;
}

// ---------------------------------------------------------------------------------------------

struct MappingCase
{
    const char* name;
    double x01;
    double y01;
    int index;
    double value;
};

class StrokePointMapping : public ::testing::TestWithParam<MappingCase>
{
};

TEST_P (StrokePointMapping, MapsPositionToIndexAndValue)
{
    const auto& c = GetParam();
    PaintRig rig;
    // Radius 0 makes the point's own index the only possible change.
    rig.brushes.parameters.radius = 0; // only the point itself
    const auto before = rig.table();

    rig.brushes.strategy->beginStroke();
    rig.handler.processStrokePoint (c.x01, c.y01, false);

    EXPECT_EQ (rig.handler.lastIndex, c.index) << c.name;
    EXPECT_EQ (rig.handler.previousIndex, c.index) << c.name;
    EXPECT_DOUBLE_EQ (rig.handler.previousValue, -1.0 + 2.0 * c.y01) << c.name; // the unclamped target
    // When the expected value is 0 the zero-filled table is unchanged, so no index is reported.
    EXPECT_EQ (rig.changedSince (before), (c.value == 0.0 ? std::vector<int>{} : std::vector<int>{c.index})) << c.name;
    EXPECT_DOUBLE_EQ (rig.at (c.index), c.value) << c.name;
}

// Worked numbers: x01 0.25 gives 0.25*16384 = index 4096, and y01 0.75 gives -1 + 1.5 = 0.5. x01
// 1.0 lands on the last index, 16383. x01 -0.2 lands on index 0. 0.1*16384 = 1638.4 gives index
// 1638, and y01 1.7 targets 2.4, which is stored clamped to 1.0.
INSTANTIATE_TEST_SUITE_P (Cases, StrokePointMapping,
                          ::testing::Values (MappingCase{"right edge", 1.0, 1.0, 16383, 1.0},
                                             MappingCase{"left of the plot", -0.2, 0.0, 0, -1.0},
                                             MappingCase{"middle height is zero", 0.5, 0.5, 8192, 0.0},
                                             MappingCase{"quarter", 0.25, 0.75, 4096, 0.5},
                                             MappingCase{"above the plot is clamped", 0.1, 1.7, 1638, 1.0}));

TEST (PaintOperationHandler, GaussianRadiusZeroChangesOnlyThePoint)
{
    PaintRig rig;
    rig.brushes.parameters.radius = 0;
    const auto before = rig.table();

    // y01 0.9 maps to -1 + 1.8 = 0.8.
    rig.beginStroke (5000, 0.9);
    EXPECT_EQ (rig.changedSince (before), std::vector<int>{5000});
    EXPECT_DOUBLE_EQ (rig.at (5000), 0.8);
}

TEST (PaintOperationHandler, EveryWriteBumpsTheVersion)
{
    PaintRig rig;
    rig.brushes.parameters.radius = 0;
    auto version = rig.function.getVersion();

    rig.beginStroke (5000, 0.9);
    EXPECT_EQ (rig.function.getVersion(), version + 1);

    rig.oddSymmetry = true;
    version = rig.function.getVersion();
    rig.beginStroke (5000, 0.9);
    EXPECT_EQ (rig.function.getVersion(), version + 2); // the point and its mirror image
}

TEST (PaintOperationHandler, DragDrawsAStraightSegmentWithTheStandardBrush)
{
    for (bool symmetric : {false, true})
    {
        PaintRig rig;
        rig.oddSymmetry = symmetric;
        rig.useBrush (0, 1);
        rig.beginStroke (100, 0.6);
        const auto before = rig.table();
        const double start = rig.at (100);
        const auto version = rig.function.getVersion();

        rig.dragTo (110, 0.9); // target 0.8

        // The segment changes indices 101 to 110; index 100 is rewritten with its own value. The
        // mirror images run from 16383-110 = 16273 to 16383-101 = 16282.
        auto expected = range (101, 110);
        if (symmetric)
            for (int i : range (16273, 16282))
                expected.push_back (i);
        EXPECT_EQ (rig.changedSince (before), expected);
        EXPECT_EQ (rig.function.getVersion(), version + (symmetric ? 22 : 11)); // 100 .. 110 written

        for (int k = 100; k <= 110; ++k)
        {
            // Linear interpolation from the previous point: halfway, at k = 105, the value is
            // start + (0.8 - start) * 0.5.
            EXPECT_DOUBLE_EQ (rig.at (k), start + (0.8 - start) * (k - 100) / 10.0);
            if (symmetric)
            {
                EXPECT_EQ (rig.at (16383 - k), -rig.at (k));
            }
        }
        EXPECT_EQ (rig.handler.previousIndex, 110);
    }
}

TEST (PaintOperationHandler, OtherBrushesApplyAtEveryPoint)
{
    for (int type : {1, 2, 3, 4})
    {
        PaintRig rig;
        rig.fill ([&rig] (int i) { return std::sin (40.0 * rig.function.indexToX (i)) * 0.5; });
        rig.useBrush (type, 0); // radius 100
        rig.beginStroke (3000, 0.5);
        const auto before = rig.table();

        rig.dragTo (3600, 0.5);
        const auto changed = rig.changedSince (before);
        ASSERT_FALSE (changed.empty()) << "brush " << type;
        // The window around 3600 with radius 100 spans 3500 to 3700; nothing is drawn along the
        // way from 3000.
        EXPECT_GE (changed.front(), 3500) << "brush " << type; // the window around the new point only
        EXPECT_LE (changed.back(), 3700) << "brush " << type;
    }
}

TEST (PaintOperationHandler, OddSymmetryStopsTheWindowBeforeTheCentreAndMirrorsIt)
{
    PaintRig rig;
    rig.oddSymmetry = true;
    rig.useBrush (0, 1);
    rig.brushes.parameters.radius = 200;
    const auto before = rig.table();

    // The window 8100 ± 200 would reach 8300, but it stops at 8191, before the centre 8192.
    // Mirroring 7900 to 8191 fills 16383-8191 = 8192 up to 16383-7900 = 8483, so indices 7900 to
    // 8483 change.
    rig.beginStroke (8100, 0.9);

    EXPECT_EQ (rig.changedSince (before), range (7900, 8483));
    for (int i = 8192; i <= 8483; ++i)
        EXPECT_EQ (rig.at (i), -rig.at (16383 - i)) << i;
    // The last index left of the centre is painted, not skipped.
    EXPECT_NE (rig.at (8191), 0.0);
    EXPECT_EQ (rig.firstAsymmetry(), -1);
}

TEST (PaintOperationHandler, SegmentAcrossTheCentreIsCutThereAndMirrored)
{
    PaintRig rig;
    rig.oddSymmetry = true;
    rig.useBrush (0, 1);
    rig.fillOdd();
    rig.beginStroke (8142, 0.5);
    const double start = rig.at (8142);

    rig.dragTo (8242, 0.95); // target 0.9, crossing the centre 8192
    EXPECT_EQ (rig.firstAsymmetry(), -1);

    // The right half keeps the straight line from the previous point; the left is its image.
    for (int k = 8192; k <= 8242; ++k)
        EXPECT_DOUBLE_EQ (rig.at (k), start + (0.9 - start) * (k - 8142) / 100.0) << k;

    // And back from the right to the left: the left part of the line stays.
    const double from = rig.at (8242);
    rig.dragTo (8150, 0.1); // target -0.8
    EXPECT_EQ (rig.firstAsymmetry(), -1);
    // The return segment spans 8242 - 8150 = 92 steps and runs from -0.8 at 8150 up to from at
    // 8242; only the part left of the centre keeps the line.
    for (int k = 8150; k <= 8191; ++k)
        EXPECT_DOUBLE_EQ (rig.at (k), -0.8 + (from - -0.8) * (k - 8150) / 92.0) << k;
}

TEST (PaintOperationHandler, EvenTableMirrorsTheMiddlePairLikeAnyOther)
{
    // With n = 4 the mirror pairs are (0,3) and (1,2). The targets are y01 0.75 → 0.5, 0.625 →
    // 0.25 and 0.875 → 0.75; painting index 2 overwrites index 1 with -0.75.
    PaintRig rig (4);
    rig.oddSymmetry = true;
    rig.brushes.parameters.radius = 0;

    rig.beginStroke (0, 0.75);  // a = 0.5
    rig.beginStroke (1, 0.625); // b = 0.25, left of the centre
    EXPECT_EQ (rig.table(), (std::vector<double>{0.5, 0.25, -0.25, -0.5}));

    rig.beginStroke (2, 0.875); // the right entry of the middle pair: 0.75
    EXPECT_EQ (rig.table(), (std::vector<double>{0.5, -0.75, 0.75, -0.5}));
}

TEST (PaintOperationHandler, OddTableKeepsItsCentreAtZero)
{
    // With n = 5, painting the centre index 2 still leaves it at 0. y01 0.75 puts 0.5 at index 3
    // and -0.5 at its mirror, index 1.
    PaintRig rig (5);
    rig.oddSymmetry = true;
    rig.brushes.parameters.radius = 0;

    rig.beginStroke (2, 0.9);
    rig.beginStroke (3, 0.75);
    EXPECT_EQ (rig.table(), (std::vector<double>{0.0, -0.5, 0.0, 0.5, 0.0}));
}

// Strokes with every brush on odd and even tables: left of, at, right of and across the centre,
// plus a held Roller. The table must stay exactly odd after each.
struct SymmetryCase
{
    int tableSize;
    int brushType;
    int sizeIndex;
};

class OddSymmetryStroke : public ::testing::TestWithParam<SymmetryCase>
{
};

TEST_P (OddSymmetryStroke, LeavesTheTableExactlyOdd)
{
    const auto& c = GetParam();
    PaintRig rig (c.tableSize);
    rig.oddSymmetry = true;
    rig.useBrush (c.brushType, c.sizeIndex);
    rig.fillOdd();
    ASSERT_EQ (rig.firstAsymmetry(), -1);

    const int n = c.tableSize;
    const int centre = n / 2;
    // For example, 16384/40 = 409 and 64/40 = 1; the lower bound of 1 keeps offsets nonzero on
    // small tables.
    const int offset = std::max (1, n / 40);

    struct Stroke
    {
        std::string name;
        std::vector<int> points;
    };
    const std::vector<Stroke> strokes{
        {"left of the centre", {centre - 3 * offset, centre - 2 * offset}},
        {"at the centre", {centre, centre}},
        {"right of the centre", {centre + offset, centre + 2 * offset}},
        {"just left of the centre", {centre - 1}},
        {"across, left to right", {centre - offset, centre + offset, centre + 2 * offset}},
        {"across, right to left", {centre + 2 * offset, centre - offset, centre - 3 * offset}},
        {"table ends", {0, n - 1}},
    };

    double y01 = 0.9;
    for (const auto& stroke : strokes)
    {
        rig.beginStroke (stroke.points.front(), y01);
        for (size_t p = 1; p < stroke.points.size(); ++p)
            rig.dragTo (stroke.points[p], y01 = 1.0 - y01 * 0.8);
        // Only continuous brushes are ticked while the stroke is held.
        if (rig.brushes.strategy->isContinuous())
            for (int t = 0; t < 3; ++t)
                rig.tick();
        rig.endStroke();

        EXPECT_EQ (rig.firstAsymmetry(), -1) << stroke.name;
        if (n % 2 == 1)
        {
            EXPECT_EQ (rig.at (centre), 0.0) << stroke.name;
        }
    }
}

std::vector<SymmetryCase> symmetryCases()
{
    std::vector<SymmetryCase> cases;
    for (int size : {16384, 16385, 64, 65})
        for (int type : {0, 1, 2, 3, 4})
            cases.push_back ({size, type, size > 1000 ? 1 : 0});
    return cases;
}

INSTANTIATE_TEST_SUITE_P (EveryBrush, OddSymmetryStroke, ::testing::ValuesIn (symmetryCases()),
                          [] (const auto& testInfo) {
                              return "size" + std::to_string (testInfo.param.tableSize) + "_brush" +
                                     std::to_string (testInfo.param.brushType);
                          });

TEST (PaintOperationHandler, HeldRollerKeepsSmoothingOnEachTick)
{
    PaintRig rig (2048);
    rig.useBrush (1, 0); // radius 100, strength 0.25
    // A single spike at 700 on an otherwise flat table.
    rig.fill ([] (int i) { return i == 700 ? 0.9 : 0.0; });

    // Holding at the spike with a target of 0 (y01 0.5): the first application must already lower
    // it.
    rig.beginStroke (700, 0.5);
    double previous = rig.at (700);
    EXPECT_LT (previous, 0.9);

    for (int t = 0; t < 10; ++t)
    {
        rig.tick();
        // Each tick must lower the spike strictly, and lastIndex must stay at the held point.
        EXPECT_LT (rig.at (700), previous) << "tick " << t;
        EXPECT_EQ (rig.handler.lastIndex, 700);
        previous = rig.at (700);
    }
    EXPECT_GT (previous, 0.0);
}

TEST (PaintOperationHandler, PointBeyondTheFunctionsTableDoesNothing)
{
    // 0.9*16384 = 14745.6 maps past index 1023, the end of the 1024-entry live table. lastIndex is
    // preset to 17 to show that it is left untouched.
    PaintRig rig (1024, 16384); // geometry wider than the live table
    const auto before = rig.table();
    rig.handler.lastIndex = 17;

    rig.brushes.strategy->beginStroke();
    rig.handler.processStrokePoint (0.9, 0.9, false);
    EXPECT_EQ (rig.changedSince (before), std::vector<int>{});
    EXPECT_EQ (rig.handler.lastIndex, 17);
    EXPECT_EQ (rig.handler.previousIndex, -1);
}

TEST (PaintOperationHandler, NonFiniteCoordinatesAreIgnored)
{
    PaintRig rig;
    const auto before = rig.table();
    const auto version = rig.function.getVersion();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    rig.brushes.strategy->beginStroke();
    // Each pair has exactly one non-finite coordinate; none of them may write, bump the version or
    // set lastIndex.
    for (auto [x, y] : {std::pair{nan, 0.5}, {0.5, nan}, {inf, 0.5}, {0.5, -inf}})
        rig.handler.processStrokePoint (x, y, false);

    EXPECT_EQ (rig.function.getVersion(), version);
    EXPECT_EQ (rig.changedSince (before), std::vector<int>{});
    EXPECT_EQ (rig.handler.lastIndex, -1);
}

TEST (HarmonicOperationHandler, ZeroEvenHarmonicsKeepsBaseWeightAndOddHarmonics)
{
    dsp_core::LayeredTransferFunction function (256, -1.0, 1.0);
    // Coefficient k holds 0.01*(k+1), so every index starts with a distinct nonzero value.
    for (int k = 0; k < 41; ++k)
        function.setCoefficient (k, 0.01 * (k + 1));

    HarmonicOperationHandler handler (function);
    handler.zeroEvenHarmonics();

    for (int k = 0; k < 41; ++k)
    {
        // Index 0 and every odd index keep their values, and only even indices from 2 up are
        // cleared; for example, k = 0 stays 0.01, k = 2 becomes 0 and k = 3 stays 0.04.
        const bool zeroed = k >= 2 && k % 2 == 0;
        EXPECT_EQ (function.getCoefficients()[(size_t)k], zeroed ? 0.0 : 0.01 * (k + 1)) << k;
    }
}
} // namespace
