/*
 * Owns its stages in insertion order and forwards prepare, process and reset to each of them in
 * that order. A name map gives index lookup, and the name and latency are built from all stages.
 */
#include "engine/pipeline/AudioPipeline.h"

namespace dsp_core::audio_pipeline
{
void AudioPipeline::addStage (std::unique_ptr<AudioProcessingStage> stage, const std::string& name)
{
    // A null stage is ignored: it gets no index and uses up no counter value.
    if (stage == nullptr)
        return;

    auto stageName = name;
    if (stageName.empty())
        stageName = "stage_" + std::to_string (nameCounter++);

    // Taken before push_back, size() is the slot the stage will fill, e.g. 0 for the first; a
    // reused name overwrites its entry.
    stageIndexByName[stageName] = (int)stages.size();
    stages.push_back (std::move (stage));
}

void AudioPipeline::addStageOfType (std::unique_ptr<AudioProcessingStage> stage, StageType type)
{
    addStage (std::move (stage), stageTypeToString (type));
}

void AudioPipeline::prepare (double newSampleRate, int newMaxBlockSize)
{
    sampleRate = newSampleRate;
    maxBlockSize = newMaxBlockSize;

    for (auto& stage : stages)
        stage->prepare (newSampleRate, newMaxBlockSize);
}

void AudioPipeline::process (juce::AudioBuffer<double>& buffer)
{
    for (auto& stage : stages)
        stage->process (buffer);
}

void AudioPipeline::reset()
{
    for (auto& stage : stages)
        stage->reset();
}

juce::String AudioPipeline::getName() const
{
    juce::String name ("Pipeline[");

    for (size_t i = 0; i < stages.size(); ++i)
    {
        if (i > 0)
            name << " -> ";
        name << stages[i]->getName();
    }

    return name + "]";
}

int AudioPipeline::getLatencySamples() const
{
    int latency = 0;
    for (const auto& stage : stages)
        latency += stage->getLatencySamples();
    return latency;
}

AudioProcessingStage* AudioPipeline::getStage (int index) const noexcept
{
    // A negative or too-large index gives null rather than throwing.
    return index >= 0 && index < (int)stages.size() ? stages[(size_t)index].get() : nullptr;
}

int AudioPipeline::getStageIndex (const std::string& name) const
{
    const auto found = stageIndexByName.find (name);
    return found != stageIndexByName.end() ? found->second : -1;
}
} // namespace dsp_core::audio_pipeline
