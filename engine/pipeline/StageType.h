#pragma once

#include <string>

namespace dsp_core::audio_pipeline
{
// Stage kinds; their ids name stages in pipelines and key the stage map.
enum class StageType : int
{
    InputGain = 0,
    AudioInputWriter = 1,
    SoftClip = 2,
    Waveshaper = 3,
    Oversampling = 4,
    DCBlock = 5,
    OutputGain = 6,
    DryWetMix = 7,
    Hysteresis = 8, // reserved id; no stage of this kind exists
};

// "inputGain", "audioInputWriter", ...; "unknown" for a value outside 0..8.
std::string stageTypeToString (StageType type);
} // namespace dsp_core::audio_pipeline
