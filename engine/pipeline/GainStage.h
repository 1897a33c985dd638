#pragma once

#include "engine/pipeline/AudioProcessingStage.h"
#include "engine/pipeline/SampleGuard.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace dsp_core::audio_pipeline
{
// Linear gain with a 10 ms linear ramp to each new target, one smoothed value per sample frame
// shared by all channels. Passes audio unchanged until first prepared. A product beyond the safe
// range (SampleGuard.h) becomes 0; safe incoming samples scaled by at most 1 need no check.
class GainStage : public AudioProcessingStage
{
public:
    static constexpr double rampSeconds = 0.01;

    explicit GainStage (IncomingSamples incomingSamples = IncomingSamples::unchecked) noexcept
        : incoming (incomingSamples)
    {
    }

    void prepare (double sampleRate, int maxBlockSize) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override; // the gain jumps to its target
    juce::String getName() const override { return "Gain"; }

    // Audio thread, every block: the new target (linear factor); one that is not finite counts as 0.
    void setGainLinear (double newGain) noexcept;

    double getTargetGain() const noexcept { return gain.getTargetValue(); }
    double getCurrentGain() const noexcept { return gain.getCurrentValue(); }
    bool isPrepared() const noexcept { return prepared; }

private:
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> gain{0.0};
    bool prepared = false;
    IncomingSamples incoming;
};
} // namespace dsp_core::audio_pipeline
