/*
 * Checks how BrushSettings picks and tunes a brush: its defaults, how createStrategy maps
 * brushType to a strategy, how applySizePreset fills parameters, and how noise brushes draw seeds
 * from noiseSeedSource. The parameterised suite runs each of five brush types at three sizes
 * through the same sequence. It sets a fixed seed source, calls createStrategy, then
 * applySizePreset, then beginStroke and computeSamples on a flat table, and then advanceStroke. It
 * then rebuilds the brush from the same seed to show the stroke repeats exactly.
 */
#include "core/editing/brushes/BrushSettings.h"
#include "core/editing/brushes/BrushWindow.h"
#include "core/editing/brushes/RollerBrushStrategy.h"
#include "core/editing/brushes/SmudgeBrushStrategy.h"
#include "core/editing/brushes/SprayBrushStrategy.h"
#include "core/editing/brushes/StandardBrushStrategy.h"
#include "core/editing/brushes/TextureBrushStrategy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace transfer_function_editor::Services;

TEST (BrushSettings, StartsWithAMediumStandardBrushAndDefaultParameters)
{
    BrushSettings settings;
    EXPECT_EQ (settings.brushType, 0);
    EXPECT_EQ (settings.sizeIndex, 1);
    EXPECT_NE (dynamic_cast<StandardBrushStrategy*> (settings.strategy.get()), nullptr);
    EXPECT_EQ (settings.parameters, BrushParameters{});

    const BrushParameters defaults;
    EXPECT_EQ (defaults.shape, 0);
    EXPECT_EQ (defaults.radius, 80);
    EXPECT_EQ (defaults.sigma, 0.4);
    EXPECT_EQ (defaults.strength, 0.5);
    EXPECT_EQ (defaults.frequency, 40.0);
    EXPECT_EQ (defaults.intensityRate, 0.05);
    EXPECT_EQ (defaults.amplitude, 0.2);
    EXPECT_EQ (defaults.noiseScale, 0.5);
    EXPECT_EQ (defaults.octaves, 4);
    EXPECT_EQ (defaults.persistence, 0.5);
}

TEST (BrushSettings, CreateStrategyMakesTheChosenBrush)
{
    BrushSettings settings;
    // A fixed seed lets the noise brushes built here be constructed without any other source; only
    // their types are checked.
    settings.noiseSeedSource = [] { return 1u; };

    const auto check = [&] (int type, auto* expected)
    {
        using Expected = std::remove_pointer_t<decltype (expected)>;
        settings.brushType = type;
        settings.createStrategy();
        EXPECT_NE (dynamic_cast<Expected*> (settings.strategy.get()), nullptr) << "type " << type;
    };

    check (1, (RollerBrushStrategy*)nullptr);
    check (2, (SprayBrushStrategy*)nullptr);
    check (3, (SmudgeBrushStrategy*)nullptr);
    check (4, (TextureBrushStrategy*)nullptr);
    // Type 0 runs last so a standard brush is in place when the unknown types are tried below.
    check (0, (StandardBrushStrategy*)nullptr);

    const auto* before = settings.strategy.get();
    // -1 and 5 sit just outside the known types 0 to 4; createStrategy keeps the very same
    // strategy object rather than replacing or clearing it.
    for (int unknown : {-1, 5})
    {
        settings.brushType = unknown;
        settings.createStrategy();
        EXPECT_EQ (settings.strategy.get(), before);
    }
}

TEST (BrushSettings, UnknownSizeIndexIsStoredButChangesNothing)
{
    BrushSettings settings;
    settings.brushType = 1;
    // 7 is no preset for the roller, yet sizeIndex records it while the parameters keep their
    // defaults.
    settings.applySizePreset (7);
    EXPECT_EQ (settings.sizeIndex, 7);
    EXPECT_EQ (settings.parameters, BrushParameters{});

    settings.brushType = 9; // unknown type: size is stored, parameters stay
    settings.applySizePreset (0);
    EXPECT_EQ (settings.sizeIndex, 0);
    EXPECT_EQ (settings.parameters, BrushParameters{});
}

// One row per brush and size: the preset's parameters and how the brush behaves with them.
struct PresetCase
{
    int type;
    int size;
    BrushParameters expected;
    std::vector<double> intensitySteps; // advanceStroke results after the first stroke point
};

// Default parameters with only radius and strength changed, as the standard and roller presets
// use.
BrushParameters with (int radius, double strength = 0.5)
{
    BrushParameters p;
    p.radius = radius;
    p.strength = strength;
    return p;
}

// Noise-brush preset values; shape, sigma, octaves and persistence keep their defaults.
BrushParameters noise (int radius, double frequency, double rate, double amplitude, double scale)
{
    BrushParameters p;
    p.radius = radius;
    p.frequency = frequency;
    p.intensityRate = rate;
    p.amplitude = amplitude;
    p.noiseScale = scale;
    return p;
}

// Rebuilds the expected advanceStroke results: intensity starts at rate times scale, grows by that
// much per point and caps at 0.1 times scale. For rate 0.03 and scale 1.0 this gives 0.06, 0.09,
// 0.1, 0.1, 0.1. Here scale is the brush's intensity scale (0.25 for spray, 1.0 otherwise), not
// noiseScale.
std::vector<double> noiseSteps (double rate, double scale)
{
    std::vector<double> steps;
    double intensity = rate * scale;
    for (int i = 0; i < 5; ++i)
        steps.push_back (intensity = std::min (intensity + scale * rate, 0.1 * scale));
    return steps;
}

class BrushPreset : public ::testing::TestWithParam<PresetCase>
{
};

TEST_P (BrushPreset, SetsParametersAndShapesTheBrush)
{
    const auto& c = GetParam();
    // 16384 entries around centre 6000 keep even the radius-400 window (5600 to 6400) inside the
    // table, so no row is clipped.
    constexpr int tableSize = 16384;
    constexpr int centre = 6000;
    // A flat 0.25 table separates the behaviours: standard reaches its target, roller changes
    // nothing, and noise brushes must move something.
    const std::vector<double> table (tableSize, 0.25);
    const auto reader = [&table] (int i) { return table.at ((size_t)i); };

    auto makeSettings = [&]
    {
        auto settings = std::make_unique<BrushSettings>();
        // Every settings object built here draws seed 77, which makes the second build below paint
        // the same noise.
        settings->noiseSeedSource = [] { return 77u; };
        settings->brushType = c.type;
        settings->createStrategy();
        settings->applySizePreset (c.size);
        return settings;
    };

    auto settings = makeSettings();
    EXPECT_EQ (settings->sizeIndex, c.size);
    EXPECT_EQ (settings->parameters, c.expected);

    // Resets per-stroke state such as intensity or roller progress before the first sample.
    settings->strategy->beginStroke();
    const auto samples =
        settings->strategy->computeSamples (centre, 0.75, reader, settings->parameters, tableSize, std::nullopt);

    // Gaussian window, weight 1 at the centre, reaching exactly `radius` indices each way.
    ASSERT_FALSE (samples.empty());
    EXPECT_EQ (samples.front().index, centre - c.expected.radius);
    EXPECT_EQ (samples.back().index, centre + c.expected.radius);
    // For example, radius 24 gives 49 samples from 5976 to 6024.
    EXPECT_EQ (samples.size(), (size_t)(2 * c.expected.radius + 1));
    // The preset tables keep sigma at its default 0.4, which is why 0.4 is passed here.
    for (const auto& s : samples)
        EXPECT_NEAR (s.weight, gaussianBrushWeight (std::abs (s.index - centre), c.expected.radius, 0.4), 1e-15);

    // What the brush does to a flat table at 0.25.
    const auto& atCentre = samples[(size_t)c.expected.radius];
    ASSERT_EQ (atCentre.index, centre);
    // The centre weight is 1, so the standard brush writes the target exactly.
    if (c.type == 0)
    {
        EXPECT_DOUBLE_EQ (atCentre.value, 0.75); // the target
    }
    if (c.type == 1)
    {
        for (const auto& s : samples)
            EXPECT_NEAR (s.value, 0.25, 1e-12); // a flat table is already smooth
    }

    // Per-point intensity.
    for (double expected : c.intensitySteps)
        EXPECT_NEAR (settings->strategy->advanceStroke(), expected, 1e-15);

    // A second brush built from the same seed paints the same stroke.
    auto again = makeSettings();
    // Same seed, fresh strategy: the values must match bit for bit, not just closely.
    again->strategy->beginStroke();
    const auto repeat =
        again->strategy->computeSamples (centre, 0.75, reader, again->parameters, tableSize, std::nullopt);
    ASSERT_EQ (repeat.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ (repeat[i].value, samples[i].value);

    // Types 2 to 4 are the noise brushes; on a flat table at least one sample has to leave 0.25.
    if (c.type >= 2)
    {
        bool changed = false;
        for (const auto& s : samples)
            changed = changed || s.value != 0.25;
        EXPECT_TRUE (changed) << "noise brush " << c.type << " left the table flat";
    }
}

// Sets octaves 4 and persistence 0.5, the same values the first test asserts as defaults.
BrushParameters withOctaves (BrushParameters p)
{
    p.octaves = 4;
    p.persistence = 0.5;
    return p;
}

// Standard presets differ only in radius (24, 32, 64) and report intensity 0. Roller presets scale
// radius and strength together and step 0.65 to 1.0 at every size. Noise presets shrink frequency
// and grow rate and noiseScale with size.
INSTANTIATE_TEST_SUITE_P (
    FiveBrushesThreeSizes, BrushPreset,
    ::testing::Values (PresetCase{0, 0, with (24), {0.0}}, PresetCase{0, 1, with (32), {0.0}},
                       PresetCase{0, 2, with (64), {0.0}}, PresetCase{1, 0, with (100, 0.25), {0.65, 0.8, 0.95, 1.0}},
                       PresetCase{1, 1, with (200, 0.5), {0.65, 0.8, 0.95, 1.0}},
                       PresetCase{1, 2, with (400, 1.0), {0.65, 0.8, 0.95, 1.0}},
                       PresetCase{2, 0, withOctaves (noise (100, 15, 0.015, 0.12, 0.5)), noiseSteps (0.015, 0.25)},
                       PresetCase{2, 1, withOctaves (noise (200, 10, 0.03, 0.15, 0.7)), noiseSteps (0.03, 0.25)},
                       PresetCase{2, 2, withOctaves (noise (400, 5, 0.045, 0.18, 1.0)), noiseSteps (0.045, 0.25)},
                       PresetCase{3, 0, noise (100, 15, 0.03, 0.1, 0.5), noiseSteps (0.03, 1.0)},
                       PresetCase{3, 1, noise (200, 10, 0.05, 0.13, 0.7), noiseSteps (0.05, 1.0)},
                       PresetCase{3, 2, noise (400, 5, 0.07, 0.15, 1.0), noiseSteps (0.07, 1.0)},
                       PresetCase{4, 0, withOctaves (noise (100, 15, 0.03, 0.2, 0.5)), noiseSteps (0.03, 1.0)},
                       PresetCase{4, 1, withOctaves (noise (200, 10, 0.05, 0.26, 0.7)), noiseSteps (0.05, 1.0)},
                       PresetCase{4, 2, withOctaves (noise (400, 5, 0.07, 0.3, 1.0)), noiseSteps (0.07, 1.0)}));

TEST (BrushSettings, NoiseBrushesDrawTheirSeedFromTheSource)
{
    int draws = 0;
    BrushSettings settings;
    // Each call to the source counts one draw, so the total shows which types asked for a seed.
    settings.noiseSeedSource = [&draws] { return (std::uint32_t)++draws; };

    for (int type : {0, 1, 2, 3, 4})
    {
        settings.brushType = type;
        settings.createStrategy();
    }
    EXPECT_EQ (draws, 3); // Spray, Smudge, Texture
}
} // namespace
