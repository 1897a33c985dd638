#include "engine/pipeline/WaveshapingStage.h"

#include "engine/LUTRenderer.h"

namespace dsp_core::audio_pipeline
{
WaveshapingStage::WaveshapingStage (std::unique_ptr<LUTRenderer>* holder) noexcept : rendererHolder (holder) {}

void WaveshapingStage::process (juce::AudioBuffer<double>& buffer)
{
    if (rendererHolder != nullptr && *rendererHolder != nullptr)
        (*rendererHolder)->getTripleBuffer().processBlock (buffer);
}
} // namespace dsp_core::audio_pipeline
