#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Names the plug-in's host parameters, its state blob and its preset files carry. Hosts store the
// parameter ids in their projects and the state and preset files carry the tree names, so none of
// them changes once released. The transfer function's own tree names are in engine/StateIds.h.
namespace plugin_core
{
namespace ParameterIds
{
inline constexpr const char* inputGain = "inputGain";   // dB, -36..36
inline constexpr const char* outputGain = "outputGain"; // dB, -36..36
inline constexpr const char* dryWetMix = "dry_wet_mix"; // percent, 0..100
inline constexpr int versionHint = 0;
} // namespace ParameterIds

namespace ParameterNames
{
inline constexpr const char* inputGain = "Input Gain";
inline constexpr const char* outputGain = "Output Gain";
inline constexpr const char* dryWetMix = "Dry/Wet Mix";
} // namespace ParameterNames

// The state blob: three trees one after another, the parameter tree, "PluginSettings" and the
// transfer function's tree with the processor's own properties added after the function's.
namespace StateIds
{
inline const juce::Identifier parameters{"PARAMETERS"};
// The framework's parameter-state form: one "PARAM" child { id, value } per parameter, value in the
// parameter's own units.
inline const juce::Identifier parameter{"PARAM"};
inline const juce::Identifier parameterId{"id"};
inline const juce::Identifier parameterValue{"value"};

inline const juce::Identifier pluginSettings{"PluginSettings"};
inline const juce::Identifier oversampling{"oversampling"}; // int, 0..4
inline const juce::Identifier dcBlocking{"dcBlocking"};
inline const juce::Identifier softClipping{"softClipping"};
inline const juce::Identifier gainLink{"gainLink"};

inline const juce::Identifier editingMode{"editingMode"}; // int, 0 Paint, 1 Harmonic, 2 Spline, 3 Equation
inline const juce::Identifier currentPresetPath{"currentPresetPath"};
inline const juce::Identifier equationText{"equationText"};
inline const juce::Identifier oddSymmetry{"oddSymmetry"}; // bool; a state without it restores it on
} // namespace StateIds

// The "tfunc" preset file: one value tree,
//
//   "Preset" { formatVersion = 3, presetName (optional, read only) }
//       "metadata" { name, author, artist, tags }
//       "transferFunction" { tableSize }
//           "baseLayer" { compression = "zlib" | "none", data = table bytes }
namespace PresetIds
{
inline constexpr const char* fileExtension = "tfunc";
inline constexpr int formatVersionNumber = 3;

inline const juce::Identifier preset{"Preset"};
inline const juce::Identifier formatVersion{"formatVersion"};
inline const juce::Identifier presetName{"presetName"};

inline const juce::Identifier metadata{"metadata"};
inline const juce::Identifier name{"name"};
inline const juce::Identifier author{"author"};
inline const juce::Identifier artist{"artist"};
inline const juce::Identifier tags{"tags"};

inline const juce::Identifier transferFunction{"transferFunction"};
inline const juce::Identifier tableSize{"tableSize"};

inline const juce::Identifier baseLayer{"baseLayer"};
inline const juce::Identifier compression{"compression"};
inline const juce::Identifier data{"data"};
inline constexpr const char* zlibCompression = "zlib";
inline constexpr const char* noCompression = "none";
} // namespace PresetIds
} // namespace plugin_core
