/*
 * Edits a layered transfer function for the user and records each change in the shared undo
 * manager as a pair of before and after snapshots. captureSnapshot and restoreSnapshot convert
 * between a Snapshot and the live function plus the controller's own settings; the snapshot's base
 * table is kept in the content store. executeWithUndo and the begin, commit and cancel calls wrap
 * an edit between two captures and record a TransferFunctionStateCommand only when the captures
 * differ. Changes are reported through typed emitters and symmetry listeners. A shared lifeline
 * lets commands and posted callbacks detect a destroyed controller.
 */
#include "core/editing/TransferFunctionController.h"

#include "core/editing/TransferFunctionStateCommand.h"
#include "core/editing/handlers/HarmonicOperationHandler.h"
#include "core/editing/handlers/PaintOperationHandler.h"
#include "engine/LayeredTransferFunction.h"
#include "engine/UnifiedExpressionHandler.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>

namespace transfer_function_editor::Controllers
{
namespace
{
using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;

// Snapshots older than schema 5 stored no usable render mode; it follows from the editing mode.
int renderModeForRestore (const Snapshot& snapshot)
{
    if (snapshot.version >= 5)
        return snapshot.renderMode;

    // Schema 5 and later store the render mode, so it is used as is. For older snapshots Harmonic
    // maps to Harmonics, Spline to Spline, and Paint and Equation to BaseLayer; an unknown editing
    // mode falls back to the stored value.
    switch (snapshot.editingMode)
    {
    case Paint:
    case Equation:
        return static_cast<int> (RenderMode::BaseLayer);
    case Harmonic:
        return static_cast<int> (RenderMode::Harmonics);
    case Spline:
        return static_cast<int> (RenderMode::Spline);
    default:
        return snapshot.renderMode;
    }
}

tfe::events::HarmonicsChanged harmonicsEvent (const std::array<double, Snapshot::numCoefficients>& coefficients)
{
    tfe::events::HarmonicsChanged event;
    event.coefficients = coefficients;
    return event;
}

tfe::events::SettingsChanged settingsEventOf (const Snapshot& snapshot)
{
    return {snapshot.gridSnapEnabled, snapshot.gridSize, snapshot.normalizationEnabled, snapshot.oddSymmetry,
            snapshot.goldilocksScaling};
}

// Exact comparison, tangents included: what executeWithUndo reports as a spline change.
bool anchorsDiffer (const std::vector<dsp_core::SplineAnchor>& a, const std::vector<dsp_core::SplineAnchor>& b)
{
    // Unlike Snapshot::isEquivalentTo, this also compares tangents and custom-tangent flags, and
    // it uses exact equality.
    if (a.size() != b.size())
        return true;

    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].hasCustomTangent != b[i].hasCustomTangent ||
            a[i].tangent != b[i].tangent)
            return true;

    return false;
}
} // namespace

// A null content store or grid-snap settings falls back to the controller's embedded one. The undo
// manager has no fallback, so it must be given.
TransferFunctionController::TransferFunctionController (dsp_core::LayeredTransferFunction& function,
                                                        juce::UndoManager* undoManagerToUse,
                                                        GridSnapSettings* gridSnapSettingsToUse,
                                                        IModeCoordinator* modeCoordinatorToUse,
                                                        ContentStore* contentStoreToUse)
    : modeCoordinator (modeCoordinatorToUse), transferFunction (function), undoManager (undoManagerToUse),
      contentStore (contentStoreToUse != nullptr ? contentStoreToUse : &embeddedContentStore),
      gridSnapSettings (gridSnapSettingsToUse != nullptr ? gridSnapSettingsToUse : &embeddedGridSnapSettings),
      lifeline (std::make_shared<Lifeline>())
{
    jassert (undoManager != nullptr);
    // The lifeline is shared with commands and with posted restore callbacks, which reach the
    // controller through this pointer.
    lifeline->controller = this;

    // Geometry is copied from the function once, at construction.
    tableGeometry = std::make_unique<TableGeometry>();
    tableGeometry->tableSize = function.getTableSize();
    tableGeometry->minX = function.getMinX();
    tableGeometry->maxX = function.getMaxX();

    // Starts with the parameters Initialize Preset gives (the Standard brush's Medium size), so that
    // initialising a fresh controller changes nothing and records no step.
    brushSettings = std::make_unique<Services::BrushSettings>();
    resetBrushParametersToSizePreset();

    // The handlers ask for the odd-symmetry flag at the moment they need it.
    paintHandler = std::make_unique<Handlers::PaintOperationHandler> (function, *brushSettings, *tableGeometry,
                                                                      [this] { return oddSymmetryEnabled; });
    harmonicHandler = std::make_unique<Handlers::HarmonicOperationHandler> (function);
    expressionHandler =
        std::make_unique<Handlers::UnifiedExpressionHandler> (function, [this] { return oddSymmetryEnabled; });

    // The manager is shared, so these 50-unit, 50-transaction limits replace any limits it already
    // had.
    undoManager->setMaxNumberOfStoredUnits (50, 50);
}

TransferFunctionController::~TransferFunctionController()
{
    // Cleared first, so a command or a posted callback that outlives the controller finds null and
    // does nothing.
    lifeline->controller = nullptr;

    // Steps that would restore into a destroyed controller must not stay undoable. The undo manager
    // cannot drop single actions, so the whole history goes.
    if (lifeline->liveCommands > 0)
        undoManager->clearUndoHistory();
}

//==================================================================================================
Snapshot TransferFunctionController::captureSnapshot()
{
    Snapshot snapshot;
    snapshot.version = Snapshot::schemaVersion;
    snapshot.tableSize = transferFunction.getTableSize();
    snapshot.timestampMs = juce::Time::currentTimeMillis();

    const auto& coefficients = transferFunction.getCoefficients();
    // At most 41 coefficients are copied; if the function holds fewer, the rest stay 0.
    for (std::size_t i = 0; i < coefficients.size() && i < snapshot.harmonicCoefficients.size(); ++i)
        snapshot.harmonicCoefficients[i] = coefficients[i];

    snapshot.renderMode = static_cast<int> (transferFunction.getRenderMode());
    // splineActive follows the render mode, so anchors are captured only while Spline renders;
    // otherwise the vector stays empty.
    snapshot.splineActive = transferFunction.getRenderMode() == RenderMode::Spline;
    if (snapshot.splineActive)
        snapshot.splineAnchors = transferFunction.getSplineLayer().getAnchors();

    snapshot.oddSymmetry = oddSymmetryEnabled;
    snapshot.goldilocksScaling = goldilocksScalingEnabled;
    snapshot.gridSize = gridSnapSettings->gridSize;
    snapshot.gridSnapEnabled = gridSnapSettings->snapEnabled;
    snapshot.brushParameters = brushSettings->parameters;
    snapshot.currentPresetPath = currentPresetPath;
    snapshot.equationText = equationText;
    snapshot.normalizationEnabled = transferFunction.isNormalizationEnabled();

    // Without a coordinator the mode is inferred as Spline or Paint, so Harmonic is never recorded
    // then.
    if (modeCoordinator != nullptr)
        snapshot.editingMode = modeCoordinator->currentMode();
    else
        snapshot.editingMode = snapshot.splineActive ? Spline : Paint;

    const auto& baseTable = transferFunction.getBaseLayer();
    // Stores at most tableSize values: a 16384-entry base layer with tableSize 16384 is stored in
    // full, and a negative tableSize clamps to 0, giving an empty table. Storing also drops tables
    // no one else holds.
    const auto count = std::min (baseTable.size(), static_cast<std::size_t> (std::max (0, snapshot.tableSize)));
    auto stored = contentStore->store (baseTable.data(), count);
    snapshot.contentId = stored.id;
    // Holding the table keeps the id valid for as long as this snapshot or a copy of it lives.
    snapshot.storedTable = std::move (stored.table);

    return snapshot;
}

void TransferFunctionController::restoreSnapshot (const Snapshot& snapshot)
{
    // Set before anything changes, because setEditingModeForUser ignores mode switches while it is
    // true. Only the call posted at the end clears it.
    restoringSnapshot = true;

    // Worked out up front, since the coordinator's mode switch below may change the function's
    // render mode.
    const int finalRenderMode = renderModeForRestore (snapshot);

    for (int i = 0; i < Snapshot::numCoefficients; ++i)
        transferFunction.setCoefficient (i, snapshot.harmonicCoefficients[(std::size_t)i]);

    // An id the store does not hold (a snapshot that capture did not make) leaves the table as it is.
    if (const auto table = contentStore->retrieve (snapshot.contentId))
    {
        // Copies the shortest of three lengths: the snapshot's size, the stored table and the live
        // table. A 16384-value snapshot restored into an 8192-entry function writes 8192 values.
        const auto count = std::min ({static_cast<std::size_t> (std::max (0, snapshot.tableSize)), table->size(),
                                      static_cast<std::size_t> (std::max (0, transferFunction.getTableSize()))});

        for (std::size_t i = 0; i < count; ++i)
            transferFunction.setBaseLayerValue (static_cast<int> (i), (*table)[i]);
    }

    // A provisional render mode; the final one is applied after the coordinator's mode switch.
    transferFunction.setRenderMode (snapshot.splineActive ? RenderMode::Spline : RenderMode::BaseLayer);
    transferFunction.setSplineAnchors (snapshot.splineActive ? snapshot.splineAnchors
                                                             : std::vector<dsp_core::SplineAnchor>{});

    // Compared before the assignments, so listeners hear only about flags that actually change.
    const bool oddSymmetryChanged = oddSymmetryEnabled != snapshot.oddSymmetry;
    const bool goldilocksChanged = goldilocksScalingEnabled != snapshot.goldilocksScaling;
    oddSymmetryEnabled = snapshot.oddSymmetry;
    goldilocksScalingEnabled = snapshot.goldilocksScaling;
    gridSnapSettings->gridSize = snapshot.gridSize;
    gridSnapSettings->snapEnabled = snapshot.gridSnapEnabled;
    brushSettings->parameters = snapshot.brushParameters;
    resetBrushParametersToSizePreset();

    // Only the preset path is reported on change alone; the four events below fire on every
    // restore.
    const bool presetPathChanged = currentPresetPath != snapshot.currentPresetPath;
    currentPresetPath = snapshot.currentPresetPath;
    equationText = snapshot.equationText;

    transferFunction.setNormalizationEnabled (snapshot.normalizationEnabled);

    if (oddSymmetryChanged)
        symmetryListeners.call ([] (SymmetrySettingsListener& l) { l.oddSymmetryChanged(); });
    if (goldilocksChanged)
        symmetryListeners.call ([] (SymmetrySettingsListener& l) { l.goldilocksScalingChanged(); });

    // The coordinator's setMode captures a snapshot through this controller and may set a render
    // mode, which is why restoringSnapshot is already true here.
    if (modeCoordinator != nullptr)
        modeCoordinator->setMode (snapshot.editingMode);

    // After the mode switch, so that the render mode an activated mode sets does not win.
    transferFunction.setRenderMode (static_cast<RenderMode> (finalRenderMode));

    harmonicsChangedEmitter.emit (harmonicsEvent (snapshot.harmonicCoefficients));
    splineChangedEmitter.emit ({snapshot.splineActive, snapshot.splineAnchors});
    settingsChangedEmitter.emit (settingsEventOf (snapshot));
    equationTextChangedEmitter.emit ({snapshot.equationText});
    if (presetPathChanged)
        presetPathChangedEmitter.emit ({snapshot.currentPresetPath});

    // Mode-switch requests raised while the interface catches up with the restore are ignored
    // until the message loop has run. The posted call does nothing once the controller is gone.
    juce::MessageManager::callAsync (
        [weakLifeline = std::weak_ptr<Lifeline> (lifeline)]
        {
            // The lock fails once every shared owner of the lifeline is gone, and controller is
            // null after the destructor has run; in either case nothing is touched.
            if (const auto alive = weakLifeline.lock())
                if (alive->controller != nullptr)
                    alive->controller->restoringSnapshot = false;
        });
}

void TransferFunctionController::beginTransaction()
{
    transactionOpen = true;
    // Calling this again while a transaction is open replaces the before state, so the eventual
    // step covers only the changes made after the second call.
    pendingBefore = captureSnapshot();
}

void TransferFunctionController::commitTransaction (const juce::String& name)
{
    // A commit without an open transaction does nothing, so a second or stray commit records no
    // step.
    if (!transactionOpen)
        return;

    transactionOpen = false;
    const auto after = captureSnapshot();

    // An unchanged state, or a commit during an undo or redo, records nothing; the transaction is
    // closed either way.
    if (!pendingBefore.isEquivalentTo (after) && !isPerformingUndoRedo())
    {
        undoManager->beginNewTransaction (name);
        undoManager->perform (new TransferFunctionStateCommand (*this, pendingBefore, after, name));
        publishUndoState();
    }

    // Resetting drops this snapshot's hold on its table, so the store can release it later.
    pendingBefore = Snapshot{};
}

void TransferFunctionController::cancelTransaction()
{
    if (!transactionOpen)
        return;

    transactionOpen = false;
    // Rolls the live state back to where the transaction began; no step is recorded.
    restoreSnapshot (pendingBefore);
    pendingBefore = Snapshot{};
}

void TransferFunctionController::rebaseTransaction()
{
    // Moves the starting point to now, so changes made so far become part of the baseline and are
    // left out of the step.
    if (transactionOpen)
        pendingBefore = captureSnapshot();
}

void TransferFunctionController::executeWithUndo (const juce::String& name, const std::function<void()>& edit)
{
    // Both captures go through the content store; an unchanged table finds its existing id.
    const auto before = captureSnapshot();

    if (edit)
        edit();

    auto after = captureSnapshot();
    after.label = name;

    // An edit that changes nothing emits no event and records no step.
    if (before.isEquivalentTo (after))
        return;

    // Each emitter fires only for its own part, compared exactly; the coefficient arrays are
    // compared as whole arrays.
    if (before.harmonicCoefficients != after.harmonicCoefficients)
        harmonicsChangedEmitter.emit (harmonicsEvent (after.harmonicCoefficients));

    if (before.splineActive != after.splineActive || anchorsDiffer (before.splineAnchors, after.splineAnchors))
        splineChangedEmitter.emit ({after.splineActive, after.splineAnchors});

    if (before.gridSnapEnabled != after.gridSnapEnabled || before.gridSize != after.gridSize ||
        before.normalizationEnabled != after.normalizationEnabled || before.oddSymmetry != after.oddSymmetry)
        settingsChangedEmitter.emit (settingsEventOf (after));

    if (before.equationText != after.equationText)
        equationTextChangedEmitter.emit ({after.equationText});

    if (before.currentPresetPath != after.currentPresetPath)
        presetPathChangedEmitter.emit ({after.currentPresetPath});

    // During an undo or redo the events above still fire, but no step is recorded.
    if (isPerformingUndoRedo())
        return;

    undoManager->beginNewTransaction (name);
    undoManager->perform (new TransferFunctionStateCommand (*this, before, after, name));
    // Opens a fresh transaction so the next action does not join this step.
    undoManager->beginNewTransaction();
    publishUndoState();
}

void TransferFunctionController::publishUndoState()
{
    undoStateChangedEmitter.emit ({undoManager->canUndo(), undoManager->canRedo(), undoManager->getUndoDescription(),
                                   undoManager->getRedoDescription()});
}

bool TransferFunctionController::isPerformingUndoRedo() const
{
    // The undo manager refuses (and deletes) an action performed from inside an undo or redo; a
    // change made while restoring belongs to the step being undone or redone, so none is recorded.
    return undoManager->isPerformingUndoRedo();
}

//==================================================================================================
bool TransferFunctionController::canUndo() const
{
    return undoManager->canUndo();
}

bool TransferFunctionController::isSplineModeActive() const
{
    if (modeCoordinator != nullptr)
        return modeCoordinator->currentMode() == Spline;

    return transferFunction.getRenderMode() == RenderMode::Spline;
}

void TransferFunctionController::setHarmonics (const std::array<double, Snapshot::numCoefficients>& coefficients)
{
    const std::vector<double> values (coefficients.begin(), coefficients.end());

    // Inside an open transaction the values are applied and left for the caller's commit;
    // otherwise they form their own "Set Harmonics" step.
    if (transactionOpen)
    {
        applyHarmonicCoefficients (values);
        return;
    }

    beginTransaction();
    applyHarmonicCoefficients (values);
    commitTransaction ("Set Harmonics");
}

void TransferFunctionController::applyHarmonicCoefficients (const std::vector<double>& coefficients)
{
    // Writes only as many coefficients as the function holds; extra inputs are dropped, and unused
    // slots of the event stay 0.
    const auto available = transferFunction.getCoefficients().size();
    for (std::size_t i = 0; i < coefficients.size() && i < available; ++i)
        transferFunction.setCoefficient (static_cast<int> (i), coefficients[i]);

    tfe::events::HarmonicsChanged event;
    for (std::size_t i = 0; i < coefficients.size() && i < event.coefficients.size(); ++i)
        event.coefficients[i] = coefficients[i];

    harmonicsChangedEmitter.emit (event);
}

void TransferFunctionController::zeroEvenHarmonics()
{
    // Same pattern: applied directly within an open transaction, otherwise recorded as its own
    // step.
    if (transactionOpen)
        harmonicHandler->zeroEvenHarmonics();
    else
        executeWithUndo ("Zero Even Harmonics", [this] { harmonicHandler->zeroEvenHarmonics(); });
}

TransferFunctionController::UnifiedExpressionResult
TransferFunctionController::applyUnifiedExpression (const juce::String& text)
{
    UnifiedExpressionResult result{false, {}};

    // The text is stored only on success, so a failed expression leaves equationText as it was
    // and, if nothing else changed, records no step.
    executeWithUndo ("Apply Unified Expression",
                     [this, &text, &result]
                     {
                         result = expressionHandler->apply (text);
                         if (result.success)
                             equationText = text;
                     });

    // This harmonics event is read back from the function and is emitted even if executeWithUndo
    // already emitted one.
    if (result.success)
    {
        tfe::events::HarmonicsChanged event;
        const auto& coefficients = transferFunction.getCoefficients();
        for (std::size_t i = 0; i < coefficients.size() && i < event.coefficients.size(); ++i)
            event.coefficients[i] = coefficients[i];
        harmonicsChangedEmitter.emit (event);
    }

    return result;
}

void TransferFunctionController::enforceOddSymmetry()
{
    if (transactionOpen)
        applyOddSymmetryToBaseTable();
    else
        executeWithUndo ("Enforce Odd Symmetry", [this] { applyOddSymmetryToBaseTable(); });
}

void TransferFunctionController::applyOddSymmetryToBaseTable()
{
    // Same mirroring as the unified expression's, middle pair of an even table included.
    dsp_core::mirrorBaseLayerOddSymmetric (transferFunction);
}

void TransferFunctionController::setOddSymmetryEnabled (bool enabled)
{
    // Set first, so the handlers' symmetry callbacks and the enforcement calls below see the new
    // value.
    oddSymmetryEnabled = enabled;

    if (enabled)
    {
        // Without a coordinator the mode counts as Paint, so only the base table is mirrored.
        const int mode = modeCoordinator != nullptr ? modeCoordinator->currentMode() : Paint;

        // Spline mode keeps its anchors symmetric itself.
        if (mode == Harmonic)
        {
            // Outside a transaction each call records its own step when it changes something, so
            // enabling in Harmonic mode can add two steps.
            zeroEvenHarmonics();
            enforceOddSymmetry();
        }
        else if (mode != Spline)
        {
            enforceOddSymmetry();
        }
    }

    // Listeners are told even when symmetry is being disabled or the flag did not change.
    symmetryListeners.call ([] (SymmetrySettingsListener& l) { l.oddSymmetryChanged(); });
}

void TransferFunctionController::setGoldilocksScalingEnabled (bool enabled)
{
    goldilocksScalingEnabled = enabled;
    symmetryListeners.call ([] (SymmetrySettingsListener& l) { l.goldilocksScalingChanged(); });
}

void TransferFunctionController::setNormalizationEnabled (bool enabled)
{
    transferFunction.setNormalizationEnabled (enabled);
    emitSettingsChanged();
}

void TransferFunctionController::setGridSnapEnabled (bool enabled)
{
    // Equal values return early, so no event fires; the grid-size check below compares exactly in
    // the same way.
    if (enabled == gridSnapSettings->snapEnabled)
        return;

    gridSnapSettings->snapEnabled = enabled;
    emitSettingsChanged();
}

void TransferFunctionController::setGridSize (double size)
{
    if (size == gridSnapSettings->gridSize)
        return;

    gridSnapSettings->gridSize = size;
    emitSettingsChanged();
}

void TransferFunctionController::emitSettingsChanged()
{
    settingsChangedEmitter.emit ({gridSnapSettings->snapEnabled, gridSnapSettings->gridSize,
                                  transferFunction.isNormalizationEnabled(), oddSymmetryEnabled,
                                  goldilocksScalingEnabled});
}

void TransferFunctionController::setEditingModeForUser (int mode, const juce::String& stepName)
{
    // Without a coordinator the request is ignored and no step is recorded.
    if (modeCoordinator == nullptr)
        return;

    // One step holds the bake of the old mode's layer and the switch, so undo restores both.
    executeWithUndo (stepName,
                     [this, mode]
                     {
                         // Checked again inside the edit: if a restore is still settling or the
                         // mode is already current, the edit changes nothing and executeWithUndo
                         // records nothing.
                         if (modeCoordinator != nullptr && mode != modeCoordinator->currentMode() && !restoringSnapshot)
                             modeCoordinator->transitionToMode (mode);
                     });
}

void TransferFunctionController::enterSplineMode (const juce::String& stepName)
{
    // An early return avoids a capture pair that could only compare equal.
    if (isSplineModeActive())
        return;

    executeWithUndo (stepName,
                     [this]
                     {
                         if (modeCoordinator != nullptr && modeCoordinator->currentMode() != Spline)
                         {
                             // Leaving Harmonic folds the composite into the base table, within
                             // the same undo step as the switch.
                             if (modeCoordinator->currentMode() == Harmonic)
                                 transferFunction.bakeCompositeIfNeeded();

                             modeCoordinator->setMode (Spline);
                         }

                         prepareSplineLayer (dsp_core::SplineFitter::FitConfig{});
                     });
}

void TransferFunctionController::prepareSplineLayer (const dsp_core::SplineFitter::FitConfig& config)
{
    // Without a coordinator, nonempty anchors are reported in the branch below and again after it.
    transferFunction.setRenderMode (RenderMode::Spline);

    // With a coordinator, activating Spline mode has fitted the curve already.
    if (modeCoordinator == nullptr)
    {
        if (transferFunction.getSplineLayer().getAnchors().empty())
            fitSplineToCurve (config);
        else
            splineChangedEmitter.emit ({true, transferFunction.getSplineLayer().getAnchors()});
    }

    splineChangedEmitter.emit ({true, transferFunction.getSplineLayer().getAnchors()});
}

void TransferFunctionController::fitSplineToCurve (const dsp_core::SplineFitter::FitConfig& config)
{
    // Fit what the curve shows: fold the visible layer into the base table first.
    const auto renderMode = transferFunction.getRenderMode();
    // Harmonics are baked with bakeComposite here, whereas enterSplineMode uses
    // bakeCompositeIfNeeded.
    if (renderMode == RenderMode::Harmonics)
        transferFunction.bakeComposite();
    else if (renderMode == RenderMode::Spline)
        transferFunction.bakeSplineToBaseLayer();

    dsp_core::SplineFitter::FitResult result;

    if (!oddSymmetryEnabled)
    {
        result = dsp_core::SplineFitter::fit (transferFunction, config);
    }
    else
    {
        // Fit the left half [-1, 0] alone and mirror it, so the spline is exactly odd.
        const int size = transferFunction.getTableSize();
        // Spans [-1, 0] at the full table size, and each entry is sampled from the live function
        // at that entry's x, so the fitter sees only the left half at full resolution.
        dsp_core::LayeredTransferFunction leftHalf (size, -1.0, 0.0);
        leftHalf.setCoefficient (0, 1.0);
        leftHalf.setCoefficient (1, 0.0);
        for (int i = 0; i < size; ++i)
            leftHalf.setBaseLayerValue (i, transferFunction.evaluate (leftHalf.indexToX (i)));

        result = dsp_core::SplineFitter::fit (leftHalf, config);

        std::vector<dsp_core::SplineAnchor> anchors;
        anchors.reserve (result.anchors.size() * 2);

        for (auto anchor : result.anchors)
        {
            // An anchor at the centre must pass through the origin for the curve to be odd.
            if (std::abs (anchor.x) < 1e-6)
            {
                // For example, an anchor at x = 3e-7, y = 0.01 becomes (0, 0).
                anchor.x = 0.0;
                anchor.y = 0.0;
            }
            anchors.push_back (anchor);
        }

        const auto fittedCount = anchors.size();
        // Loops over the original count only, so the appended mirror anchors are not mirrored
        // again, and an anchor at 0 gets no twin. Fitted anchors (-1, -0.8), (-0.5, -0.4) and (0,
        // 0) become five once (1, 0.8) and (0.5, 0.4) are added.
        for (std::size_t i = 0; i < fittedCount; ++i)
            if (anchors[i].x != 0.0)
                anchors.push_back ({-anchors[i].x, -anchors[i].y, false, 0.0});

        // Sorting by x puts each mirror anchor in its place before tangents are computed for the
        // full set.
        std::stable_sort (anchors.begin(), anchors.end(),
                          [] (const dsp_core::SplineAnchor& a, const dsp_core::SplineAnchor& b) { return a.x < b.x; });
        dsp_core::SplineFitter::computeTangents (anchors, config);

        result.anchors = std::move (anchors);
        result.numAnchors = static_cast<int32_t> (result.anchors.size());
    }

    // A failed fit leaves the anchors as they were; its message is not shown here.
    if (!result.success)
        return;

    transferFunction.setSplineAnchors (result.anchors);
    splineChangedEmitter.emit ({transferFunction.getRenderMode() == RenderMode::Spline, result.anchors});
}

void TransferFunctionController::setSplineAnchors (const std::vector<dsp_core::SplineAnchor>& anchors,
                                                   const dsp_core::SplineFitter::FitConfig& config)
{
    // Tangents are computed on a copy; the caller's vector is left unchanged.
    auto withTangents = anchors;
    dsp_core::SplineFitter::computeTangents (withTangents, config);

    transferFunction.setSplineAnchors (withTangents);
    splineChangedEmitter.emit ({transferFunction.getRenderMode() == RenderMode::Spline, withTangents});
}

void TransferFunctionController::bakeSplineToBaseLayer()
{
    const auto& spline = transferFunction.getSplineLayer();
    const int size = transferFunction.getTableSize();

    // Samples the spline at each index's x. The coefficients are then set to 1 for index 0 and 0
    // for the rest, the function renders BaseLayer, and the anchors are cleared.
    for (int i = 0; i < size; ++i)
        transferFunction.setBaseLayerValue (i, spline.evaluate (transferFunction.indexToX (i)));

    transferFunction.setCoefficient (0, 1.0);
    for (int i = 1; i < Snapshot::numCoefficients; ++i)
        transferFunction.setCoefficient (i, 0.0);

    transferFunction.setRenderMode (RenderMode::BaseLayer);
    transferFunction.setSplineAnchors ({});

    splineChangedEmitter.emit ({false, {}});
}

void TransferFunctionController::initializePreset()
{
    // The default state is written straight into the function. The base table becomes tanh(2x); at
    // x = 0.5 that is tanh(1), about 0.7616.
    auto before = captureSnapshot();
    before.label = "Before Initialize Preset";

    const int size = transferFunction.getTableSize();
    for (int i = 0; i < size; ++i)
        transferFunction.setBaseLayerValue (i, std::tanh (2.0 * transferFunction.indexToX (i)));

    transferFunction.setCoefficient (0, 0.0);
    transferFunction.setCoefficient (1, 1.0);
    for (int i = 2; i < Snapshot::numCoefficients; ++i)
        transferFunction.setCoefficient (i, 0.0);

    transferFunction.setRenderMode (RenderMode::Harmonics);
    transferFunction.setSplineAnchors ({});
    transferFunction.setNormalizationEnabled (true);

    oddSymmetryEnabled = true;
    goldilocksScalingEnabled = false;
    gridSnapSettings->gridSize = 0.25;
    gridSnapSettings->snapEnabled = false;
    brushSettings->parameters = Services::BrushParameters{};
    resetBrushParametersToSizePreset();

    currentPresetPath = {};
    equationText = {};

    if (modeCoordinator != nullptr)
    {
        transferFunction.setRenderMode (RenderMode::Harmonics);
        modeCoordinator->setMode (Harmonic);
    }

    auto after = captureSnapshot();
    after.label = "Initialize Preset";

    // A controller already in the default state records nothing; the brush reset in the
    // constructor makes this true of a fresh controller.
    if (before.isEquivalentTo (after))
        return;

    splineChangedEmitter.emit ({after.splineActive, {}});
    harmonicsChangedEmitter.emit (harmonicsEvent (after.harmonicCoefficients));
    settingsChangedEmitter.emit (settingsEventOf (after));
    symmetryListeners.call ([] (SymmetrySettingsListener& l) { l.oddSymmetryChanged(); });
    presetPathChangedEmitter.emit ({juce::String()});

    // As in executeWithUndo, the events fire but no step is recorded during an undo or redo.
    if (isPerformingUndoRedo())
        return;

    // The caller has begun the "Initialize Preset" transaction on the undo manager.
    undoManager->perform (new TransferFunctionStateCommand (*this, before, after, "Initialize Preset"));
    // Unlike executeWithUndo, no new transaction is begun afterwards, because the caller owns the
    // transaction.
    publishUndoState();
}

void TransferFunctionController::resetBrushParametersToSizePreset()
{
    // The brush menus show the brush type and size, not the parameters: keep the parameters those
    // of the current type and size so that what is shown and what paints agree.
    brushSettings->applySizePreset (brushSettings->sizeIndex);
}

//==================================================================================================
tfe::SubscriptionToken
TransferFunctionController::subscribeToSplineChanges (std::function<void (const tfe::events::SplineChanged&)> callback)
{
    return splineChangedEmitter.subscribe (std::move (callback));
}

void TransferFunctionController::addSymmetrySettingsListener (SymmetrySettingsListener* listener)
{
    symmetryListeners.add (listener);
}

void TransferFunctionController::removeSymmetrySettingsListener (SymmetrySettingsListener* listener)
{
    symmetryListeners.remove (listener);
}
} // namespace transfer_function_editor::Controllers
