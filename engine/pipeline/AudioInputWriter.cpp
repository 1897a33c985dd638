#include "engine/pipeline/AudioInputWriter.h"

#include "engine/pipeline/AudioRingBuffer.h"
#include "engine/pipeline/SampleGuard.h"

namespace dsp_core::audio_pipeline
{
AudioInputWriter::AudioInputWriter (AudioRingBuffer* buffer) noexcept : ringBuffer (buffer) {}

void AudioInputWriter::process (juce::AudioBuffer<double>& buffer)
{
    // Safe samples pass unchanged; the meter never reads NaN.
    silenceUnsafeSamples (buffer);

    if (ringBuffer != nullptr)
        ringBuffer->write (buffer);
}

void AudioInputWriter::reset()
{
    if (ringBuffer != nullptr)
        ringBuffer->clear();
}
} // namespace dsp_core::audio_pipeline
