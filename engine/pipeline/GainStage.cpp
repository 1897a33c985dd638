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
    // and the rest of the block is a plain scaling, two samples at a time. Both note whether a
    // product left the safe range.
    SafeRangeCheck check;
    bool passesUnsafeInput = false;
    int frame = 0;
    for (; frame < numFrames && gain.isSmoothing(); ++frame)
    {
        const auto g = gain.getNextValue();
        for (int c = 0; c < numChannels; ++c)
        {
            const auto y = channels[c][frame] * g;
            channels[c][frame] = y;
            check.note (y);
        }
    }

    if (frame < numFrames)
    {
        const auto g = gain.getNextValue();
        const auto needsCheck = incoming == IncomingSamples::unchecked;

        if (g == 1.0)
        {
            // x * 1 is x: the samples stay as they are, and only unchecked ones need a look.
            for (int c = 0; c < numChannels && needsCheck && !passesUnsafeInput; ++c)
                passesUnsafeInput = !areAllSamplesSafe (channels[c] + frame, numFrames - frame);
        }
        else if (!needsCheck && std::abs (g) <= 1.0)
        {
            // |x g| <= |x| holds after rounding too: nothing to check. (Not so within the ramp,
            // whose running sum may end a rounding step beyond its target.)
            for (int c = 0; c < numChannels; ++c)
            {
                auto* samples = channels[c];
                for (int f = frame; f < numFrames; ++f)
                    samples[f] *= g;
            }
        }
        else
        {
            const auto gains = broadcast (g);
            for (int c = 0; c < numChannels; ++c)
            {
                auto* samples = channels[c];
                int f = frame;
                for (; f + 2 <= numFrames; f += 2)
                {
                    const auto y = loadPair (samples + f) * gains;
                    storePair (samples + f, y);
                    check.note (y);
                }
                for (; f < numFrames; ++f)
                {
                    const auto y = samples[f] * g;
                    samples[f] = y;
                    check.note (y);
                }
            }
        }
    }

    if (passesUnsafeInput || !check.allSafe())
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
