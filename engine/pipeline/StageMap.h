#pragma once

#include "engine/pipeline/StageType.h"

#include <string>
#include <unordered_map>

namespace dsp_core::audio_pipeline
{
class AudioProcessingStage;
class AudioPipeline;
class DryWetMixStage;
class OversamplingWrapper;

// Non-owning pointers to the stages of a built chain, by stage id.
struct StageMap
{
    std::unordered_map<std::string, AudioProcessingStage*> stages;
    DryWetMixStage* dryWetStage = nullptr;
    OversamplingWrapper* oversamplingStage = nullptr;
    AudioPipeline* pipeline = nullptr;

    // A later registration under the same type replaces the earlier one.
    void registerStage (StageType type, AudioProcessingStage* stage);
};
} // namespace dsp_core::audio_pipeline
