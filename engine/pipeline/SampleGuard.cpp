/*
 * Scans blocks against a magnitude limit with the pair-wise MagnitudeCheck, and repairs them with
 * a plain loop only when that scan fails.
 */
#include "engine/pipeline/SampleGuard.h"

namespace dsp_core::audio_pipeline
{
bool areAllSamplesWithin (const double* samples, int numFrames, double limit) noexcept
{
    MagnitudeCheck check (limit);
    int f = 0;
    // Pairs while two frames remain, then singles; 5 frames make two pairs and one single.
    for (; f + 2 <= numFrames; f += 2)
        check.note (loadPair (samples + f));
    for (; f < numFrames; ++f)
        check.note (samples[f]);
    return check.allWithin();
}

bool areAllSamplesSafe (const double* samples, int numFrames) noexcept
{
    return areAllSamplesWithin (samples, numFrames, maxSampleMagnitude);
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
    // The call comes before the ||, so every channel is still scanned after a repair.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        replaced = silenceUnsafeSamples (buffer.getWritePointer (c), buffer.getNumSamples()) || replaced;
    return replaced;
}
} // namespace dsp_core::audio_pipeline
