/*
 * Creates the four editing modes and keeps one of them active and visible. A switch captures a
 * snapshot, deactivates the old mode and activates the new one with that snapshot. While Spline
 * mode is active, the visualiser's anchor-drag callbacks are overridden with a no-op, and Spline
 * mode's state reports become hover, primary, selection and rectangle marks on the visualiser.
 * Leaving Spline mode clears the anchors and resets those overrides. Visualiser mouse events reach
 * Paint mode as normalised stroke points plus a cursor marker, and Spline mode as raw events; the
 * other modes get none.
 */
#include "editor/modes/ModeCoordinator.h"

#include "core/editing/TransferFunctionController.h"
#include "editor/modes/DrawMode.h"
#include "editor/modes/EditorMode.h"
#include "editor/modes/EquationMode.h"
#include "editor/modes/HarmonicMode.h"
#include "editor/modes/spline/SplineMode.h"
#include "engine/LayeredTransferFunction.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor
{
namespace
{
// The drag callbacks the visualiser's anchor components call while Spline mode is active, where
// the anchors move through Spline mode's own mouse handling.
void ignoreAnchorDrag (int, juce::Point<double>) {}

// True within 0.001 of either end of the -1..1 anchor x range; it flags an anchor as an endpoint
// in the display records.
bool isEndpointX (double x) noexcept
{
    return std::abs (x + 1.0) < 0.001 || std::abs (x - 1.0) < 0.001;
}
} // namespace

ModeCoordinator::ModeCoordinator (Controller& controllerToUse, ui_core::WaveformVisualizer* visualizerToUse)
    : controller (controllerToUse), visualizer (visualizerToUse)
{
    drawMode = std::make_unique<DrawMode> (controller);
    splineMode = std::make_unique<SplineMode> (controller);
    equationMode = std::make_unique<EquationMode> (controller);
    harmonicMode = std::make_unique<HarmonicMode> (controller);

    // Activates the initial mode (Harmonic, from currentModeId's initialiser) straight away, so a
    // mode is live from construction.
    activateMode (currentModeId, controller.captureSnapshot());
}

ModeCoordinator::~ModeCoordinator()
{
    // Deactivates first, while every mode and the visualiser still exist. The overrides refer to
    // Spline mode's and the visualiser's callbacks, so they are reset before any mode is
    // destroyed.
    deactivateMode (getActiveMode());

    splineStateOverride.reset();
    anchorDragEndOverride.reset();
    anchorDragStartOverride.reset();
    anchorDragOverride.reset();

    equationMode.reset();
    splineMode.reset();
    harmonicMode.reset();
    drawMode.reset();
}

//==================================================================================================
void ModeCoordinator::setMode (int mode)
{
    // A stored state or a caller may hold any number; the default mode is the safe reading of it.
    if (!isValidMode (mode))
        mode = Harmonic;

    // Reselecting the current mode runs no deactivate/activate cycle and does not call
    // onModeChanged.
    if (mode == currentModeId)
        return;

    // Before anything changes, so that the snapshot still records the old mode.
    const auto snapshot = controller.captureSnapshot();

    // Must run before currentModeId changes: deactivateMode reads it to decide whether the Spline
    // cleanup is due.
    deactivateMode (getActiveMode());
    currentModeId = mode;
    activateMode (mode, snapshot);

    if (onModeChanged)
        onModeChanged (static_cast<EditingMode> (mode));
}

void ModeCoordinator::transitionToMode (int mode)
{
    if (!isValidMode (mode))
        mode = Harmonic;

    // Both bakes run before setMode captures its snapshot, so the snapshot holds the baked table.
    // An unchanged mode bakes nothing.
    if (currentModeId == Harmonic && mode != Harmonic)
        controller.getTransferFunction().bakeCompositeIfNeeded();

    if (currentModeId == Spline && mode != Spline && controller.isSplineModeActive())
        controller.bakeSplineToBaseLayer();

    setMode (mode);
}

EditorMode* ModeCoordinator::getMode (int mode) const noexcept
{
    switch (mode)
    {
    case Paint:
        return drawMode.get();
    case Harmonic:
        return harmonicMode.get();
    case Spline:
        return splineMode.get();
    case Equation:
        return equationMode.get();
    // Ids outside Paint..Equation give null, so activateMode and deactivateMode do nothing for
    // them.
    default:
        return nullptr;
    }
}

DrawMode* ModeCoordinator::getDrawMode() const noexcept
{
    // The constructor creates this member as a DrawMode, so the downcast holds; the same goes for
    // the other three getters.
    return static_cast<DrawMode*> (drawMode.get());
}

EquationMode* ModeCoordinator::getEquationMode() const noexcept
{
    return static_cast<EquationMode*> (equationMode.get());
}

HarmonicMode* ModeCoordinator::getHarmonicMode() const noexcept
{
    return static_cast<HarmonicMode*> (harmonicMode.get());
}

SplineMode* ModeCoordinator::getSplineMode() const noexcept
{
    return static_cast<SplineMode*> (splineMode.get());
}

//==================================================================================================
void ModeCoordinator::activateMode (int mode, const Snapshot& snapshot)
{
    auto* editorMode = getMode (mode);

    if (editorMode == nullptr)
        return;

    if (visualizer != nullptr)
    {
        // Anchors are shown only in Spline mode, and its overrides are installed before Spline
        // mode's activate runs.
        if (mode == Spline)
            wireSplineModeToVisualizer();
        else
            visualizer->setAnchorLayerMode (ui_core::WaveformVisualizer::noAnchors);
    }

    editorMode->activate (snapshot);
    editorMode->setVisible (true);
}

void ModeCoordinator::deactivateMode (EditorMode* mode)
{
    if (mode == nullptr)
        return;

    mode->deactivate();
    mode->setVisible (false);

    // The Spline cleanup runs only when the mode being left is Spline.
    if (currentModeId != Spline || visualizer == nullptr)
        return;

    visualizer->setAnchorLayerMode (ui_core::WaveformVisualizer::noAnchors);
    visualizer->clearAnchors();
    resetOverrides();
    visualizer->clearSelectionRectangle();
    // Forgets the last marked ids, so a later Spline activation does not unmark anchors that are
    // gone.
    hoveredAnchorId = -1;
    primaryAnchorId = -1;
}

void ModeCoordinator::resetOverrides()
{
    anchorDragOverride.reset();
    anchorDragStartOverride.reset();
    anchorDragEndOverride.reset();
    splineStateOverride.reset();
}

void ModeCoordinator::wireSplineModeToVisualizer()
{
    if (visualizer == nullptr)
        return;

    if (visualizer->getAnchorLayerMode() != ui_core::WaveformVisualizer::anchorsShown)
        visualizer->setAnchorLayerMode (ui_core::WaveformVisualizer::anchorsShown);

    // Reassigned on every Spline activation; deactivateMode resets them when Spline mode is left.
    anchorDragOverride = {visualizer->onAnchorDrag, ignoreAnchorDrag};
    anchorDragStartOverride = {visualizer->onAnchorDragStart, ignoreAnchorDrag};
    anchorDragEndOverride = {visualizer->onAnchorDragEnd, ignoreAnchorDrag};

    if (auto* spline = getSplineMode())
        splineStateOverride = {spline->onStateUpdate,
                               [this] (const SplineStateUpdate& update) { forwardSplineState (update); }};
}

void ModeCoordinator::forwardSplineState (const SplineStateUpdate& update)
{
    if (visualizer == nullptr)
        return;

    // Each flag is handled on its own. Hover and primary unmark the last recorded id before
    // marking the new one, so each mark sits on at most one anchor. Example: hovered 3, update 5:
    // 3 is unmarked, 5 marked and 5 stored. An id of -1 only clears.
    if ((update.flags & SplineStateUpdate::HoverChanged) != 0)
    {
        if (hoveredAnchorId >= 0)
            visualizer->setAnchorHovered (hoveredAnchorId, false);
        if (update.hoveredAnchorId >= 0)
            visualizer->setAnchorHovered (update.hoveredAnchorId, true);
        hoveredAnchorId = update.hoveredAnchorId;
    }

    if ((update.flags & SplineStateUpdate::PrimaryChanged) != 0)
    {
        if (primaryAnchorId >= 0)
            visualizer->setAnchorPrimary (primaryAnchorId, false);
        if (update.primaryAnchorId >= 0)
            visualizer->setAnchorPrimary (update.primaryAnchorId, true);
        primaryAnchorId = update.primaryAnchorId;
    }

    if ((update.flags & SplineStateUpdate::SelectionChanged) != 0)
        if (auto* layer = visualizer->getAnchorLayer())
            layer->setSelectedAnchors (update.selectedAnchorIds);

    if ((update.flags & SplineStateUpdate::SelectionRectChanged) != 0)
    {
        // A rectangle with no positive width or height clears the selection mark.
        if (update.selectionRect.getWidth() > 0.0f && update.selectionRect.getHeight() > 0.0f)
            visualizer->setSelectionRectangle (update.selectionRect);
        else
            visualizer->clearSelectionRectangle();
    }
}

//==================================================================================================
void ModeCoordinator::handleVisualizerMouseEvent (const juce::MouseEvent& event, const juce::String& name)
{
    if (currentModeId == Paint && drawMode != nullptr)
    {
        const auto plot = visualizer != nullptr ? visualizer->getPlotArea() : juce::Rectangle<float>{};
        const double px = plot.getX(), py = plot.getY(), pw = plot.getWidth(), ph = plot.getHeight();

        // A plot without extent (no curve view, or one smaller than its margins) maps to the middle.
        const double x = pw > 0.0 ? (event.x - px) / pw * 2.0 - 1.0 : 0.0;
        const double y = ph > 0.0 ? (1.0 - (event.y - py) / ph) * 2.0 - 1.0 : 0.0;
        // Points outside the plot are clamped to its edges. Example: plot x 10, width 200, event x
        // 110 gives x = 0 and x01 = 0.5. y is inverted, so the plot's top edge gives y01 = 1.
        const double x01 = std::clamp ((x + 1.0) / 2.0, 0.0, 1.0);
        const double y01 = std::clamp ((y + 1.0) / 2.0, 0.0, 1.0);

        auto* paint = getDrawMode();

        // Press and drag make the same call, with the last argument false for a press and true for
        // a drag. Other names only move the marker.
        if (name == "mouseDown")
            paint->beginStroke (x01, y01, false);
        else if (name == "mouseDrag")
            paint->beginStroke (x01, y01, true);
        else if (name == "mouseUp")
            paint->endStroke();

        // Runs for every event name, including mouseMove and mouseExit.
        updateCursorMarker (x01, name);
        return;
    }

    // Spline mode receives the raw events in visualiser coordinates. mouseMove and mouseExit are
    // not forwarded.
    if (currentModeId == Spline && splineMode != nullptr)
    {
        if (name == "mouseDown")
            splineMode->mouseDown (event);
        else if (name == "mouseDrag")
            splineMode->mouseDrag (event);
        else if (name == "mouseUp")
            splineMode->mouseUp (event);
        else if (name == "mouseDoubleClick")
            splineMode->mouseDoubleClick (event);
    }
}

void ModeCoordinator::updateCursorMarker (double x01, const juce::String& name)
{
    if (visualizer == nullptr)
        return;

    // Only a non-standard brush shows the brush indicator next to the cursor.
    const bool isStandardBrush = controller.brushSettings->brushType == Services::BrushSettings::standardBrush;

    if (name == "mouseExit")
    {
        visualizer->hideCursor();
        if (!isStandardBrush)
            visualizer->setBrushIndicatorVisible (false);
        return;
    }

    // The marker sits on the base table, the layer Paint mode edits.
    const auto& function = controller.getTransferFunction();
    const auto& base = function.getBaseLayer();
    const int size = std::min (function.getTableSize(), static_cast<int> (base.size()));
    double value = 0.0;

    if (size > 0)
    {
        // Scales x01 across the full table and clamps to the shorter base layer. Example: table
        // 4096, x01 0.5 gives 2047.5, truncated to 2047. An empty base leaves the value at 0, so
        // the marker sits at 0.5.
        const int index = std::clamp (static_cast<int> (x01 * (function.getTableSize() - 1)), 0, size - 1);
        value = base[static_cast<std::size_t> (index)];
    }

    // The -1..1 sample is mapped to the 0..1 height the visualiser takes.
    visualizer->setCursorPosition ({x01, (value + 1.0) / 2.0});
    visualizer->setBrushIndicatorVisible (!isStandardBrush);
}

std::vector<ui_core::SplineAnchorDisplay> ModeCoordinator::getSplineAnchorsForDisplay() const
{
    std::vector<ui_core::SplineAnchorDisplay> records;

    if (currentModeId != Spline || splineMode == nullptr)
        return records;

    const auto anchors = controller.getTransferFunction().getSplineLayer().getAnchors();
    const auto& ids = getSplineMode()->getAnchorIds();
    records.reserve (anchors.size());

    for (std::size_t i = 0; i < anchors.size(); ++i)
    {
        const auto& anchor = anchors[i];
        // Ids are matched by position. An anchor past the end of Spline mode's id list gets -1,
        // which refreshSplineAnchors treats as not yet identified.
        const int id = i < ids.size() ? ids[i] : -1;
        records.push_back ({id, {(anchor.x + 1.0) / 2.0, (anchor.y + 1.0) / 2.0}, isEndpointX (anchor.x)});
    }

    return records;
}

void ModeCoordinator::refreshSplineAnchors()
{
    auto* spline = getSplineMode();
    auto* layer = visualizer != nullptr ? visualizer->getAnchorLayer() : nullptr;
    if (layer == nullptr || currentModeId != Spline || spline == nullptr)
        return;

    // Moved anchors follow on the window's next display tick, their dots and marks kept. Only a
    // new count makes new dots, which would come without marks.
    const auto records = getSplineAnchorsForDisplay();
    if ((int)records.size() == layer->getNumAnchors())
        return;

    // A list from outside (an undo, a fit) reaches Spline mode after the panel: until the mode has
    // given it ids, the display tick shows it.
    if (std::any_of (records.begin(), records.end(), [] (const auto& record) { return record.anchorId < 0; }))
        return;

    visualizer->setAnchors (records);

    std::set<int> selectedIds;
    // Spline mode keeps its selection as anchor indices; they are turned into ids, and indices
    // without an id are skipped.
    for (const int index : spline->getSelection())
        if (const auto id = spline->getAnchorId (index); id >= 0)
            selectedIds.insert (id);
    layer->setSelectedAnchors (selectedIds);

    // Puts the hovered and primary marks that forwardSplineState last recorded back onto the fresh
    // dots.
    if (hoveredAnchorId >= 0)
        visualizer->setAnchorHovered (hoveredAnchorId, true);
    if (primaryAnchorId >= 0)
        visualizer->setAnchorPrimary (primaryAnchorId, true);
}
} // namespace transfer_function_editor
