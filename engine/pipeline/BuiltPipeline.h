#pragma once

#include "engine/pipeline/AudioProcessingStage.h"
#include "engine/pipeline/StageMap.h"

#include <memory>
#include <string>

namespace dsp_core::audio_pipeline
{
class GainStage;

// The chain a PipelineBuilder made: its outermost stage and pointers to the stages inside.
struct BuiltPipeline
{
    StageMap stageMap;
    std::unique_ptr<AudioProcessingStage> root; // destroyed before the map

    // The gain stage registered under `type`, or null.
    GainStage* getGainStage (StageType type) const;
    // The stage registered under `id`, or null.
    AudioProcessingStage* findStage (const std::string& id) const;
};
} // namespace dsp_core::audio_pipeline
