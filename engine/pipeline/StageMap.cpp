/*
 * Keys registered stages by their type's string id in the map.
 */
#include "engine/pipeline/StageMap.h"

namespace dsp_core::audio_pipeline
{
void StageMap::registerStage (StageType type, AudioProcessingStage* stage)
{
    stages[stageTypeToString (type)] = stage;
}
} // namespace dsp_core::audio_pipeline
