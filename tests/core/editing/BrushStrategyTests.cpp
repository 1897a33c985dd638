/*
 * Exercises each brush strategy directly, together with the window and noise helpers they share.
 * Standard-brush tests cover window shapes, blending toward a target, and clipping of the window
 * by the table ends and by an optional limit index. Roller tests trace its progress value across
 * points and ticks, and show that it smooths curves and caches the smoothed curve. Parameterised
 * noise tests run spray, smudge and texture brushes through seeding, intensity growth, centring
 * and clamping. Tests call beginStroke before computeSamples or advanceStroke, and every table
 * read goes through readerFor, which turns an out-of-range index into a test failure.
 */
#include "core/editing/brushes/BrushWindow.h"
#include "core/editing/brushes/NoiseBrushStrategy.h"
#include "core/editing/brushes/RollerBrushStrategy.h"
#include "core/editing/brushes/SmudgeBrushStrategy.h"
#include "core/editing/brushes/SprayBrushStrategy.h"
#include "core/editing/brushes/StandardBrushStrategy.h"
#include "core/editing/brushes/TextureBrushStrategy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace
{
using namespace transfer_function_editor::Services;

// The returned reader holds the table by reference, so the table must outlive each computeSamples
// call that uses it. An index outside the table records an EXPECT failure before at() throws.
IBrushStrategy::ValueReader readerFor (const std::vector<double>& table)
{
    return [&table] (int i)
    {
        EXPECT_GE (i, 0);
        EXPECT_LT (i, (int)table.size());
        return table.at ((size_t)i);
    };
}

// Keys samples by table index so tests can look up a given distance from the centre; a repeated
// index keeps the later sample.
std::map<int, BrushSample> byIndex (const std::vector<BrushSample>& samples)
{
    std::map<int, BrushSample> result;
    for (const auto& s : samples)
        result[s.index] = s;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Standard brush

struct WeightCase
{
    const char* name;
    int shape;
    int radius;
    int distance;
    std::optional<double> weight; // nullopt: no sample at that distance
};

class StandardBrushWeight : public ::testing::TestWithParam<WeightCase>
{
};

TEST_P (StandardBrushWeight, BlendsTowardTargetByWindowWeight)
{
    const auto& c = GetParam();
    // With old value 0 and target 1, the blended value equals the weight, so one table checks both
    // fields.
    const std::vector<double> table (201, 0.0);
    BrushParameters parameters;
    parameters.shape = c.shape;
    parameters.radius = c.radius;

    StandardBrushStrategy brush;
    const auto samples = byIndex (brush.computeSamples (100, 1.0, readerFor (table), parameters, 201, std::nullopt));
    const auto it = samples.find (100 + c.distance);

    // An absent weight means the brush writes nothing at that index, including edges whose window
    // weight is 0.
    if (!c.weight)
    {
        EXPECT_EQ (it, samples.end()) << c.name;
        return;
    }

    ASSERT_NE (it, samples.end()) << c.name;
    EXPECT_NEAR (it->second.weight, *c.weight, 1e-12) << c.name;
    EXPECT_NEAR (it->second.value, *c.weight, 1e-12) << c.name; // old 0, target 1
}

INSTANTIATE_TEST_SUITE_P (
    Shapes, StandardBrushWeight,
    ::testing::Values (WeightCase{"gaussian centre", 0, 80, 0, 1.0},
                       WeightCase{"gaussian half radius", 0, 80, 40, std::exp (-0.25 / (2 * 0.4 * 0.4))},
                       WeightCase{"gaussian edge", 0, 80, 80, std::exp (-1.0 / (2 * 0.4 * 0.4))},
                       WeightCase{"gaussian beyond radius", 0, 80, 81, std::nullopt},
                       WeightCase{"gaussian radius 0 centre", 0, 0, 0, 1.0},
                       WeightCase{"gaussian radius 0 neighbour", 0, 0, 1, std::nullopt},
                       WeightCase{"hamming centre", 1, 4, 0, 1.0}, WeightCase{"hamming middle", 1, 4, 2, 0.54},
                       WeightCase{"hamming edge is written", 1, 4, 4, 0.08},
                       WeightCase{"hamming outside window", 1, 4, 5, std::nullopt},
                       WeightCase{"hann middle", 2, 4, 2, 0.5}, WeightCase{"hann edge weighs 0", 2, 4, 4, std::nullopt},
                       WeightCase{"triangle quarter", 3, 4, 1, 0.75},
                       WeightCase{"triangle edge weighs 0", 3, 4, 4, std::nullopt},
                       WeightCase{"triangle radius 0 centre", 3, 0, 0, 1.0},
                       WeightCase{"hann radius 0 neighbour", 2, 0, 1, std::nullopt}));

TEST (StandardBrush, KeepsPartOfTheOldValue)
{
    const std::vector<double> table (21, 0.5);
    BrushParameters parameters;
    parameters.shape = 1; // Hamming, weight 0.54 at distance 2 of radius 4
    parameters.radius = 4;

    StandardBrushStrategy brush;
    const auto samples = byIndex (brush.computeSamples (10, -0.5, readerFor (table), parameters, 21, std::nullopt));
    // The old value keeps 1 - 0.54 = 0.46 of its share: 0.5 * 0.46 + (-0.5) * 0.54 = -0.04.
    EXPECT_NEAR (samples.at (12).value, 0.5 * 0.46 - 0.5 * 0.54, 1e-12);
    // At weight 1 the result is exactly the target, negative targets included.
    EXPECT_DOUBLE_EQ (samples.at (10).value, -0.5);
}

TEST (StandardBrush, UnknownShapeProducesNoSamples)
{
    const std::vector<double> table (21, 0.0);
    BrushParameters parameters;
    StandardBrushStrategy brush;

    // Shapes 0 to 3 are the known windows; any other value yields an empty result instead of
    // falling back to a default.
    for (int shape : {-1, 4, 99})
    {
        parameters.shape = shape;
        EXPECT_TRUE (brush.computeSamples (10, 1.0, readerFor (table), parameters, 21, std::nullopt).empty());
    }
}

TEST (StandardBrush, AnswersAsALineDrawingBrush)
{
    StandardBrushStrategy brush;
    // The roller answers both of these the opposite way.
    EXPECT_TRUE (brush.usesStrokeInterpolation());
    EXPECT_FALSE (brush.isContinuous());
}

struct WindowCase
{
    const char* name;
    int centre;
    int radius;
    std::optional<int> limit;
    int left;
    int right;
};

class BrushWindowEdges : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P (BrushWindowEdges, ClipsToTableAndLimit)
{
    const auto& c = GetParam();
    const std::vector<double> table (32, 0.0);
    BrushParameters parameters;
    parameters.shape = 3; // triangle, so the outermost written indices are radius - 1 away
    parameters.radius = c.radius;

    // The limit acts as a wall one index short of itself on the side it lies. With centre 14 and
    // limit 16 the right edge becomes 15; with centre 18 it becomes left 17. A limit beyond the
    // window or at the centre changes nothing, and the table ends clamp to 0 and 31.
    const auto window = computeBrushWindow (c.centre, c.radius, 32, c.limit);
    EXPECT_EQ (window.left, c.left) << c.name;
    EXPECT_EQ (window.right, c.right) << c.name;

    // The brush reads and writes nothing outside the window.
    StandardBrushStrategy brush;
    for (const auto& s : brush.computeSamples (c.centre, 1.0, readerFor (table), parameters, 32, c.limit))
    {
        EXPECT_GE (s.index, c.left) << c.name;
        EXPECT_LE (s.index, c.right) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, BrushWindowEdges,
                          ::testing::Values (WindowCase{"inside", 16, 4, std::nullopt, 12, 20},
                                             WindowCase{"table start", 2, 4, std::nullopt, 0, 6},
                                             WindowCase{"table end", 30, 4, std::nullopt, 26, 31},
                                             WindowCase{"limit right of centre", 14, 4, 16, 10, 15},
                                             WindowCase{"limit left of centre", 18, 4, 16, 17, 22},
                                             WindowCase{"limit beyond window", 8, 4, 16, 4, 12},
                                             WindowCase{"limit at centre is ignored", 16, 4, 16, 12, 20}));

// ---------------------------------------------------------------------------------------------
// Roller

TEST (RollerBrush, ProgressGrowsPerPointAndTick)
{
    // Progress starts at 0.5 on beginStroke; each point adds 0.15 before returning, and 1.0 is the
    // cap.
    RollerBrushStrategy roller;
    roller.beginStroke();
    EXPECT_NEAR (roller.advanceStroke(), 0.65, 1e-12);
    EXPECT_NEAR (roller.advanceStroke(), 0.8, 1e-12);
    EXPECT_NEAR (roller.advanceStroke(), 0.95, 1e-12);
    EXPECT_DOUBLE_EQ (roller.advanceStroke(), 1.0);

    roller.beginStroke(); // back to 0.5
    // A 0.05 tick lifts progress to 0.53, so the next point reports 0.53 + 0.15 = 0.68.
    roller.onContinuousTick (0.05);
    EXPECT_NEAR (roller.advanceStroke(), 0.68, 1e-12);

    // Twenty more ticks push progress past 1, and the cap still holds.
    for (int i = 0; i < 20; ++i)
        roller.onContinuousTick (0.05);
    EXPECT_DOUBLE_EQ (roller.advanceStroke(), 1.0);
    EXPECT_TRUE (roller.isContinuous());
    EXPECT_FALSE (roller.usesStrokeInterpolation());
}

TEST (RollerBrush, LeavesAStraightLineAlone)
{
    std::vector<double> table (400);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = -0.9 + 0.004 * (double)i; // slope below the extension's 0.1 cap

    BrushParameters parameters;
    parameters.radius = 100;
    parameters.strength = 1.0;
    RollerBrushStrategy roller;
    roller.beginStroke();

    // Centres 0 and 399 put the window against each table end; a straight ramp passes through
    // smoothing unchanged even at strength 1.
    for (int centre : {0, 150, 399})
        for (const auto& s : roller.computeSamples (centre, 0.0, readerFor (table), parameters, 400, std::nullopt))
            EXPECT_NEAR (s.value, table[(size_t)s.index], 1e-9) << "index " << s.index;
}

TEST (RollerBrush, PullsASpikeTowardItsNeighbourhoodMean)
{
    std::vector<double> table (101, 0.0);
    table[50] = 1.0;
    BrushParameters parameters;
    parameters.radius = 10; // moving average over 7 values
    parameters.strength = 1.0;

    RollerBrushStrategy roller;
    roller.beginStroke(); // progress 0.5
    const auto samples = byIndex (roller.computeSamples (50, 0.0, readerFor (table), parameters, 101, std::nullopt));

    // The spike's 7-value mean is 1/7, and progress 0.5 moves it halfway: 1 + 0.5 * (1/7 - 1) is
    // about 0.571. The written span still covers the full radius, 40 to 60.
    EXPECT_NEAR (samples.at (50).value, 1.0 + 0.5 * (1.0 / 7.0 - 1.0), 1e-12);
    EXPECT_DOUBLE_EQ (samples.at (50).weight, 1.0);
    EXPECT_EQ (samples.begin()->first, 40);
    EXPECT_EQ (samples.rbegin()->first, 60);
}

TEST (RollerBrush, FadesOutAtTheTableEnds)
{
    std::vector<double> table (101, 0.0);
    table[0] = 0.8;
    BrushParameters parameters;
    parameters.radius = 10;
    parameters.strength = 1.0;

    RollerBrushStrategy roller;
    roller.beginStroke();
    const auto samples = byIndex (roller.computeSamples (0, 0.0, readerFor (table), parameters, 101, std::nullopt));
    EXPECT_DOUBLE_EQ (samples.at (0).value, 0.8); // edge factor 0 at the first index
}

TEST (RollerBrush, SmoothedCurveIsKeptUntilATickClearsIt)
{
    std::vector<double> table (101, 0.0);
    BrushParameters parameters;
    parameters.radius = 10;
    parameters.strength = 1.0;

    RollerBrushStrategy roller;
    roller.beginStroke();
    // This first call builds the smoothed curve from the all-zero table, and later calls reuse it.
    roller.computeSamples (50, 0.0, readerFor (table), parameters, 101, std::nullopt); // smooths the flat table

    table[50] = 1.0;
    auto cached = byIndex (roller.computeSamples (50, 0.0, readerFor (table), parameters, 101, std::nullopt));
    // The cached curve is 0 at index 50, so progress 0.5 lands halfway between the spike's 1 and
    // 0.
    EXPECT_NEAR (cached.at (50).value, 0.5, 1e-12); // pulled halfway toward the old flat curve

    roller.onContinuousTick (0.05); // progress 0.53, curve rebuilt from the spiked table
    auto fresh = byIndex (roller.computeSamples (50, 0.0, readerFor (table), parameters, 101, std::nullopt));
    EXPECT_NEAR (fresh.at (50).value, 1.0 + 0.53 * (1.0 / 7.0 - 1.0), 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Noise brushes

enum class NoiseKind
{
    spray,
    smudge,
    texture
};

// Hands back the common base type so each parameterised test can drive any of the three noise
// brushes.
std::unique_ptr<NoiseBrushStrategy> makeNoiseBrush (NoiseKind kind, std::uint32_t seed)
{
    switch (kind)
    {
    case NoiseKind::spray:
        return std::make_unique<SprayBrushStrategy> (seed);
    case NoiseKind::smudge:
        return std::make_unique<SmudgeBrushStrategy> (seed);
    case NoiseKind::texture:
        return std::make_unique<TextureBrushStrategy> (seed);
    }
    return {};
}

struct NoiseCase
{
    const char* name;
    NoiseKind kind;
    double scale; // intensity scale of the brush
};

class NoiseBrush : public ::testing::TestWithParam<NoiseCase>
{
protected:
    // Centres 3000 and 5000 with radius 200 stay well inside 16384 entries, so no window is
    // clipped.
    static constexpr int tableSize = 16384;
    std::vector<double> table = std::vector<double> (tableSize, 0.0);
    BrushParameters parameters = []
    {
        BrushParameters p;
        p.radius = 200;
        p.intensityRate = 0.03;
        p.amplitude = 0.15;
        p.noiseScale = 0.7;
        p.frequency = 10.0;
        return p;
    }();
};

TEST_P (NoiseBrush, SameSeedGivesTheSameStrokes)
{
    const auto& c = GetParam();
    // Two brushes share a seed and a third does not; across three strokes the pair must agree
    // exactly and the third must differ somewhere.
    auto first = makeNoiseBrush (c.kind, 1234);
    auto second = makeNoiseBrush (c.kind, 1234);
    auto other = makeNoiseBrush (c.kind, 98765);

    bool anyDifference = false;

    for (int stroke = 0; stroke < 3; ++stroke)
    {
        first->beginStroke();
        second->beginStroke();
        other->beginStroke();
        const auto a = first->computeSamples (3000, 0.0, readerFor (table), parameters, tableSize, std::nullopt);
        const auto b = second->computeSamples (3000, 0.0, readerFor (table), parameters, tableSize, std::nullopt);
        const auto o = other->computeSamples (3000, 0.0, readerFor (table), parameters, tableSize, std::nullopt);

        ASSERT_EQ (a.size(), b.size()) << c.name;
        for (size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_EQ (a[i].index, b[i].index);
            EXPECT_EQ (a[i].value, b[i].value) << c.name << " stroke " << stroke;
            anyDifference = anyDifference || a[i].value != o[i].value;
        }
    }

    EXPECT_TRUE (anyDifference) << c.name << ": a different seed should give different noise";
}

TEST_P (NoiseBrush, AddsWeightedNoiseAtTheStartingIntensity)
{
    const auto& c = GetParam();
    auto brush = makeNoiseBrush (c.kind, 42);
    auto twin = makeNoiseBrush (c.kind, 42);
    brush->beginStroke();
    twin->beginStroke();

    // A twin with the same seed produces the whole-table noise this stroke will use, so each
    // sample can be checked against it.
    const auto noise = twin->generateNoise (0, tableSize - 1, parameters, tableSize);
    ASSERT_EQ (noise.size(), (size_t)tableSize);

    // The table is all zeros, so each value must be weight times starting intensity times noise;
    // the target 0.7 plays no part.
    const auto samples = brush->computeSamples (5000, 0.7, readerFor (table), parameters, tableSize, std::nullopt);
    ASSERT_FALSE (samples.empty());
    EXPECT_EQ (samples.front().index, 4800);
    EXPECT_EQ (samples.back().index, 5200);

    // Starting intensity is the rate times the brush scale: 0.03 * 0.25 = 0.0075 for spray and
    // 0.03 for the others.
    const double intensity = parameters.intensityRate * c.scale;
    double largest = 0.0;
    for (const auto& s : samples)
    {
        EXPECT_NEAR (s.weight, gaussianBrushWeight (std::abs (s.index - 5000), 200, 0.4), 1e-15);
        EXPECT_NEAR (s.value, s.weight * intensity * noise[(size_t)s.index], 1e-15) << c.name << " at " << s.index;
        largest = std::max (largest, std::abs (s.value));
    }
    EXPECT_GT (largest, 0.0) << c.name;
}

TEST_P (NoiseBrush, IntensityGrowsPerPointUpToItsCap)
{
    const auto& c = GetParam();
    auto brush = makeNoiseBrush (c.kind, 7);
    brush->beginStroke();
    brush->computeSamples (5000, 0.0, readerFor (table), parameters, tableSize, std::nullopt);

    // Spray then climbs 0.015, 0.0225 and stops at 0.025; smudge and texture climb 0.06, 0.09 and
    // stop at 0.1.
    double expected = parameters.intensityRate * c.scale;
    for (int point = 0; point < 10; ++point)
    {
        expected = std::min (expected + c.scale * parameters.intensityRate, 0.1 * c.scale);
        EXPECT_NEAR (brush->advanceStroke(), expected, 1e-15) << c.name << " point " << point;
    }
    EXPECT_DOUBLE_EQ (brush->advanceStroke(), 0.1 * c.scale) << c.name;
}

TEST_P (NoiseBrush, NoiseIsZeroAtTheTableCentre)
{
    const auto& c = GetParam();
    auto brush = makeNoiseBrush (c.kind, 11);

    for (int stroke = 0; stroke < 4; ++stroke)
    {
        brush->beginStroke();
        const auto noise = brush->generateNoise (0, tableSize - 1, parameters, tableSize);
        // Index 8192 is the centre of a 16384-entry table and must be exactly 0 on every stroke,
        // while the peak stays within the amplitude 0.15.
        EXPECT_EQ (noise[tableSize / 2], 0.0) << c.name;

        double peak = 0.0;
        for (double v : noise)
            peak = std::max (peak, std::abs (v));
        EXPECT_GT (peak, 0.0) << c.name;
        EXPECT_LE (peak, parameters.amplitude + 1e-12) << c.name;
    }
}

TEST_P (NoiseBrush, ClampsItsValues)
{
    const auto& c = GetParam();
    auto brush = makeNoiseBrush (c.kind, 3);
    // An extreme rate and amplitude on a table at 0.999 would overshoot without clamping; every
    // value must stay within -1 to 1.
    parameters.intensityRate = 1.0;
    parameters.amplitude = 5.0;
    std::vector<double> nearTop (tableSize, 0.999);
    brush->beginStroke();

    for (const auto& s : brush->computeSamples (3000, 0.0, readerFor (nearTop), parameters, tableSize, std::nullopt))
    {
        EXPECT_LE (s.value, 1.0);
        EXPECT_GE (s.value, -1.0);
    }
}

// Names each instance after its brush so failures read as spray, smudge or texture.
INSTANTIATE_TEST_SUITE_P (Brushes, NoiseBrush,
                          ::testing::Values (NoiseCase{"spray", NoiseKind::spray, 0.25},
                                             NoiseCase{"smudge", NoiseKind::smudge, 1.0},
                                             NoiseCase{"texture", NoiseKind::texture, 1.0}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (SprayBrush, StartsAtAQuarterOfTheRateAndNeverExceeds0_025)
{
    SprayBrushStrategy spray (5);
    spray.beginStroke();
    // With no sample yet, spray falls back to a rate of 0.005: it starts at 0.005 * 0.25 =
    // 0.00125, and one point doubles it to 0.0025.
    EXPECT_NEAR (spray.advanceStroke(), 0.005 * 0.25 * 2, 1e-15); // before any sample: the fallback rate

    BrushParameters parameters;
    parameters.intensityRate = 0.045;
    const std::vector<double> table (1001, 0.0);
    spray.beginStroke();
    spray.computeSamples (100, 0.0, readerFor (table), parameters, 1001, std::nullopt);

    // Steps of 0.045 * 0.25 = 0.01125 give 0.0225 and then the 0.025 cap.
    double previous = 0.045 * 0.25;
    for (int i = 0; i < 12; ++i)
    {
        const double now = spray.advanceStroke();
        EXPECT_GE (now, previous);
        EXPECT_LE (now, 0.025);
        previous = now;
    }
    EXPECT_DOUBLE_EQ (previous, 0.025);
}

TEST (SprayBrush, GeneratesAnyRangeWithPhaseZeroAtTheCentre)
{
    SprayBrushStrategy spray (99);
    spray.beginStroke();
    BrushParameters parameters;
    parameters.radius = 100;
    const int n = 2048;

    // The right half is generated on its own, starting at the centre index 1024, and must match
    // the whole-table noise; every 97th point is compared.
    const auto whole = spray.generateNoise (0, n - 1, parameters, n);
    const auto right = spray.generateNoise (n / 2, n - 1, parameters, n);
    ASSERT_EQ (right.size(), (size_t)n / 2);
    EXPECT_EQ (right.front(), 0.0);
    EXPECT_EQ (whole[n / 2], 0.0);

    // Starting at the centre or at the table start describes the same chirp right of the centre.
    for (int k = 0; k < n / 2; k += 97)
        EXPECT_NEAR (right[(size_t)k], whole[(size_t)(n / 2 + k)], 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Noise helpers

TEST (RecentreNoise, WithoutZeroOrSignChangeOnlyZeroesTheCentre)
{
    std::vector<double> noise{1, 2, 3, 4, 5};
    // No zero value and no sign change: only the centre, index 2 of 5, is set to 0.
    recentreNoise (noise, 5);
    EXPECT_EQ (noise, (std::vector<double>{1, 2, 0, 4, 5}));
}

TEST (RecentreNoise, RotatesTheCrossingNearestTheCentreOntoIt)
{
    std::vector<double> noise{1, -1, -2, -3, -4, -5}; // only crossing: between 0 and 1
    // The element just before the sign change, index 0, is rotated onto centre 3 and set to 0; the
    // rest keep their cyclic order.
    recentreNoise (noise, 6);
    EXPECT_EQ (noise, (std::vector<double>{-3, -4, -5, 0, -1, -2}));
}

TEST (RecentreNoise, LowerIndexWinsATie)
{
    // Centre 3; crossings at 2 (2 -> -2) and 4 (-3 -> 3): both 1 away, index 2 wins.
    std::vector<double> noise{1, 2, 2, -2, -3, 3, 4};
    // Index 2 moves up by one onto the centre and becomes 0, with the last element wrapping to the
    // front.
    recentreNoise (noise, 7);
    EXPECT_EQ (noise, (std::vector<double>{4, 1, 2, 0, -2, -3, 3}));
}

TEST (RecentreNoise, LeavesAPartialListAlone)
{
    std::vector<double> noise{1, -1, 2};
    // Three values against a table size of 8 are returned untouched, centre included.
    recentreNoise (noise, 8);
    EXPECT_EQ (noise, (std::vector<double>{1, -1, 2}));
}

TEST (FractalNoise, IsBoundedDeterministicAndZeroOnTheLattice)
{
    for (std::uint32_t seed : {0u, 1u, 0xdeadbeefu})
    {
        for (int i = -500; i <= 500; ++i)
        {
            // Steps of 0.137 cover about -68.5 to 68.5, including negative inputs; each value must
            // stay within 1 and repeat for the same input.
            const double x = i * 0.137;
            const double v = fractalNoise (x, seed, 4, 0.5);
            EXPECT_LE (std::abs (v), 1.0);
            EXPECT_EQ (v, fractalNoise (x, seed, 4, 0.5));
        }
        // An integer input such as 3.0 lies on the lattice and gives exactly 0 for every seed.
        EXPECT_EQ (fractalNoise (3.0, seed, 4, 0.5), 0.0);
    }
    // Changing only the seed changes the value at a point off the lattice.
    EXPECT_NE (fractalNoise (0.3, 1, 4, 0.5), fractalNoise (0.3, 2, 4, 0.5));
}
} // namespace
