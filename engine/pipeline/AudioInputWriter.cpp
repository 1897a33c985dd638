/*
 * Zeroes out-of-range samples when the input is unchecked, then appends the block to the meter's
 * ring buffer; reset empties that buffer.
 */
#include "engine/pipeline/AudioInputWriter.h"

#include "engine/pipeline/AudioRingBuffer.h"
#include "engine/pipeline/SampleGuard.h"

namespace dsp_core::audio_pipeline
{
AudioInputWriter::AudioInputWriter (AudioRingBuffer* buffer, IncomingSamples incomingSamples) noexcept
    : ringBuffer (buffer), incoming (incomingSamples)
{
}

void AudioInputWriter::process (juce::AudioBuffer<double>& buffer)
{
    // Safe samples pass unchanged; the meter never reads NaN.
    if (incoming == IncomingSamples::unchecked)
        silenceUnsafeSamples (buffer);

    // With no ring buffer, only the sample check runs.
    if (ringBuffer != nullptr)
        ringBuffer->write (buffer);
}

void AudioInputWriter::reset()
{
    if (ringBuffer != nullptr)
        ringBuffer->clear();
}
} // namespace dsp_core::audio_pipeline
