#pragma once

#include "engine/pipeline/AudioProcessingStage.h"
#include "engine/pipeline/SampleGuard.h"

namespace dsp_core::audio_pipeline
{
class AudioRingBuffer;

// Copies the block into the level meter's ring buffer; the audio is not changed, apart from samples
// beyond the safe range (SampleGuard.h), which become 0.
class AudioInputWriter : public AudioProcessingStage
{
public:
    // The ring buffer is owned elsewhere and outlives the stage. Safe incoming samples need no check.
    explicit AudioInputWriter (AudioRingBuffer* ringBuffer,
                               IncomingSamples incoming = IncomingSamples::unchecked) noexcept;

    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override; // empties the ring buffer
    juce::String getName() const override { return "AudioInputWriter"; }

private:
    AudioRingBuffer* ringBuffer;
    IncomingSamples incoming;
};
} // namespace dsp_core::audio_pipeline
