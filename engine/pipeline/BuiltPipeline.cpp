/*
 * Finds stages by id in the stage map; getGainStage converts the type to its id and gives null for
 * a missing or non-gain stage.
 */
#include "engine/pipeline/BuiltPipeline.h"

#include "engine/pipeline/GainStage.h"

namespace dsp_core::audio_pipeline
{
GainStage* BuiltPipeline::getGainStage (StageType type) const
{
    return dynamic_cast<GainStage*> (findStage (stageTypeToString (type)));
}

AudioProcessingStage* BuiltPipeline::findStage (const std::string& id) const
{
    const auto found = stageMap.stages.find (id);
    return found != stageMap.stages.end() ? found->second : nullptr;
}
} // namespace dsp_core::audio_pipeline
