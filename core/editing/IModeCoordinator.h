#pragma once

namespace transfer_function_editor
{
// The three operations of the editor's mode coordinator that the controller calls back through.
// The editor attaches its coordinator to the controller while its transfer-function panel exists;
// a build without an editor may attach a stand-alone implementation, or none. Message thread only.
class IModeCoordinator
{
public:
    virtual ~IModeCoordinator() = default;

    // The EditingMode the editor shows.
    virtual int currentMode() const = 0;

    // Shows `mode` (nothing when it is current): captures a snapshot through the controller and
    // activates the mode with it; the activated mode sets the function's render mode.
    virtual void setMode (int mode) = 0;

    // A user's switch: first bakes the layer the old mode edits (leaving Harmonic folds the
    // harmonics into the base table; leaving Spline calls the controller's bakeSplineToBaseLayer
    // when the spline is active), then setMode.
    virtual void transitionToMode (int mode) = 0;
};
} // namespace transfer_function_editor
