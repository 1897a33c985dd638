#pragma once

#include "engine/pipeline/AudioProcessingStage.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

namespace dsp_core::audio_pipeline
{
// First-order high-pass at 5 Hz, one filter per channel. The filters keep their state while
// disabled and resume from it. Filters and coefficients are made in prepare; process never
// allocates.
class DCBlockingFilter : public AudioProcessingStage
{
public:
    static constexpr int maxChannels = 8;

    DCBlockingFilter() = default;

    void prepare (double sampleRate, int maxBlockSize) override; // a rate of 0 or less is ignored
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

    std::atomic<bool> enabled{true};
    double cutoffHz = 5.0;
    std::vector<juce::dsp::IIR::Filter<double>> filters;
    double sampleRate = 48000.0;
};
} // namespace dsp_core::audio_pipeline
