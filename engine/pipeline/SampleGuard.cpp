#include "engine/pipeline/SampleGuard.h"

namespace dsp_core::audio_pipeline
{
bool areAllSamplesSafe (const double* samples, int numFrames) noexcept
{
    // A double flag rather than a bool keeps the scan vectorisable; NaN fails the comparison.
    double unsafe = 0.0;
    for (int f = 0; f < numFrames; ++f)
        unsafe = std::abs (samples[f]) <= maxSampleMagnitude ? unsafe : 1.0;
    return unsafe == 0.0;
}

bool silenceUnsafeSamples (double* samples, int numFrames) noexcept
{
    if (areAllSamplesSafe (samples, numFrames))
        return false;

    for (int f = 0; f < numFrames; ++f)
        if (!isSafeSample (samples[f]))
            samples[f] = 0.0;
    return true;
}

bool silenceUnsafeSamples (juce::AudioBuffer<double>& buffer) noexcept
{
    bool replaced = false;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        replaced = silenceUnsafeSamples (buffer.getWritePointer (c), buffer.getNumSamples()) || replaced;
    return replaced;
}
} // namespace dsp_core::audio_pipeline
