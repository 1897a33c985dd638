#include "engine/pipeline/SoftClippingStage.h"

#include <cmath>

namespace dsp_core::audio_pipeline
{
double SoftClippingStage::clipSample (double x) const noexcept
{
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

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* samples = buffer.getWritePointer (c);
        for (int f = 0; f < numFrames; ++f)
            samples[f] = clipSample (samples[f]);
    }
}
} // namespace dsp_core::audio_pipeline
