#pragma once

#include "core/editing/ContentStore.h"
#include "core/editing/brushes/BrushParameters.h"
#include "engine/SplineAnchor.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace transfer_function_editor
{
// The complete editing state at one moment, as the controller captures and restores it for undo.
// The base table is not copied: `contentId` names it in the ContentStore, and `storedTable` keeps
// it there for as long as this snapshot or a copy of it lives. A plain value type.
struct Snapshot
{
    static constexpr int schemaVersion = 9;
    static constexpr int numCoefficients = 41;

    int version = schemaVersion;
    std::array<double, numCoefficients> harmonicCoefficients{};
    std::vector<dsp_core::SplineAnchor> splineAnchors; // empty unless splineActive
    int editingMode = 0;                               // EditingMode
    int renderMode = 0;                                // dsp_core::LayeredTransferFunction::RenderMode
    bool splineActive = false;
    bool oddSymmetry = true;
    bool goldilocksScaling = false;
    double gridSize = 0.25;
    bool gridSnapEnabled = false;
    Services::BrushParameters brushParameters;
    juce::String currentPresetPath;
    juce::String equationText;
    bool normalizationEnabled = true;
    int tableSize = 16384;
    ContentStore::ContentId contentId = 0;
    juce::String label;
    std::int64_t timestampMs = 0; // wall-clock time of the capture, ms since 1970

    // The table under contentId; null in a snapshot that capture did not make.
    ContentStore::TablePtr storedTable;

    // Whether the two describe the same editing state: flags, modes, ids, integers and texts
    // exactly; grid size, coefficients and anchor positions within 1e-9 (NaN differences count as
    // equal); the real-valued brush parameters strictly within 1e-9 (NaN differences count as
    // unequal). Label, time, anchor tangents and the held table pointer are ignored.
    bool isEquivalentTo (const Snapshot& other) const;
};
} // namespace transfer_function_editor
