#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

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

// Audio thread helpers; neither allocates.
// True when every one of the first numFrames samples is safe. Vectorised.
bool areAllSamplesSafe (const double* samples, int numFrames) noexcept;
// Replaces every unsafe sample by 0; true when it replaced any.
bool silenceUnsafeSamples (double* samples, int numFrames) noexcept;
// The same over every channel of the block.
bool silenceUnsafeSamples (juce::AudioBuffer<double>& buffer) noexcept;
} // namespace dsp_core::audio_pipeline
