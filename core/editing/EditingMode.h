#pragma once

namespace transfer_function_editor
{
// The editor's editing modes, as stored in snapshots, the plug-in state ("editingMode") and the
// mode coordinator. Harmonic is the default of the processor and of the coordinator.
enum EditingMode : int
{
    Paint = 0,
    Harmonic = 1,
    Spline = 2,
    Equation = 3,
};
} // namespace transfer_function_editor
