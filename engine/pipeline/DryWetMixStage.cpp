#include "engine/pipeline/DryWetMixStage.h"

#include "engine/pipeline/SampleGuard.h"

#include <algorithm>
#include <cmath>

namespace dsp_core::audio_pipeline
{
DryWetMixStage::DryWetMixStage (std::unique_ptr<AudioProcessingStage> innerStage) : inner (std::move (innerStage)) {}

void DryWetMixStage::prepare (double sampleRate, int maxBlockSize)
{
    // Keeping the storage when it is large enough lets the oversampler re-prepare this stage for a
    // lower factor on the audio thread without allocating.
    if (dryBuffer.getNumChannels() != maxChannels || dryBuffer.getNumSamples() != maxBlockSize)
        dryBuffer.setSize (maxChannels, std::max (0, maxBlockSize), false, true, true);

    inner->prepare (sampleRate, maxBlockSize);

    // Restart at the current target: a mix of 0 % stays dry through a prepare or a factor change.
    if (sampleRate > 0.0)
        mix.reset (sampleRate, rampSeconds);
    else
        mix.reset (0);
}

void DryWetMixStage::process (juce::AudioBuffer<double>& buffer)
{
    const auto capacity = dryBuffer.getNumSamples();
    const auto numFrames = buffer.getNumSamples();

    if (capacity <= 0) // not prepared: nothing to mix with
    {
        inner->process (buffer);
        silenceUnsafeSamples (buffer);
        return;
    }

    if (numFrames <= capacity)
    {
        processSlice (buffer);
        return;
    }

    for (int start = 0; start < numFrames; start += capacity)
    {
        juce::AudioBuffer<double> slice (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                         std::min (capacity, numFrames - start));
        processSlice (slice);
    }
}

void DryWetMixStage::processSlice (juce::AudioBuffer<double>& buffer)
{
    const auto numFrames = buffer.getNumSamples();
    const auto numChannels = std::min (buffer.getNumChannels(), maxChannels);

    for (int c = 0; c < numChannels; ++c)
        dryBuffer.copyFrom (c, 0, buffer, c, 0, numFrames);

    inner->process (buffer);

    auto* const* wet = buffer.getArrayOfWritePointers();
    const auto* const* dry = dryBuffer.getArrayOfReadPointers();

    // Per frame only while the mix ramps; after that one value serves the rest of the block, two
    // samples at a time. Both note whether a result left the safe range.
    SafeRangeCheck check;
    int frame = 0;
    for (; frame < numFrames && mix.isSmoothing(); ++frame)
    {
        const auto m = mix.getNextValue();
        for (int c = 0; c < numChannels; ++c)
        {
            const auto y = (1.0 - m) * dry[c][frame] + m * wet[c][frame];
            wet[c][frame] = y;
            check.note (y);
        }
    }

    if (frame < numFrames)
    {
        const auto m = mix.getNextValue();
        const auto dryShare = 1.0 - m;
        const auto dryShares = broadcast (dryShare), wetShares = broadcast (m);
        for (int c = 0; c < numChannels; ++c)
        {
            auto* out = wet[c];
            const auto* in = dry[c];
            int f = frame;
            for (; f + 2 <= numFrames; f += 2)
            {
                const auto y = dryShares * loadPair (in + f) + wetShares * loadPair (out + f);
                storePair (out + f, y);
                check.note (y);
            }
            for (; f < numFrames; ++f)
            {
                const auto y = dryShare * in[f] + m * out[f];
                out[f] = y;
                check.note (y);
            }
        }
    }

    // Channels beyond the dry buffer's hold the inner stage's output as it is.
    if (!check.allSafe() || buffer.getNumChannels() > numChannels)
        silenceUnsafeSamples (buffer);
}

void DryWetMixStage::reset()
{
    inner->reset();
    dryBuffer.clear();
    mix.setCurrentAndTargetValue (mix.getTargetValue());
}

juce::String DryWetMixStage::getName() const
{
    return "DryWetMix(" + inner->getName() + ")";
}

void DryWetMixStage::setMix (double newMix) noexcept
{
    mix.setTargetValue (std::isnan (newMix) ? 1.0 : std::clamp (newMix, 0.0, 1.0));
}
} // namespace dsp_core::audio_pipeline
