#pragma once

#include "engine/pipeline/AudioProcessingStage.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace dsp_core::audio_pipeline
{
// First-order high-pass at 5 Hz, one filter per channel: the transposed direct form II recurrence of
// juce::dsp::IIR::Filter with the coefficients of makeFirstOrderHighPass, computed here in the same
// order of operations, so the output is the same to the bit. The filters keep their state while
// disabled and resume from it. Everything is made in prepare; process never allocates. An output
// sample beyond the safe range (SampleGuard.h) becomes 0 and resets its channel's state.
class DCBlockingFilter : public AudioProcessingStage
{
public:
    static constexpr int maxChannels = 8;

    DCBlockingFilter() = default;

    // Clears every channel's state; a rate of 0 or less keeps the previous rate.
    void prepare (double sampleRate, int maxBlockSize) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override { return "DCBlockingFilter"; }

    // Audio thread, every block.
    void setEnabled (bool shouldBeEnabled) noexcept { enabled.store (shouldBeEnabled, std::memory_order_relaxed); }
    bool isEnabled() const noexcept { return enabled.load (std::memory_order_relaxed); }

    double getCutoffHz() const noexcept { return cutoffHz; }
    double getSampleRate() const noexcept { return sampleRate; }
    // Normalised coefficients (b0, b1, a1) of channel 0's filter; empty before prepare.
    juce::Array<double> getCoefficients() const;

private:
    void updateCoefficients() noexcept;
    void processChannel (double* samples, int numFrames, double& channelState) const noexcept;
    void processChannelPair (double* left, double* right, int numFrames, double& leftState,
                             double& rightState) const noexcept;
    static void recoverChannel (double* samples, int numFrames, double& channelState) noexcept;

    std::atomic<bool> enabled{true};
    double cutoffHz = 5.0;
    int numFilters = 0; // maxChannels once prepared; no channel is filtered before
    // Normalised b0, b1, a1 (a0 = 1), shared by every channel.
    double b0 = 1.0, b1 = 0.0, a1 = 0.0;
    std::array<double, maxChannels> state{}; // one state value per channel
    double sampleRate = 48000.0;
};
} // namespace dsp_core::audio_pipeline
