#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dsp_core::audio_pipeline
{
// The loudest sample a stage passes on: 10^8, +160 dB over full scale. Audio at any sane level
// stays far below it through every setting of the chain; a sample beyond it, like NaN or infinity,
// means that something overflowed (a table of 1e300, say). The stage that made such a sample puts
// silence in its place and, when it has state, resets itself, so the chain plays cleanly again as
// soon as the cause is gone instead of ringing out from a filter state of 1e300 for seconds. It is
// also far inside the range of float, so a single-precision copy of the output stays finite.
inline constexpr double maxSampleMagnitude = 1.0e8;

// False for NaN, infinity and magnitudes beyond maxSampleMagnitude.
inline bool isSafeSample (double x) noexcept
{
    return std::abs (x) <= maxSampleMagnitude;
}

// What a stage may assume about the samples it is given. A stage that follows one which hands on only
// safe samples is told so by whoever builds the chain, and checks only what it makes itself.
enum class IncomingSamples
{
    unchecked,  // anything may arrive, NaN included
    alreadySafe // every sample is safe
};

// Two samples in one 128-bit register (GCC and Clang vector extensions). The stages' block loops
// work on pairs where they also check their results: the check is then an and, a compare and an and
// per pair, which costs next to nothing beside the loop's own loads and stores.
using SamplePair = double __attribute__ ((vector_size (16)));
using SamplePairMask = int64_t __attribute__ ((vector_size (16)));

inline SamplePair loadPair (const double* samples) noexcept
{
    SamplePair pair;
    std::memcpy (&pair, samples, sizeof (pair));
    return pair;
}

inline void storePair (double* samples, SamplePair pair) noexcept
{
    std::memcpy (samples, &pair, sizeof (pair));
}

inline SamplePair broadcast (double x) noexcept
{
    return SamplePair{x, x};
}

// Notes, sample by sample or pair by pair, whether every value a loop makes has a magnitude of at
// most `limit` (NaN has none). Without a branch and without a loop-carried dependency longer than
// one and, so a loop keeps its speed.
class MagnitudeCheck
{
public:
    explicit MagnitudeCheck (double magnitudeLimit) noexcept : limit (broadcast (magnitudeLimit)) {}

    void note (SamplePair pair) noexcept
    {
        constexpr SamplePairMask magnitudeBits{INT64_MAX, INT64_MAX};
        // NaN fails the comparison and clears its lane.
        withinPairs &= ((SamplePair)((SamplePairMask)pair & magnitudeBits) <= limit);
    }

    void note (double x) noexcept { withinSingles &= std::abs (x) <= limit[0] ? 1 : 0; }

    bool allWithin() const noexcept { return (withinPairs[0] & withinPairs[1]) != 0 && withinSingles != 0; }

private:
    SamplePair limit;
    SamplePairMask withinPairs{-1, -1};
    int withinSingles = 1;
};

// The same for the safe range.
class SafeRangeCheck
{
public:
    void note (SamplePair pair) noexcept { check.note (pair); }
    void note (double x) noexcept { check.note (x); }
    bool allSafe() const noexcept { return check.allWithin(); }

private:
    MagnitudeCheck check{maxSampleMagnitude};
};

// Audio thread helpers; neither allocates.
// True when every one of the first numFrames samples is safe.
bool areAllSamplesSafe (const double* samples, int numFrames) noexcept;
// True when every one of the first numFrames samples has a magnitude of at most `limit`.
bool areAllSamplesWithin (const double* samples, int numFrames, double limit) noexcept;
// Replaces every unsafe sample by 0; true when it replaced any.
bool silenceUnsafeSamples (double* samples, int numFrames) noexcept;
// The same over every channel of the block.
bool silenceUnsafeSamples (juce::AudioBuffer<double>& buffer) noexcept;
} // namespace dsp_core::audio_pipeline
