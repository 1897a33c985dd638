#include "engine/pipeline/WaveshapingStage.h"

#include "engine/LUTRenderer.h"
#include "engine/pipeline/SampleGuard.h"

namespace dsp_core::audio_pipeline
{
WaveshapingStage::WaveshapingStage (std::unique_ptr<LUTRenderer>* holder) noexcept : rendererHolder (holder) {}

void WaveshapingStage::process (juce::AudioBuffer<double>& buffer)
{
    // A table may hold values of any size (a curve of 1e300 is kept as the user made it), and the
    // interpolation between such values overflows: the lookup puts silence in place of those results.
    if (rendererHolder != nullptr && *rendererHolder != nullptr)
        (*rendererHolder)->getTripleBuffer().processBlock (buffer);
    else
        silenceUnsafeSamples (buffer);
}
} // namespace dsp_core::audio_pipeline
