/*
 * Turns a stage type into the string id that names it in pipelines and keys the stage map.
 */
#include "engine/pipeline/StageType.h"

namespace dsp_core::audio_pipeline
{
std::string stageTypeToString (StageType type)
{
    switch (type)
    {
    case StageType::InputGain:
        return "inputGain";
    case StageType::AudioInputWriter:
        return "audioInputWriter";
    case StageType::SoftClip:
        return "softClip";
    case StageType::Waveshaper:
        return "waveshaper";
    case StageType::Oversampling:
        return "oversampling";
    case StageType::DCBlock:
        return "dcBlock";
    case StageType::OutputGain:
        return "outputGain";
    case StageType::DryWetMix:
        return "dryWetMix";
    case StageType::Hysteresis:
        return "hysteresis";
    }

    // Reached only by a value outside the named cases, such as an int beyond 8 cast to StageType.
    return "unknown";
}
} // namespace dsp_core::audio_pipeline
