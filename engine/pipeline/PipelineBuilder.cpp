/*
 * Gathers stages into an AudioPipeline, then turns it once into the root of a chain: the pipeline,
 * a dry/wet mix around it if asked, and an oversampler around that. The stage map fills as stages
 * are added, gets each wrapper's address and moves out with the root, so the builder is spent
 * after build.
 */
#include "engine/pipeline/PipelineBuilder.h"

#include "engine/pipeline/DryWetMixStage.h"
#include "engine/pipeline/GainStage.h"
#include "engine/pipeline/OversamplingWrapper.h"

namespace dsp_core::audio_pipeline
{
PipelineBuilder::PipelineBuilder() : pipeline (std::make_unique<AudioPipeline>()) {}

PipelineBuilder::~PipelineBuilder() = default;

PipelineBuilder& PipelineBuilder::addGainStage (StageType type, IncomingSamples incoming)
{
    return addStage (type, std::make_unique<GainStage> (incoming));
}

PipelineBuilder& PipelineBuilder::addStage (StageType type, std::unique_ptr<AudioProcessingStage> stage)
{
    // A null stage, or one added after build has taken the pipeline, is dropped without notice,
    // and the call still returns the builder for chaining.
    if (pipeline != nullptr && stage != nullptr)
    {
        // The address is taken before the move, since stage is empty afterwards.
        auto* raw = stage.get();
        pipeline->addStageOfType (std::move (stage), type);
        stageMap.registerStage (type, raw);
    }

    return *this;
}

BuiltPipeline PipelineBuilder::build()
{
    if (built || pipeline == nullptr)
        return {};

    built = true;
    stageMap.pipeline = pipeline.get();

    // The wrapping order sets the nesting: with both flags on, the oversampler runs the dry/wet
    // mix, and so the whole pipeline, at the raised rate.
    std::unique_ptr<AudioProcessingStage> root = std::move (pipeline);

    if (wrapWithDryWet)
    {
        auto dryWet = std::make_unique<DryWetMixStage> (std::move (root));
        stageMap.dryWetStage = dryWet.get();
        root = std::move (dryWet);
    }

    if (wrapWithOversampling)
    {
        auto wrapper = std::make_unique<OversamplingWrapper> (std::move (root), oversamplingIndex);
        stageMap.oversamplingStage = wrapper.get();
        root = std::move (wrapper);
    }

    BuiltPipeline result;
    result.stageMap = std::move (stageMap);
    result.root = std::move (root);
    return result;
}
} // namespace dsp_core::audio_pipeline
