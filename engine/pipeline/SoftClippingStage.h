#pragma once

#include "engine/pipeline/AudioProcessingStage.h"

#include <atomic>

namespace dsp_core::audio_pipeline
{
// Identity up to |x| = 0.95, then a quarter sine that meets it with slope 1 and reaches 1.0 with
// slope 0 at |x| = 0.95 + pi / 40; 1.0 beyond (infinity included). NaN becomes 0.
class SoftClippingStage : public AudioProcessingStage
{
public:
    SoftClippingStage() = default;

    void process (juce::AudioBuffer<double>& buffer) override;
    juce::String getName() const override { return "SoftClipping"; }

    // Audio thread, every block.
    void setEnabled (bool shouldBeEnabled) noexcept { enabled.store (shouldBeEnabled, std::memory_order_relaxed); }
    bool isEnabled() const noexcept { return enabled.load (std::memory_order_relaxed); }

    double clipSample (double x) const noexcept;

private:
    std::atomic<bool> enabled{true};
    double threshold = 0.95;
    double kneeRange = 1.0 - threshold;
    double kneeWidth = kneeRange * juce::MathConstants<double>::pi / 2.0;
    double kneeEnd = threshold + kneeWidth;
    double inverseKneeWidth = 1.0 / kneeWidth;
};
} // namespace dsp_core::audio_pipeline
