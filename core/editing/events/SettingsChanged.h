#pragma once

namespace tfe::events
{
// The editing options after a change of any of them.
struct SettingsChanged
{
    bool gridSnapEnabled = false;
    double gridSize = 0.0; // grid step in curve units
    bool normalizationEnabled = false;
    bool oddSymmetry = false;
    bool goldilocksScaling = false;
};
} // namespace tfe::events
