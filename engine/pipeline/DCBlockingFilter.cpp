#include "engine/pipeline/DCBlockingFilter.h"

#include "engine/pipeline/SampleGuard.h"

#include <algorithm>
#include <cstdint>

namespace dsp_core::audio_pipeline
{
void DCBlockingFilter::prepare (double newSampleRate, int)
{
    numFilters = maxChannels;

    if (newSampleRate > 0.0)
        sampleRate = newSampleRate;

    updateCoefficients();
    reset();
}

void DCBlockingFilter::updateCoefficients() noexcept
{
    // {b0, b1, a0, a1}, normalised by a0 the way juce::dsp::IIR::Coefficients does. Nothing here
    // allocates, so a factor change on the audio thread may call this.
    const auto values = juce::dsp::IIR::ArrayCoefficients<double>::makeFirstOrderHighPass (sampleRate, cutoffHz);
    const auto a0 = values[2];
    const auto a0Inverse = a0 != 0.0 ? 1.0 / a0 : 0.0;

    b0 = values[0] * a0Inverse;
    b1 = values[1] * a0Inverse;
    a1 = values[3] * a0Inverse;
}

// The recurrence is serial within a channel; running two channels in one loop, as the two lanes of
// one register, lets their two dependency chains overlap, which is where the time goes. Each lane
// does what processChannel does, in the same order, so the output is the same to the bit.
void DCBlockingFilter::processChannelPair (double* left, double* right, int numFrames, double& leftState,
                                           double& rightState) const noexcept
{
    const auto cb0 = broadcast (b0), cb1 = broadcast (b1), ca1 = broadcast (a1);
    SamplePair s{leftState, rightState};
    SafeRangeCheck check;

    for (int f = 0; f < numFrames; ++f)
    {
        const SamplePair x{left[f], right[f]};
        const auto y = (cb0 * x) + s;
        s = (cb1 * x) - (ca1 * y);
        left[f] = y[0];
        right[f] = y[1];
        check.note (y);
    }

    leftState = s[0];
    rightState = s[1];

    if (!check.allSafe())
    {
        // Either channel may be the one that went wrong.
        if (!areAllSamplesSafe (left, numFrames))
            recoverChannel (left, numFrames, leftState);
        if (!areAllSamplesSafe (right, numFrames))
            recoverChannel (right, numFrames, rightState);
    }
}

void DCBlockingFilter::processChannel (double* samples, int numFrames, double& channelState) const noexcept
{
    const auto cb0 = b0, cb1 = b1, ca1 = a1;
    auto s = channelState;
    double unsafe = 0.0;

    for (int f = 0; f < numFrames; ++f)
    {
        const auto x = samples[f];
        const auto y = (cb0 * x) + s;
        s = (cb1 * x) - (ca1 * y);
        samples[f] = y;
        unsafe = std::abs (y) <= maxSampleMagnitude ? unsafe : 1.0;
    }

    channelState = s;

    if (unsafe != 0.0)
        recoverChannel (samples, numFrames, channelState);
}

// An overflowed output means the state went (or may have gone) the same way: it would keep the
// channel NaN, or ring out from 1e300 for minutes. Silence the bad samples and start afresh.
void DCBlockingFilter::recoverChannel (double* samples, int numFrames, double& channelState) noexcept
{
    silenceUnsafeSamples (samples, numFrames);
    channelState = 0.0;
}

void DCBlockingFilter::process (juce::AudioBuffer<double>& buffer)
{
    if (!isEnabled())
    {
        silenceUnsafeSamples (buffer);
        return;
    }

    const auto numChannels = std::min (buffer.getNumChannels(), numFilters);
    const auto numFrames = buffer.getNumSamples();
    auto* const* channels = buffer.getArrayOfWritePointers();

    int c = 0;
    for (; c + 1 < numChannels; c += 2)
    {
        auto* left = channels[c];
        auto* right = channels[c + 1];

        // Channels that share memory must be filtered one after the other, as separate filters would.
        const auto l = reinterpret_cast<std::uintptr_t> (left), r = reinterpret_cast<std::uintptr_t> (right);
        const auto bytes = (std::uintptr_t)numFrames * sizeof (double);
        if (l + bytes <= r || r + bytes <= l)
        {
            processChannelPair (left, right, numFrames, state[(size_t)c], state[(size_t)c + 1]);
        }
        else
        {
            processChannel (left, numFrames, state[(size_t)c]);
            processChannel (right, numFrames, state[(size_t)c + 1]);
        }
    }

    if (c < numChannels)
        processChannel (channels[c], numFrames, state[(size_t)c]);

    // Channels without a filter pass, but never unsafe.
    for (c = numChannels; c < buffer.getNumChannels(); ++c)
        silenceUnsafeSamples (channels[c], numFrames);
}

void DCBlockingFilter::reset()
{
    state.fill (0.0);
}

juce::Array<double> DCBlockingFilter::getCoefficients() const
{
    if (numFilters == 0)
        return {};

    return {b0, b1, a1};
}
} // namespace dsp_core::audio_pipeline
