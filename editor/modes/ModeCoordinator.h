#pragma once

#include "core/editing/EditingMode.h"
#include "core/editing/IModeCoordinator.h"
#include "core/editing/Snapshot.h"
#include "editor/modes/ScopedCallbackOverride.h"
#include "editor/modes/SplineStateUpdate.h"
#include "toolkit/visualizer/SplineAnchorDisplay.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class EditorMode;
class HarmonicMode;
class SplineMode;

namespace transfer_function_editor
{
namespace Controllers
{
class TransferFunctionController;
}

class DrawMode;
class EquationMode;

// Owns the four editing modes, shows one at a time, routes the curve view's mouse events to the
// active one and keeps the curve view's anchors, cursor marker and selection marks in step with
// Spline mode. The controller switches modes through the IModeCoordinator operations while the
// transfer-function panel has attached the coordinator to it.
//
// Message thread only. Does not own the controller or the visualiser; both must outlive the
// coordinator (the panel destroys the coordinator first). A paint stroke open when the mode
// changes or the coordinator goes is committed, never left open.
class ModeCoordinator : public IModeCoordinator
{
public:
    using Controller = Controllers::TransferFunctionController;
    using AnchorDragCallback = ui_core::WaveformVisualizer::AnchorDragCallback;
    using SplineStateCallback = std::function<void (const SplineStateUpdate&)>;

    // Told the new mode after every effective switch.
    std::function<void (EditingMode)> onModeChanged;

    // `visualizerToUse` may be null: the coordinator then routes no mouse and marks nothing.
    ModeCoordinator (Controller& controllerToUse, ui_core::WaveformVisualizer* visualizerToUse);
    ~ModeCoordinator() override;

    ModeCoordinator (const ModeCoordinator&) = delete;
    ModeCoordinator& operator= (const ModeCoordinator&) = delete;

    int currentMode() const override { return currentModeId; }

    // Shows `mode`; nothing when it is current. An id outside Paint..Equation selects Harmonic.
    void setMode (int mode) override;

    // Bakes the layer the current mode edits (harmonics or spline) into the base table, then
    // setMode. Paint and Equation edit the base table itself, so leaving them bakes nothing.
    void transitionToMode (int mode) override;

    // Null for ids outside Paint..Equation and for a mode that does not exist.
    EditorMode* getMode (int mode) const noexcept;
    EditorMode* getActiveMode() const noexcept { return getMode (currentModeId); }
    DrawMode* getDrawMode() const noexcept;
    EquationMode* getEquationMode() const noexcept;
    HarmonicMode* getHarmonicMode() const noexcept;
    SplineMode* getSplineMode() const noexcept;

    // The visualiser's mouse callback: `event` in visualiser coordinates, `name` as the visualiser
    // reports it ("mouseDown", "mouseDrag", "mouseUp", "mouseMove", "mouseExit", ...).
    void handleVisualizerMouseEvent (const juce::MouseEvent& event, const juce::String& name);

    // The spline layer's anchors with Spline mode's ids, in anchor order; empty outside Spline mode.
    std::vector<ui_core::SplineAnchorDisplay> getSplineAnchorsForDisplay() const;

    // In Spline mode, after a spline change: when the anchor count changed, the curve view gets its
    // new dots now, with Spline mode's selection and the hovered and pressed marks it reported
    // last. Moved anchors are left to the window's display tick. Nothing in the other modes.
    void refreshSplineAnchors();

private:
    static bool isValidMode (int mode) noexcept { return mode >= Paint && mode <= Equation; }

    void activateMode (int mode, const Snapshot& snapshot);
    void deactivateMode (EditorMode* mode);
    void wireSplineModeToVisualizer();
    void forwardSplineState (const SplineStateUpdate& update);
    void updateCursorMarker (double x01, const juce::String& name);
    void resetOverrides();

    Controller& controller;
    ui_core::WaveformVisualizer* visualizer;

    // Addressed by EditingMode: Paint, Harmonic, Spline, Equation.
    std::unique_ptr<EditorMode> drawMode, harmonicMode, splineMode, equationMode;

    int currentModeId = Harmonic;
    int hoveredAnchorId = -1; // anchor last marked hovered on the visualiser
    int primaryAnchorId = -1; // anchor last marked primary on the visualiser

    // Installed while Spline mode is active: the visualiser's anchor-drag callbacks do nothing then
    // (Spline mode moves anchors itself), and Spline mode's state reports reach the visualiser.
    ScopedCallbackOverride<AnchorDragCallback> anchorDragOverride;
    ScopedCallbackOverride<AnchorDragCallback> anchorDragStartOverride;
    ScopedCallbackOverride<AnchorDragCallback> anchorDragEndOverride;
    ScopedCallbackOverride<SplineStateCallback> splineStateOverride;
};
} // namespace transfer_function_editor
