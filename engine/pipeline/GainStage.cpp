#include "engine/pipeline/GainStage.h"

namespace dsp_core::audio_pipeline
{
void GainStage::prepare (double sampleRate, int)
{
    // The ramp is floor (rate * 10 ms) frames; the gain jumps to its target.
    if (sampleRate > 0.0)
        gain.reset (sampleRate, rampSeconds);

    prepared = true;
}

void GainStage::process (juce::AudioBuffer<double>& buffer)
{
    if (!prepared)
        return;

    const auto numChannels = buffer.getNumChannels();
    const auto numFrames = buffer.getNumSamples();
    auto* const* channels = buffer.getArrayOfWritePointers();

    if (!gain.isSmoothing())
    {
        const auto g = gain.getNextValue();
        for (int c = 0; c < numChannels; ++c)
            for (int f = 0; f < numFrames; ++f)
                channels[c][f] *= g;
        return;
    }

    for (int f = 0; f < numFrames; ++f)
    {
        const auto g = gain.getNextValue();
        for (int c = 0; c < numChannels; ++c)
            channels[c][f] *= g;
    }
}

void GainStage::reset()
{
    gain.setCurrentAndTargetValue (gain.getTargetValue());
}

void GainStage::setGainLinear (double newGain) noexcept
{
    gain.setTargetValue (newGain);
}
} // namespace dsp_core::audio_pipeline
