#include "engine/pipeline/OversamplingWrapper.h"

#include "engine/pipeline/SampleGuard.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
namespace
{
int clampFactorIndex (int index) noexcept
{
    return std::clamp (index, 0, OversamplingWrapper::numFactors - 1);
}
} // namespace

OversamplingWrapper::OversamplingWrapper (std::unique_ptr<AudioProcessingStage> innerStage, int initialFactorIndex)
    : inner (std::move (innerStage)), factorIndex (clampFactorIndex (initialFactorIndex)),
      pendingFactorIndex (clampFactorIndex (initialFactorIndex))
{
    for (size_t i = 0; i < oversamplers.size(); ++i)
        oversamplers[i] = std::make_unique<juce::dsp::Oversampling<double>> (
            (size_t)numChannels, i, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
}

void OversamplingWrapper::prepare (double newSampleRate, int newMaxBlockSize)
{
    sampleRate = newSampleRate;
    maxBlockSize = std::max (1, newMaxBlockSize);

    for (auto& oversampler : oversamplers)
    {
        oversampler->initProcessing ((size_t)maxBlockSize);
        oversampler->reset();
    }

    // Everything inside (the dry buffer above all) is sized for the largest factor first, so that
    // a later factor change re-prepares it on the audio thread without allocating.
    for (int index = numFactors - 1; index >= 0; --index)
        prepareInnerForFactor (index);

    factorIndex = pendingFactorIndex.load (std::memory_order_acquire);
    prepareInnerForFactor (factorIndex);
}

void OversamplingWrapper::prepareInnerForFactor (int index)
{
    inner->prepare (sampleRate * (double)(1 << index), maxBlockSize * (1 << index));
}

void OversamplingWrapper::process (juce::AudioBuffer<double>& buffer)
{
    const auto requested = pendingFactorIndex.load (std::memory_order_acquire);

    if (requested != factorIndex)
    {
        factorIndex = requested;
        oversamplers[(size_t)factorIndex]->reset(); // drop audio left from its last use
        prepareInnerForFactor (factorIndex);
    }

    // The host's NaN, infinity or 1e300 plays as silence at every factor and on every channel. The
    // stages inside check what they make, not what they are given, and a scaled copy can look safe:
    // the mix's dry share at 95 % turns 1e9 into 5e7, the input gain at -36 dB hands the meter 1.6e7.
    // Above 1x it would also reach the oversampling filters.
    silenceUnsafeSamples (buffer);

    const auto numFrames = buffer.getNumSamples();

    if (numFrames <= maxBlockSize)
    {
        processSlice (buffer);
        return;
    }

    for (int start = 0; start < numFrames; start += maxBlockSize)
    {
        juce::AudioBuffer<double> slice (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                         std::min (maxBlockSize, numFrames - start));
        processSlice (slice);
    }
}

void OversamplingWrapper::processSlice (juce::AudioBuffer<double>& buffer)
{
    // The oversamplers hold numChannels channels; channels beyond pass unprocessed.
    const auto channelsToProcess = std::min (buffer.getNumChannels(), numChannels);
    const auto numFrames = buffer.getNumSamples();

    if (channelsToProcess == 0 || numFrames == 0)
        return;

    if (factorIndex == 0)
    {
        // JUCE's 1x oversampler only copies the block in and out again: the inner stage works on it
        // in place. Channels it does not see pass as process() left them, with only safe samples.
        juce::AudioBuffer<double> direct (buffer.getArrayOfWritePointers(), channelsToProcess, numFrames);
        inner->process (direct);
        return;
    }

    auto& oversampler = *oversamplers[(size_t)factorIndex];
    juce::dsp::AudioBlock<double> block (buffer.getArrayOfWritePointers(), (size_t)channelsToProcess,
                                         (size_t)numFrames);

    auto upsampled = oversampler.processSamplesUp (block);

    for (size_t c = 0; c < (size_t)channelsToProcess; ++c)
        channelPointers[c] = upsampled.getChannelPointer (c);

    juce::AudioBuffer<double> upsampledBuffer (channelPointers.data(), channelsToProcess,
                                               (int)upsampled.getNumSamples());
    inner->process (upsampledBuffer);

    oversampler.processSamplesDown (block);

    // The inner chain hands back safe samples, so only the oversampler's own filter state can have
    // gone wrong here: it starts afresh.
    if (silenceUnsafeSamples (buffer))
        oversampler.reset();
}

void OversamplingWrapper::reset()
{
    for (auto& oversampler : oversamplers)
        oversampler->reset();

    inner->reset();
}

juce::String OversamplingWrapper::getName() const
{
    return juce::String (1 << getFactorIndex()) + "x(" + inner->getName() + ")";
}

int OversamplingWrapper::getLatencySamples() const
{
    const auto index = getFactorIndex();
    return (int)oversamplers[(size_t)index]->getLatencyInSamples() + inner->getLatencySamples() / (1 << index);
}

void OversamplingWrapper::setFactorIndex (int newFactorIndex) noexcept
{
    pendingFactorIndex.store (clampFactorIndex (newFactorIndex), std::memory_order_release);
}
} // namespace dsp_core::audio_pipeline
