#pragma once

#include "engine/pipeline/AudioProcessingStage.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

namespace dsp_core::audio_pipeline
{
// Runs the inner stage at 2^k times the rate, k = 0..4 (1x to 16x), through half-band polyphase
// IIR oversamplers. All five oversamplers are prepared together, so a factor change only
// re-prepares the inner chain: it is requested from any thread and taken up by the audio thread
// at the start of its next block, where nothing allocates. Input samples beyond the safe range
// (SampleGuard.h) become 0 at every factor. At 1x the inner stage works on the block itself and
// answers for its output; above 1x, unsafe output samples become 0 too and reset the oversampler.
class OversamplingWrapper : public AudioProcessingStage
{
public:
    static constexpr int numFactors = 5;
    static constexpr int numChannels = 2; // channels the oversamplers are made for
    static constexpr int maxChannels = 8;

    OversamplingWrapper (std::unique_ptr<AudioProcessingStage> innerStage, int factorIndex);

    // Prepares every oversampler for maxBlockSize and the inner stage for every factor, the largest
    // first, ending at the requested one.
    void prepare (double sampleRate, int maxBlockSize) override;
    // Blocks longer than the prepared maximum are processed in slices.
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override; // "4x(...)" for the requested factor
    // The requested factor's oversampler latency, truncated, plus the inner latency / 2^k.
    int getLatencySamples() const override;

    // Any thread: requests factor 2^k (k clamped to 0..4); the audio thread takes it up at its next
    // block.
    void setFactorIndex (int newFactorIndex) noexcept;
    int getFactorIndex() const noexcept { return pendingFactorIndex.load (std::memory_order_acquire); }
    // The factor the audio thread last processed with.
    int getActiveFactorIndex() const noexcept { return factorIndex; }

    AudioProcessingStage* getInnerStage() const noexcept { return inner.get(); }
    juce::dsp::Oversampling<double>& getOversampler (int index) const noexcept { return *oversamplers[(size_t)index]; }

private:
    void processSlice (juce::AudioBuffer<double>& buffer);
    void prepareInnerForFactor (int index);

    std::unique_ptr<AudioProcessingStage> inner;
    std::array<std::unique_ptr<juce::dsp::Oversampling<double>>, numFactors> oversamplers;
    std::array<double*, maxChannels> channelPointers{};
    int factorIndex = 0; // audio thread (and prepare)
    std::atomic<int> pendingFactorIndex{0};
    double sampleRate = 44100.0;
    int maxBlockSize = 512;
};
} // namespace dsp_core::audio_pipeline
