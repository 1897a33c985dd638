/*
 * Turns the user's brush choices into working state. applySizePreset copies the Small, Medium or
 * Large preset of the current brush type into the shared parameters, and createStrategy builds a
 * fresh strategy object for that type, with a new seed for the noise brushes. Neither call touches
 * what the other sets, so changing brushType alone updates nothing until they are called. Every
 * preset table is indexed by SizeIndex, and both switches branch on BrushType.
 */
#include "core/editing/brushes/BrushSettings.h"

#include "core/editing/brushes/NoiseBrushStrategy.h"
#include "core/editing/brushes/RollerBrushStrategy.h"
#include "core/editing/brushes/SmudgeBrushStrategy.h"
#include "core/editing/brushes/SprayBrushStrategy.h"
#include "core/editing/brushes/StandardBrushStrategy.h"
#include "core/editing/brushes/TextureBrushStrategy.h"

#include <array>

namespace transfer_function_editor::Services
{
namespace
{
// Values a noise brush takes from one size preset; each field lands in the BrushParameters field
// of the same name.
struct NoisePreset
{
    int radius;
    double frequency;
    double intensityRate;
    double amplitude;
    double noiseScale;
};

// Small, Medium, Large.
constexpr std::array<int, 3> standardRadii{24, 32, 64};
// Roller presets pair a radius with a strength, so a Small roller (index 0) gets radius 100 and
// strength 0.25.
constexpr std::array<int, 3> rollerRadii{100, 200, 400};
constexpr std::array<double, 3> rollerStrengths{0.25, 0.5, 1.0};

// Rows are indexed by SizeIndex; e.g. a Large spray (index 2) gets radius 400, frequency 5,
// intensityRate 0.045, amplitude 0.18 and noiseScale 1.
constexpr std::array<NoisePreset, 3> sprayPresets{
    {{100, 15.0, 0.015, 0.12, 0.5}, {200, 10.0, 0.03, 0.15, 0.7}, {400, 5.0, 0.045, 0.18, 1.0}}};
constexpr std::array<NoisePreset, 3> smudgePresets{
    {{100, 15.0, 0.03, 0.1, 0.5}, {200, 10.0, 0.05, 0.13, 0.7}, {400, 5.0, 0.07, 0.15, 1.0}}};
constexpr std::array<NoisePreset, 3> texturePresets{
    {{100, 15.0, 0.03, 0.2, 0.5}, {200, 10.0, 0.05, 0.26, 0.7}, {400, 5.0, 0.07, 0.3, 1.0}}};

void applyNoisePreset (BrushParameters& parameters, const NoisePreset& preset)
{
    parameters.radius = preset.radius;
    parameters.frequency = preset.frequency;
    parameters.intensityRate = preset.intensityRate;
    parameters.amplitude = preset.amplitude;
    parameters.noiseScale = preset.noiseScale;
}

// Spray and Texture draw fractal noise, so their presets also reset octaves and persistence;
// Smudge leaves both as they were.
void applyFractalOctaves (BrushParameters& parameters)
{
    parameters.octaves = 4;
    parameters.persistence = 0.5;
}
} // namespace

// Starts as a Standard brush, which matches the default brushType.
BrushSettings::BrushSettings() : strategy (std::make_unique<StandardBrushStrategy>()) {}

BrushSettings::~BrushSettings() = default;

void BrushSettings::applySizePreset (int newSizeIndex)
{
    // The index is stored before the range check, so an out-of-range value is still recorded while
    // the parameters keep their current values.
    sizeIndex = newSizeIndex;

    if (newSizeIndex < smallSize || newSizeIndex > largeSize)
        return;

    // The check above leaves only 0..2 here, the valid range of every preset array.
    const auto size = static_cast<size_t> (newSizeIndex);

    switch (brushType)
    {
    case standardBrush:
        parameters.radius = standardRadii[size];
        break;
    case rollerBrush:
        parameters.radius = rollerRadii[size];
        parameters.strength = rollerStrengths[size];
        break;
    case sprayBrush:
        applyNoisePreset (parameters, sprayPresets[size]);
        applyFractalOctaves (parameters);
        break;
    case smudgeBrush:
        applyNoisePreset (parameters, smudgePresets[size]);
        break;
    case textureBrush:
        applyNoisePreset (parameters, texturePresets[size]);
        applyFractalOctaves (parameters);
        break;
    default:
        break;
    }
}

void BrushSettings::createStrategy()
{
    // Called only for noise brushes; a set noiseSeedSource makes the seeds, and so the strokes,
    // reproducible; otherwise each brush draws from the random device.
    auto nextSeed = [this] { return noiseSeedSource ? noiseSeedSource() : drawNoiseBrushSeed(); };

    std::unique_ptr<IBrushStrategy> replacement;

    switch (brushType)
    {
    case standardBrush:
        replacement = std::make_unique<StandardBrushStrategy>();
        break;
    case rollerBrush:
        replacement = std::make_unique<RollerBrushStrategy>();
        break;
    case sprayBrush:
        replacement = std::make_unique<SprayBrushStrategy> (nextSeed());
        break;
    case smudgeBrush:
        replacement = std::make_unique<SmudgeBrushStrategy> (nextSeed());
        break;
    case textureBrush:
        replacement = std::make_unique<TextureBrushStrategy> (nextSeed());
        break;
    default:
        return;
    }

    // The old brush is destroyed only after the new one is in place.
    std::swap (strategy, replacement);
}
} // namespace transfer_function_editor::Services
