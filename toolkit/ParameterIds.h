#pragma once

// The ids of the host parameters that the toolkit's mixer read-out and pop-up show. They are the
// plug-in's own parameter ids; the toolkit spells them here because it never sees the plug-in core.
namespace ui_core::ParameterIds
{
inline constexpr const char* inputGain = "inputGain";   // dB
inline constexpr const char* outputGain = "outputGain"; // dB
inline constexpr const char* dryWetMix = "dry_wet_mix"; // percent
} // namespace ui_core::ParameterIds
