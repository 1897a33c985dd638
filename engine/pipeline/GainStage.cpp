#include "engine/pipeline/GainStage.h"

#include "engine/pipeline/SampleGuard.h"

#include <cmath>

namespace dsp_core::audio_pipeline
{
void GainStage::prepare (double sampleRate, int)
{
    // The ramp is floor (rate * 10 ms) frames; the gain jumps to its target.
    if (sampleRate > 0.0)
        gain.reset (sampleRate, rampSeconds);
    else
        gain.setCurrentAndTargetValue (gain.getTargetValue());

    prepared = true;
}

void GainStage::process (juce::AudioBuffer<double>& buffer)
{
    if (!prepared)
    {
        silenceUnsafeSamples (buffer);
        return;
    }

    const auto numChannels = buffer.getNumChannels();
    const auto numFrames = buffer.getNumSamples();
    auto* const* channels = buffer.getArrayOfWritePointers();

    // Per frame only while the ramp runs; from the frame where it has ended the gain is the target,
    // and the rest of the block is a plain scaling the compiler vectorises. Both loops note whether
    // a product left the safe range (a double flag keeps them vectorisable).
    double unsafe = 0.0;
    int frame = 0;
    for (; frame < numFrames && gain.isSmoothing(); ++frame)
    {
        const auto g = gain.getNextValue();
        for (int c = 0; c < numChannels; ++c)
        {
            const auto y = channels[c][frame] * g;
            channels[c][frame] = y;
            unsafe = std::abs (y) <= maxSampleMagnitude ? unsafe : 1.0;
        }
    }

    if (frame < numFrames)
    {
        const auto g = gain.getNextValue();
        for (int c = 0; c < numChannels; ++c)
        {
            auto* samples = channels[c];
            for (int f = frame; f < numFrames; ++f)
            {
                const auto y = samples[f] * g;
                samples[f] = y;
                unsafe = std::abs (y) <= maxSampleMagnitude ? unsafe : 1.0;
            }
        }
    }

    if (unsafe != 0.0)
        silenceUnsafeSamples (buffer);
}

void GainStage::reset()
{
    gain.setCurrentAndTargetValue (gain.getTargetValue());
}

void GainStage::setGainLinear (double newGain) noexcept
{
    // A gain that is not a finite number would make every sample NaN or infinite: it silences.
    gain.setTargetValue (std::isfinite (newGain) ? newGain : 0.0);
}
} // namespace dsp_core::audio_pipeline
