#pragma once

#include "core/editing/brushes/IBrushStrategy.h"

#include <cstdint>
#include <random>

namespace transfer_function_editor::Services
{
// Base of the brushes that add noise to the table (Spray, Smudge, Texture). Each stroke draws a
// fresh seed and sign from the brush's own engine, generates noise for the whole table once and
// adds it under a Gaussian window with an intensity that grows as the stroke goes on.
class NoiseBrushStrategy : public IBrushStrategy
{
public:
    ~NoiseBrushStrategy() override;

    std::vector<BrushSample> computeSamples (int centreIndex, double targetValue, const ValueReader& currentValue,
                                             const BrushParameters& parameters, int tableSize,
                                             std::optional<int> limitIndex) override;

    bool usesStrokeInterpolation() const override { return false; }
    void beginStroke() override;
    double advanceStroke() override;
    bool isContinuous() const override { return false; }
    void onContinuousTick (double) override {}
    void clearSamples() override {}

    // One noise value per index of [firstIndex, lastIndex], with this stroke's seed and sign.
    virtual std::vector<double> generateNoise (int firstIndex, int lastIndex, const BrushParameters& parameters,
                                               int tableSize) = 0;

protected:
    // `intensityScale` scales the stroke's intensity; `seed` seeds the engine once.
    NoiseBrushStrategy (double intensityScale, std::uint32_t seed);

    std::mt19937 randomEngine;
    std::uint32_t strokeSeed = 0;
    int strokeSign = 1;
    double intensity = 0.0;
    double rate = 0.0;
    double scale = 1.0;
    std::vector<double> noise;
    int noiseTableSize = 0;
};

// A value from the platform's non-deterministic random device, for brushes made without a seed.
std::uint32_t drawNoiseBrushSeed();

// MurmurHash3's 32-bit finaliser.
std::uint32_t hashFmix32 (std::uint32_t value) noexcept;

// Fractal gradient noise at position x, roughly in [-1, 1]; each octave doubles the frequency,
// scales the amplitude by persistence and uses the next seed.
double fractalNoise (double x, std::uint32_t seed, int octaves, double persistence) noexcept;

// Rotates a table-wide noise list so that the zero crossing nearest the centre index lands on the
// centre, then zeroes the centre. Lists of any other length than tableSize are left alone.
void recentreNoise (std::vector<double>& noise, int tableSize);
} // namespace transfer_function_editor::Services
