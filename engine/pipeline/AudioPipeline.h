#pragma once

#include "engine/pipeline/AudioProcessingStage.h"
#include "engine/pipeline/StageType.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dsp_core::audio_pipeline
{
// Runs its stages in order on the same block; itself a stage.
class AudioPipeline : public AudioProcessingStage
{
public:
    AudioPipeline() = default;

    // An empty name becomes "stage_" + a running counter. A second stage under a used name takes
    // the name's index entry over.
    void addStage (std::unique_ptr<AudioProcessingStage> stage, const std::string& name = {});
    void addStageOfType (std::unique_ptr<AudioProcessingStage> stage, StageType type);

    void prepare (double newSampleRate, int newMaxBlockSize) override;
    void process (juce::AudioBuffer<double>& buffer) override;
    void reset() override;
    juce::String getName() const override;  // "Pipeline[A -> B -> C]"
    int getLatencySamples() const override; // sum of the stages'

    int getNumStages() const noexcept { return (int)stages.size(); }
    AudioProcessingStage* getStage (int index) const noexcept;
    // Index of the stage last added under `name`, or -1.
    int getStageIndex (const std::string& name) const;

private:
    std::vector<std::unique_ptr<AudioProcessingStage>> stages;
    std::unordered_map<std::string, int> stageIndexByName;
    int nameCounter = 0;
    double sampleRate = 44100.0;
    int maxBlockSize = 512;
};
} // namespace dsp_core::audio_pipeline
