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

    // Per frame only while the ramp runs; from the frame where it has ended the gain is the target,
    // and the rest of the block is a plain scaling the compiler vectorises.
    int frame = 0;
    for (; frame < numFrames && gain.isSmoothing(); ++frame)
    {
        const auto g = gain.getNextValue();
        for (int c = 0; c < numChannels; ++c)
            channels[c][frame] *= g;
    }

    if (frame == numFrames)
        return;

    const auto g = gain.getNextValue();
    for (int c = 0; c < numChannels; ++c)
    {
        auto* samples = channels[c];
        for (int f = frame; f < numFrames; ++f)
            samples[f] *= g;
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
