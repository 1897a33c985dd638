#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace dsp_core::audio_pipeline
{
// One step of the audio chain. Everything a stage allocates, it allocates in prepare; process works
// in place on a block of doubles on the audio thread.
class AudioProcessingStage
{
public:
    virtual ~AudioProcessingStage() = default;

    virtual void prepare (double sampleRate, int maxBlockSize) { juce::ignoreUnused (sampleRate, maxBlockSize); }
    virtual void process (juce::AudioBuffer<double>& buffer) = 0;
    virtual void reset() {}
    virtual juce::String getName() const = 0;
    // In samples at the stage's own input rate.
    virtual int getLatencySamples() const { return 0; }
};
} // namespace dsp_core::audio_pipeline
