#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Type and property names of the transfer function's value tree, as the plug-in state stores it:
//
//   "LayeredTransferFunction" { coefficients, normalizationScalar, normalizationEnabled, extrapolationMode }
//       "BaseLayer" { tableData }
//       "HarmonicLayer" { numHarmonics, algorithm = "trig" | "polynomial" }
//       "SplineLayer"
//           "Anchors"
//               "Anchor" { x, y, tangent, hasCustomTangent }
//
// Saved states carry these names, so a name never changes once a state has been written with it.
namespace dsp_core::StateIds
{
inline const juce::Identifier layeredTransferFunction{"LayeredTransferFunction"};
inline const juce::Identifier coefficients{"coefficients"};
inline const juce::Identifier normalizationScalar{"normalizationScalar"};
inline const juce::Identifier normalizationEnabled{"normalizationEnabled"};
inline const juce::Identifier extrapolationMode{"extrapolationMode"};

inline const juce::Identifier baseLayer{"BaseLayer"};
inline const juce::Identifier tableData{"tableData"}; // the table's doubles, little-endian, in one binary block

inline const juce::Identifier harmonicLayer{"HarmonicLayer"};
inline const juce::Identifier numHarmonics{"numHarmonics"};
inline const juce::Identifier algorithm{"algorithm"};
inline constexpr const char* trigAlgorithm = "trig";
inline constexpr const char* polynomialAlgorithm = "polynomial";

inline const juce::Identifier splineLayer{"SplineLayer"};
inline const juce::Identifier anchors{"Anchors"};
inline const juce::Identifier anchor{"Anchor"};
inline const juce::Identifier anchorX{"x"};
inline const juce::Identifier anchorY{"y"};
inline const juce::Identifier tangent{"tangent"};
inline const juce::Identifier hasCustomTangent{"hasCustomTangent"};
} // namespace dsp_core::StateIds
