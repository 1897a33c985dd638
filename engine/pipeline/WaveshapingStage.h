#pragma once

#include "engine/pipeline/AudioProcessingStage.h"

#include <memory>

namespace dsp_core
{
class LUTRenderer;
}

namespace dsp_core::audio_pipeline
{
// Maps every sample through the renderer's current lookup table (crossfading after a new one). A
// result beyond the safe range (SampleGuard.h) becomes 0; the stage keeps no sample state.
class WaveshapingStage : public AudioProcessingStage
{
public:
    // `rendererHolder` is the owner's pointer to its renderer; both outlive the stage.
    explicit WaveshapingStage (std::unique_ptr<LUTRenderer>* rendererHolder) noexcept;

    void process (juce::AudioBuffer<double>& buffer) override;
    juce::String getName() const override { return "Waveshaping"; }

private:
    std::unique_ptr<LUTRenderer>* rendererHolder;
};
} // namespace dsp_core::audio_pipeline
