#pragma once

#include "engine/pipeline/AudioPipeline.h"
#include "engine/pipeline/BuiltPipeline.h"
#include "engine/pipeline/SampleGuard.h"
#include "engine/pipeline/StageMap.h"
#include "engine/pipeline/StageType.h"

#include <memory>

namespace dsp_core::audio_pipeline
{
// Assembles an AudioPipeline, optionally wrapped in a dry/wet mix and then in an oversampler, and
// records where each stage went.
class PipelineBuilder
{
public:
    PipelineBuilder();
    ~PipelineBuilder();

    PipelineBuilder (const PipelineBuilder&) = delete;
    PipelineBuilder& operator= (const PipelineBuilder&) = delete;

    PipelineBuilder& addGainStage (StageType type, IncomingSamples incoming = IncomingSamples::unchecked);
    PipelineBuilder& addStage (StageType type, std::unique_ptr<AudioProcessingStage> stage);

    // Takes the pipeline: a second call returns an empty result.
    BuiltPipeline build();

    // Set by the caller before build.
    bool wrapWithDryWet = false;
    bool wrapWithOversampling = false;
    int oversamplingIndex = 0;

private:
    std::unique_ptr<AudioPipeline> pipeline;
    StageMap stageMap;
    bool built = false;
};
} // namespace dsp_core::audio_pipeline
