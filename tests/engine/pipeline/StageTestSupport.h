/*
 * Gives the pipeline tests a ProbeStage and a filledBuffer helper, which builds a constant-valued
 * buffer. ProbeStage counts and records the prepare, process and reset calls it receives, and can
 * rewrite each sample through a function. Tests put a ProbeStage inside a wrapping stage and read
 * its fields afterwards to see what the wrapper forwarded.
 */
#pragma once

#include "engine/pipeline/AudioProcessingStage.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace pipeline_test
{
// A stage that records how it is prepared and driven, optionally rewriting every sample.
class ProbeStage : public dsp_core::audio_pipeline::AudioProcessingStage
{
public:
    explicit ProbeStage (juce::String stageName = "Probe", int latency = 0)
        : name (std::move (stageName)), latencySamples (latency)
    {
    }

    void prepare (double sampleRate, int maxBlockSize) override
    {
        preparedRate = sampleRate;
        preparedBlockSize = maxBlockSize;
        // Each call appends, so a test sees every prepared block size in order, while the two
        // fields above keep only the last.
        preparedBlockSizes.push_back (maxBlockSize);
        ++prepareCount;
    }

    void process (juce::AudioBuffer<double>& buffer) override
    {
        framesProcessed += buffer.getNumSamples();
        largestBlock = std::max (largestBlock, buffer.getNumSamples());
        // With no transform set the buffer is left untouched and only the counters change.
        if (transform)
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int f = 0; f < buffer.getNumSamples(); ++f)
                    buffer.setSample (c, f, transform (buffer.getSample (c, f)));
    }

    void reset() override { ++resetCount; }
    juce::String getName() const override { return name; }
    int getLatencySamples() const override { return latencySamples; }

    juce::String name;
    int latencySamples = 0;
    std::function<double (double)> transform; // set before audio runs
    double preparedRate = 0.0;
    int preparedBlockSize = 0;
    std::vector<int> preparedBlockSizes;
    int prepareCount = 0;
    int resetCount = 0;
    long framesProcessed = 0;
    int largestBlock = 0;
};

inline juce::AudioBuffer<double> filledBuffer (int channels, int frames, double value)
{
    juce::AudioBuffer<double> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int f = 0; f < frames; ++f)
            buffer.setSample (c, f, value);
    return buffer;
}
} // namespace pipeline_test
