#pragma once

#include "engine/pipeline/AudioProcessingStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace dsp_core::audio_pipeline
{
// Runs the inner stage on the block and mixes the result with a copy of the input:
// out = (1 - m) dry + m wet, m ramping linearly over 10 ms to each new target. A result beyond the
// safe range (SampleGuard.h) becomes 0.
class DryWetMixStage : public AudioProcessingStage
{
public:
    static constexpr int maxChannels = 8;
    static constexpr double rampSeconds = 0.01;

    explicit DryWetMixStage (std::unique_ptr<AudioProcessingStage> innerStage);

    // Sizes the dry buffer (never shrinking its storage, so that re-preparing for a smaller block
    // on the audio thread allocates nothing) and restarts the mix at its current target.
    void prepare (double sampleRate, int maxBlockSize) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override; // inner stage and dry buffer; the mix jumps to its target
    juce::String getName() const override;
    int getLatencySamples() const override { return inner->getLatencySamples(); }

    // Audio thread, every block: the wet share, clamped to [0, 1]; NaN counts as fully wet.
    void setMix (double newMix) noexcept;

    double getTargetMix() const noexcept { return mix.getTargetValue(); }
    double getCurrentMix() const noexcept { return mix.getCurrentValue(); }
    AudioProcessingStage* getInnerStage() const noexcept { return inner.get(); }

private:
    void processSlice (juce::AudioBuffer<double>& buffer);

    std::unique_ptr<AudioProcessingStage> inner;
    juce::AudioBuffer<double> dryBuffer;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> mix{1.0};
};
} // namespace dsp_core::audio_pipeline
