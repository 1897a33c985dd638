#include "engine/pipeline/SoftClippingStage.h"

#include "engine/pipeline/SampleGuard.h"

#include <cmath>

namespace dsp_core::audio_pipeline
{
double SoftClippingStage::clipSample (double x) const noexcept
{
    if (std::isnan (x))
        return 0.0;

    const auto sign = x >= 0.0 ? 1.0 : -1.0;
    const auto magnitude = std::abs (x);

    if (magnitude <= threshold)
        return x;

    if (magnitude >= kneeEnd)
        return sign;

    return sign * (threshold + kneeRange * std::sin ((magnitude - threshold) * inverseKneeWidth *
                                                     juce::MathConstants<double>::pi / 2.0));
}

void SoftClippingStage::process (juce::AudioBuffer<double>& buffer)
{
    if (!isEnabled())
        return;

    const auto numFrames = buffer.getNumSamples();
    // Locals: the sample stores below cannot change them.
    const auto limit = threshold;
    const auto end = kneeEnd;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* samples = buffer.getWritePointer (c);

        // Most blocks stay below the knee, where clipping is the identity: one vectorised scan finds
        // out. NaN counts as above and goes through clipSample.
        if (areAllSamplesWithin (samples, numFrames, limit))
            continue;

        // Beyond the knee (most of a loudly driven signal) the sign, in line; the knee and NaN (which
        // becomes 0) through clipSample.
        for (int f = 0; f < numFrames; ++f)
        {
            const auto x = samples[f];
            const auto magnitude = std::abs (x);

            if (magnitude <= limit)
                continue;

            samples[f] = magnitude >= end ? (x >= 0.0 ? 1.0 : -1.0) : clipSample (x);
        }
    }
}
} // namespace dsp_core::audio_pipeline
