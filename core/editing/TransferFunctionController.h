#pragma once

#include "core/editing/ContentStore.h"
#include "core/editing/EditingMode.h"
#include "core/editing/IModeCoordinator.h"
#include "core/editing/Snapshot.h"
#include "core/editing/TableGeometry.h"
#include "core/editing/brushes/BrushSettings.h"
#include "core/editing/events/EquationTextChanged.h"
#include "core/editing/events/EventEmitter.h"
#include "core/editing/events/HarmonicsChanged.h"
#include "core/editing/events/OrderedListenerList.h"
#include "core/editing/events/PresetPathChanged.h"
#include "core/editing/events/SettingsChanged.h"
#include "core/editing/events/SplineChanged.h"
#include "core/editing/events/SubscriptionToken.h"
#include "core/editing/events/UndoStateChanged.h"
#include "engine/SplineAnchor.h"
#include "engine/SplineFitter.h"
#include "engine/UnifiedExpressionResult.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace juce
{
class UndoManager;
}

namespace dsp_core
{
class LayeredTransferFunction;
}

namespace transfer_function_editor::Handlers
{
class PaintOperationHandler;
class HarmonicOperationHandler;
class UnifiedExpressionHandler;
} // namespace transfer_function_editor::Handlers

namespace transfer_function_editor::Controllers
{
// The editing model between the interface and the live transfer function. Every edit of the
// function, its options and its texts goes through here and becomes one named undo step: the
// controller captures a Snapshot before and after the edit and records a TransferFunctionStateCommand
// that restores one or the other. Changes are published through the six event emitters and the
// symmetry listeners. Works with or without a mode coordinator attached. Nothing is recorded while
// the undo manager is undoing or redoing: a change made then belongs to the step being restored.
//
// Message thread only. Does not own the function, the undo manager, a content store or grid-snap
// settings it was given, the mode coordinator or the listeners; the undo manager must outlive it.
// On destruction its commands leave the undo history, and nothing posted reaches it any more.
class TransferFunctionController
{
public:
    struct GridSnapSettings
    {
        bool snapEnabled = false;
        double coarse = 0.25; // the grid choices the panel offers, in curve units
        double fine = 0.125;
        double ultrafine = 0.0625;
        double gridSize = 0.25; // the current grid step
    };

    // Told when odd symmetry or Goldilocks scaling changes; reads the new flag from the controller.
    class SymmetrySettingsListener
    {
    public:
        virtual ~SymmetrySettingsListener() = default;
        virtual void oddSymmetryChanged() = 0;
        virtual void goldilocksScalingChanged() {}
    };

    using UnifiedExpressionResult = Handlers::UnifiedExpressionResult;

    // Shared by the controller with its undo commands and posted calls, so that they can tell
    // whether it still exists. Message thread only.
    struct Lifeline
    {
        TransferFunctionController* controller = nullptr; // null once the controller is destroyed
        int liveCommands = 0;                             // commands that refer to the controller
    };

    // `undoManager` must not be null; its limits become 50 units and 50 transactions. Without a
    // content store or grid-snap settings the controller uses embedded ones.
    TransferFunctionController (dsp_core::LayeredTransferFunction& function, juce::UndoManager* undoManager,
                                GridSnapSettings* gridSnapSettings = nullptr,
                                IModeCoordinator* modeCoordinator = nullptr, ContentStore* contentStore = nullptr);
    ~TransferFunctionController();

    TransferFunctionController (const TransferFunctionController&) = delete;
    TransferFunctionController& operator= (const TransferFunctionController&) = delete;

    //==============================================================================================
    // Snapshots and transactions

    Snapshot captureSnapshot();

    // Applies the snapshot to the function and the controller, switches the attached coordinator to
    // its editing mode and emits every event. A content id the store does not hold leaves the base
    // table as it is. isRestoringSnapshot() stays true until the message loop runs a posted clear.
    void restoreSnapshot (const Snapshot& snapshot);

    // Opens a transaction: the controller's own edits record no steps until it is committed or
    // cancelled. A second call replaces the pending before-state.
    void beginTransaction();
    bool isTransactionOpen() const noexcept { return transactionOpen; }

    // Records one step under `name` when the state changed since beginTransaction. Does nothing
    // when no transaction is open.
    void commitTransaction (const juce::String& name);

    // Restores the state of beginTransaction. Does nothing when no transaction is open.
    void cancelTransaction();

    // Starts an open transaction over from the current state, as if beginTransaction were called
    // now, for a change that replaced what it was editing without a step of its own (a host's
    // restore): the edit in progress records only what it changes from here. Does nothing when no
    // transaction is open.
    void rebaseTransaction();

    // Runs `edit` and records one step under `name` when it changed the state, emitting the events
    // of what changed. Independent of an open transaction.
    void executeWithUndo (const juce::String& name, const std::function<void()>& edit);

    // Emits UndoStateChanged with the undo manager's state.
    void publishUndoState();

    bool isRestoringSnapshot() const noexcept { return restoringSnapshot; }

    //==============================================================================================
    // Edits

    bool canUndo() const;
    bool isSplineModeActive() const;

    void setHarmonics (const std::array<double, Snapshot::numCoefficients>& coefficients);
    void applyHarmonicCoefficients (const std::vector<double>& coefficients);
    void zeroEvenHarmonics();
    UnifiedExpressionResult applyUnifiedExpression (const juce::String& text);
    void enforceOddSymmetry();

    // The option setters record no step of their own: callers bracket them in a transaction.
    void setOddSymmetryEnabled (bool enabled);
    void setGoldilocksScalingEnabled (bool enabled);
    void setNormalizationEnabled (bool enabled);
    void setGridSnapEnabled (bool enabled);
    void setGridSize (double size);

    // Mode switches through the attached coordinator, each one step named `stepName`.
    void setEditingModeForUser (int mode, const juce::String& stepName);
    void enterSplineMode (const juce::String& stepName);

    void prepareSplineLayer (const dsp_core::SplineFitter::FitConfig& config);
    void fitSplineToCurve (const dsp_core::SplineFitter::FitConfig& config);
    void setSplineAnchors (const std::vector<dsp_core::SplineAnchor>& anchors,
                           const dsp_core::SplineFitter::FitConfig& config);
    void bakeSplineToBaseLayer();

    // Resets the function, options and texts to their initial state; records "Initialize Preset"
    // into the transaction the caller has begun on the undo manager when anything changed.
    void initializePreset();

    //==============================================================================================
    // Events and listeners

    [[nodiscard]] tfe::SubscriptionToken
    subscribeToSplineChanges (std::function<void (const tfe::events::SplineChanged&)> callback);
    void addSymmetrySettingsListener (SymmetrySettingsListener* listener);
    void removeSymmetrySettingsListener (SymmetrySettingsListener* listener);

    //==============================================================================================
    // Access

    dsp_core::LayeredTransferFunction& getTransferFunction() noexcept { return transferFunction; }
    juce::UndoManager& getUndoManager() noexcept { return *undoManager; }
    ContentStore& getContentStore() noexcept { return *contentStore; }
    const TableGeometry& getTableGeometry() const noexcept { return *tableGeometry; }
    GridSnapSettings& getGridSnapSettings() noexcept { return *gridSnapSettings; }
    const GridSnapSettings& getGridSnapSettings() const noexcept { return *gridSnapSettings; }
    const std::shared_ptr<Lifeline>& getLifeline() const noexcept { return lifeline; }

    //==============================================================================================
    // State that the editor's modes and the processor read and write directly

    // Set by the transfer-function panel while it exists; null otherwise.
    IModeCoordinator* modeCoordinator = nullptr;

    bool isPainting = false; // set and cleared by Paint mode around a stroke
    int lastPaintIndex = -1; // table index of the last stroke point; written by Paint mode
    std::unique_ptr<Services::BrushSettings> brushSettings;
    std::unique_ptr<Handlers::PaintOperationHandler> paintHandler;

    bool oddSymmetryEnabled = true;
    bool goldilocksScalingEnabled = false;
    juce::String currentPresetPath;
    juce::String equationText;

    // Called after each step that holds the controller's state (its own, or a preset load's) is
    // recorded, undone or redone, and after a preset load that could not be recorded; the processor
    // tells the host from it that the project has changed. May be empty.
    std::function<void()> onStepApplied;
    void stepApplied() const
    {
        if (onStepApplied)
            onStepApplied();
    }

    tfe::EventEmitter<tfe::events::UndoStateChanged> undoStateChangedEmitter;
    tfe::EventEmitter<tfe::events::HarmonicsChanged> harmonicsChangedEmitter;
    tfe::EventEmitter<tfe::events::SplineChanged> splineChangedEmitter;
    tfe::EventEmitter<tfe::events::SettingsChanged> settingsChangedEmitter;
    tfe::EventEmitter<tfe::events::EquationTextChanged> equationTextChangedEmitter;
    tfe::EventEmitter<tfe::events::PresetPathChanged> presetPathChangedEmitter;

private:
    bool isPerformingUndoRedo() const;
    void recordStep (const Snapshot& before, const Snapshot& after, const juce::String& name);
    void emitSettingsChanged();
    void applyOddSymmetryToBaseTable();
    void resetBrushParametersToSizePreset();

    dsp_core::LayeredTransferFunction& transferFunction;
    juce::UndoManager* undoManager;
    ContentStore embeddedContentStore;
    ContentStore* contentStore;
    std::unique_ptr<TableGeometry> tableGeometry;
    bool restoringSnapshot = false;
    bool transactionOpen = false;
    Snapshot pendingBefore;
    std::unique_ptr<Handlers::HarmonicOperationHandler> harmonicHandler;
    std::unique_ptr<Handlers::UnifiedExpressionHandler> expressionHandler;
    GridSnapSettings embeddedGridSnapSettings;
    GridSnapSettings* gridSnapSettings;
    tfe::OrderedListenerList<SymmetrySettingsListener> symmetryListeners;
    std::shared_ptr<Lifeline> lifeline;
};
} // namespace transfer_function_editor::Controllers
