/*
 * Holds the shared machinery of the noise brushes. beginStroke draws a new seed and sign, the
 * first computeSamples of a stroke asks the subclass's generateNoise for a table-wide list, and
 * later calls only index that list while advanceStroke raises the intensity. The free helpers
 * supply seeds, hashing, fractal noise and recentring for the subclasses.
 */
#include "core/editing/brushes/NoiseBrushStrategy.h"

#include "core/editing/brushes/BrushWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace transfer_function_editor::Services
{
// randomEngine is declared before strokeSeed, so it is already seeded when the first stroke seed
// is drawn from it.
NoiseBrushStrategy::NoiseBrushStrategy (double intensityScale, std::uint32_t seed)
    : randomEngine (seed), strokeSeed (static_cast<std::uint32_t> (randomEngine())), scale (intensityScale)
{
}

NoiseBrushStrategy::~NoiseBrushStrategy() = default;

void NoiseBrushStrategy::beginStroke()
{
    // rate keeps the last positive intensityRate seen by computeSamples; before there is one, it
    // falls back to 0.005.
    if (rate == 0.0)
        rate = 0.005;

    intensity = rate * scale;
    strokeSeed = static_cast<std::uint32_t> (randomEngine());
    // Uses the draw's top bit as a coin flip: set gives sign 1, clear gives -1.
    strokeSign = static_cast<std::int32_t> (static_cast<std::uint32_t> (randomEngine())) < 0 ? 1 : -1;
    // Emptying the list makes the next computeSamples regenerate noise from the new seed.
    noise.clear();
    noiseTableSize = 0;
}

double NoiseBrushStrategy::advanceStroke()
{
    // Grows by one starting step per point and stops at 0.1 × scale; e.g. Spray (scale 0.25) with
    // rate 0.015 starts at 0.00375 and hits the 0.025 cap on the sixth advance.
    intensity = std::min (intensity + scale * rate, 0.1 * scale);
    return intensity;
}

std::vector<BrushSample> NoiseBrushStrategy::computeSamples (int centreIndex, double, const ValueReader& currentValue,
                                                             const BrushParameters& parameters, int tableSize,
                                                             std::optional<int> limitIndex)
{
    std::vector<BrushSample> samples;

    if (tableSize <= 0)
        return samples;

    if (parameters.intensityRate > 0.0)
    {
        rate = parameters.intensityRate;

        // beginStroke used the previous rate, so the first call of a stroke restarts the intensity
        // from the current one.
        if (noise.empty())
            intensity = rate * scale;
    }

    // Generated once per stroke for the whole table, then only indexed.
    if (noise.empty() || noiseTableSize != tableSize)
    {
        noise = generateNoise (0, tableSize - 1, parameters, tableSize);
        noiseTableSize = tableSize;
    }

    const auto window = computeBrushWindow (centreIndex, parameters.radius, tableSize, limitIndex);

    if (window.right < window.left)
        return samples;

    samples.reserve (static_cast<size_t> (window.right - window.left + 1));

    for (int i = window.left; i <= window.right; ++i)
    {
        const double weight = gaussianBrushWeight (std::abs (i - centreIndex), parameters.radius, parameters.sigma);

        if (weight < minimumBrushWeight)
            continue;

        const double noiseValue = static_cast<size_t> (i) < noise.size() ? noise[static_cast<size_t> (i)] : 0.0;
        // The target value is ignored; each written index moves by weight × intensity × noise,
        // clamped to [-1, 1].
        const double value = std::clamp (currentValue (i) + weight * intensity * noiseValue, -1.0, 1.0);
        samples.push_back ({i, value, weight});
    }

    return samples;
}

std::uint32_t drawNoiseBrushSeed()
{
    std::random_device device;
    return static_cast<std::uint32_t> (device());
}

std::uint32_t hashFmix32 (std::uint32_t value) noexcept
{
    value ^= value >> 16;
    value *= 0x85ebca6bu;
    value ^= value >> 13;
    value *= 0xc2b2ae35u;
    value ^= value >> 16;
    return value;
}

double fractalNoise (double x, std::uint32_t seed, int octaves, double persistence) noexcept
{
    // Maps a 32-bit hash linearly onto [-1, 1].
    auto gradient = [] (std::uint32_t hash) { return (static_cast<double> (hash) / 4294967295.0) * 2.0 - 1.0; };

    double total = 0.0;
    double amplitudeSum = 0.0;
    double amplitude = 1.0;
    double frequency = 1.0;

    for (int octave = 0; octave < octaves; ++octave)
    {
        const double p = frequency * x;
        const int cell = static_cast<int> (std::floor (p));
        // At an integer position t is 0, the left ramp and the fade are both 0, so every octave,
        // and the result, is 0 at integer x.
        const double t = p - cell;
        const auto a = hashFmix32 (seed ^ static_cast<std::uint32_t> (cell));
        const auto b = hashFmix32 (seed ^ static_cast<std::uint32_t> (cell + 1));
        const double left = gradient (a) * t;
        const double right = gradient (b) * (t - 1.0);
        // Quintic fade 6t⁵ − 15t⁴ + 10t³ eases the blend between the two cells' ramps.
        const double fade = t * t * t * (t * (6.0 * t - 15.0) + 10.0);

        total += (left + fade * (right - left)) * amplitude;
        amplitudeSum += amplitude;
        amplitude *= persistence;
        frequency *= 2.0;
        ++seed;
    }

    // 4 octaves at persistence 0.5 divide by 1 + 0.5 + 0.25 + 0.125 = 1.875; zero octaves give 0.
    return amplitudeSum != 0.0 ? total / amplitudeSum : 0.0;
}

void recentreNoise (std::vector<double>& noise, int tableSize)
{
    if (tableSize <= 0 || noise.size() != static_cast<size_t> (tableSize))
        return;

    const int n = tableSize;
    const int centre = n / 2;
    int bestDistance = n;
    int bestIndex = -1;

    for (int i = 0; i + 1 < n; ++i)
    {
        const double here = noise[static_cast<size_t> (i)];
        const double next = noise[static_cast<size_t> (i + 1)];
        // A crossing at i means a zero at i or i + 1, or a sign change between them; on equal
        // distance the lower i is kept.
        const bool crosses = here == 0.0 || next == 0.0 || here * next < 0.0;

        if (crosses && std::abs (i - centre) < bestDistance)
        {
            bestDistance = std::abs (i - centre);
            bestIndex = i;
        }
    }

    if (bestIndex >= 0)
    {
        // The rotation reads from a copy, since writing in place would overwrite sources not yet
        // read.
        const auto old = noise;

        for (int k = 0; k < n; ++k)
        {
            // Element bestIndex moves to the centre; e.g. n = 8, centre 4, bestIndex 6 give
            // noise[4] = old[6] and noise[0] = old[2]. The second modulo keeps the source
            // non-negative.
            const int source = ((k + bestIndex - centre) % n + n) % n;
            noise[static_cast<size_t> (k)] = old[static_cast<size_t> (source)];
        }
    }

    // The centre is zeroed even when no crossing was found.
    noise[static_cast<size_t> (centre)] = 0.0;
}
} // namespace transfer_function_editor::Services
