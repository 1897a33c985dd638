/*
 * Tests the controller's capture and restore of the whole editing state, its undo transactions,
 * and how its undo steps behave once it is gone. The fixture builds a controller on a 1024-entry
 * function with a shared ContentStore and an EventLog that records listener events by name.
 * captureSnapshot files the table in the store under its hash. restoreSnapshot writes every field
 * back, emits events in a fixed order and sets a restoring flag that a posted call clears later.
 * beginTransaction with commitTransaction or cancelTransaction, and executeWithUndo, record a
 * TransferFunctionStateCommand only when the captured state really changed.
 */
#include "ControllerTestSupport.h"

#include "core/editing/TransferFunctionStateCommand.h"
#include "engine/LayeredTransferFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace controller_test;
using transfer_function_editor::ContentStore;
using transfer_function_editor::Controllers::TransferFunctionStateCommand;

namespace
{
class ControllerState : public ::testing::Test
{
public:
    // Small enough for quick tests; it also makes the ramp in writeTable easy to reason about.
    static constexpr int tableSize = 1024;

    void SetUp() override
    {
        // The fixture's own store is passed so tests can count and inspect what captures put in
        // it.
        controller = std::make_unique<Controller> (function, &undoManager, nullptr, nullptr, &store);
        log = std::make_unique<EventLog> (*controller);
    }

    void TearDown() override
    {
        // The log was built on the controller, so it goes first. Then pumpPostedCalls drains calls
        // such as the posted clear of the restoring flag.
        log.reset();
        controller.reset();
        pumpPostedCalls();
    }

    // Unlike TearDown this pumps nothing, so tests can check what queued calls do after the
    // controller has gone.
    void destroyController()
    {
        log.reset();
        controller.reset();
    }

    std::vector<double> table() const { return function.getBaseLayer(); }

    // Writes a recognisable table: a ramp with an offset, plus a NaN and a negative zero.
    void writeTable (double offset)
    {
        // Entry i gets -1 + 2i/1023 + offset, so entry 0 is -1 + offset and entry 1023 is 1 +
        // offset; with offset 0.5, entry 1023 is 1.5.
        for (int i = 0; i < tableSize; ++i)
            function.setBaseLayerValue (i, -1.0 + 2.0 * i / (tableSize - 1) + offset);
        // A NaN never equals itself under == and -0.0 equals 0.0, so these two entries can only be
        // matched by a bitwise comparison such as sameBits.
        function.setBaseLayerValue (5, std::numeric_limits<double>::quiet_NaN());
        function.setBaseLayerValue (6, -0.0);
    }

    juce::UndoManager undoManager;
    dsp_core::LayeredTransferFunction function{tableSize, -1.0, 1.0};
    ContentStore store;
    std::unique_ptr<Controller> controller;
    std::unique_ptr<EventLog> log;
};

using Names = std::vector<std::string>;
} // namespace

//==================================================================================================
// Construction and capture

TEST_F (ControllerState, StartsWithTheDocumentedMembers)
{
    EXPECT_EQ (controller->brushSettings->brushType, 0);
    EXPECT_EQ (controller->brushSettings->sizeIndex, 1);
    EXPECT_NE (controller->brushSettings->strategy, nullptr);
    // The Standard brush's Medium size, as Initialize Preset and the brush menus leave it.
    transfer_function_editor::Services::BrushParameters standardMedium;
    standardMedium.radius = 32;
    // Only the radius differs from a default-constructed BrushParameters.
    EXPECT_EQ (controller->brushSettings->parameters, standardMedium);
    EXPECT_EQ (controller->getTableGeometry().tableSize, tableSize);
    EXPECT_EQ (controller->getTableGeometry().minX, -1.0);
    EXPECT_EQ (controller->getTableGeometry().maxX, 1.0);
    EXPECT_TRUE (controller->oddSymmetryEnabled);
    EXPECT_FALSE (controller->goldilocksScalingEnabled);
    EXPECT_FALSE (controller->getGridSnapSettings().snapEnabled);
    EXPECT_EQ (controller->getGridSnapSettings().gridSize, 0.25);
    // Half and a quarter of the 0.25 grid size.
    EXPECT_EQ (controller->getGridSnapSettings().fine, 0.125);
    EXPECT_EQ (controller->getGridSnapSettings().ultrafine, 0.0625);
    EXPECT_FALSE (controller->isTransactionOpen());
    EXPECT_FALSE (controller->isRestoringSnapshot());
    EXPECT_FALSE (controller->isPainting);
    EXPECT_EQ (controller->lastPaintIndex, -1);
    EXPECT_EQ (controller->modeCoordinator, nullptr);
    EXPECT_EQ (&controller->getContentStore(), &store);
}

TEST_F (ControllerState, UsesEmbeddedStoreAndGridSettingsWhenGivenNone)
{
    // The fixture's controller is destroyed so these two local controllers are the only ones on
    // the function.
    destroyController();
    Controller::GridSnapSettings shared;
    Controller withDefaults (function, &undoManager);
    Controller withSettings (function, &undoManager, &shared);

    const auto snapshot = withDefaults.captureSnapshot();
    // Without a store pointer the controller files captures in a store of its own, not the
    // fixture's.
    EXPECT_NE (&withDefaults.getContentStore(), &store);
    EXPECT_TRUE (withDefaults.getContentStore().contains (snapshot.contentId));
    EXPECT_FALSE (store.contains (snapshot.contentId));

    // The third constructor argument is written through: setGridSize changes the shared settings
    // object.
    withSettings.setGridSize (0.0625);
    EXPECT_EQ (shared.gridSize, 0.0625);
}

TEST_F (ControllerState, CaptureRecordsTheWholeEditingState)
{
    writeTable (0.0);
    function.setCoefficient (0, 0.5);
    function.setCoefficient (40, -0.25);
    function.setNormalizationEnabled (false);
    controller->oddSymmetryEnabled = false;
    controller->goldilocksScalingEnabled = true;
    controller->setGridSize (0.0625);
    controller->setGridSnapEnabled (true);
    controller->brushSettings->parameters.radius = 17;
    controller->currentPresetPath = "/presets/Warm.tfunc";
    controller->equationText = "sin(x)";

    const auto s = controller->captureSnapshot();

    EXPECT_EQ (s.version, 9);
    EXPECT_EQ (s.tableSize, tableSize);
    EXPECT_EQ (s.harmonicCoefficients[0], 0.5);
    // Coefficient 1 was never set, so 1.0 is the function's starting value for it.
    EXPECT_EQ (s.harmonicCoefficients[1], 1.0);
    EXPECT_EQ (s.harmonicCoefficients[40], -0.25);
    EXPECT_EQ (s.renderMode, 1);
    EXPECT_FALSE (s.splineActive);
    EXPECT_FALSE (s.oddSymmetry);
    EXPECT_TRUE (s.goldilocksScaling);
    EXPECT_EQ (s.gridSize, 0.0625);
    EXPECT_TRUE (s.gridSnapEnabled);
    EXPECT_EQ (s.brushParameters.radius, 17);
    EXPECT_EQ (s.currentPresetPath, "/presets/Warm.tfunc");
    EXPECT_EQ (s.equationText, "sin(x)");
    EXPECT_FALSE (s.normalizationEnabled);
    EXPECT_TRUE (s.label.isEmpty());
    EXPECT_GT (s.timestampMs, 0);
    EXPECT_EQ (s.contentId, ContentStore::hashOf (function.getBaseLayer().data(), (std::size_t)tableSize));
    ASSERT_NE (s.storedTable, nullptr);
    EXPECT_TRUE (sameBits (*s.storedTable, table()));
}

TEST_F (ControllerState, CaptureKeepsAnchorsOnlyWhileTheSplineRenders)
{
    const std::vector<dsp_core::SplineAnchor> anchors{{-1.0, -1.0, false, 1.0}, {1.0, 1.0, false, 1.0}};
    function.setSplineAnchors (anchors);

    struct Case
    {
        RenderMode renderMode;
        // Without a coordinator, the spline render mode gives editing mode 2 and the other render
        // modes give 0.
        int editingMode; // derived without a coordinator
        bool keepsAnchors;
    };
    for (const auto& c : {Case{RenderMode::BaseLayer, 0, false}, Case{RenderMode::Harmonics, 0, false},
                          Case{RenderMode::Spline, 2, true}})
    {
        function.setRenderMode (c.renderMode);
        const auto s = controller->captureSnapshot();
        EXPECT_EQ (s.renderMode, (int)c.renderMode);
        EXPECT_EQ (s.editingMode, c.editingMode);
        EXPECT_EQ (s.splineActive, c.keepsAnchors);
        // Anchors stay in the function in every case, but the snapshot keeps them only while the
        // spline renders.
        EXPECT_EQ (s.splineAnchors, c.keepsAnchors ? anchors : std::vector<dsp_core::SplineAnchor>{});
    }
}

TEST_F (ControllerState, CaptureTakesTheEditingModeFromTheCoordinator)
{
    TestModeCoordinator coordinator (*controller, transfer_function_editor::Equation);
    // The controller holds this raw pointer, so it is cleared below before the local coordinator
    // is destroyed.
    controller->modeCoordinator = &coordinator;
    function.setRenderMode (RenderMode::Spline);

    EXPECT_EQ (controller->captureSnapshot().editingMode, transfer_function_editor::Equation);
    controller->modeCoordinator = nullptr;
}

TEST_F (ControllerState, UnchangedTableSharesOneStoredCopy)
{
    const auto a = controller->captureSnapshot();
    // A coefficient edit leaves the base table alone, so both captures hash to the same id and
    // share one stored copy.
    function.setCoefficient (3, 0.5);
    const auto b = controller->captureSnapshot();
    EXPECT_EQ (a.contentId, b.contentId);
    EXPECT_EQ (a.storedTable, b.storedTable);
    EXPECT_EQ (store.size(), 1u);
}

//==================================================================================================
// Restore

TEST_F (ControllerState, RestoreAppliesTheSnapshotAndEmitsEveryEventInOrder)
{
    writeTable (0.0);
    function.setCoefficient (2, 0.3);
    const std::vector<dsp_core::SplineAnchor> anchors{{-1.0, -1.0, false, 0.5}, {1.0, 1.0, true, 2.0}};
    function.setSplineAnchors (anchors);
    function.setRenderMode (RenderMode::Spline);
    controller->equationText = "x";
    const auto saved = controller->captureSnapshot();
    const auto savedTable = table();

    writeTable (0.5);
    function.setCoefficient (2, 0.0);
    function.setSplineAnchors ({});
    function.setRenderMode (RenderMode::Harmonics);
    function.setNormalizationEnabled (false);
    controller->oddSymmetryEnabled = false;
    controller->goldilocksScalingEnabled = true;
    controller->setGridSize (0.125);
    controller->currentPresetPath = "/elsewhere.tfunc";
    controller->equationText = "y";
    log->clear();

    controller->restoreSnapshot (saved);

    EXPECT_TRUE (sameBits (table(), savedTable));
    EXPECT_EQ (function.getCoefficients()[2], 0.3);
    EXPECT_EQ (function.getRenderMode(), RenderMode::Spline);
    EXPECT_EQ (function.getSplineLayer().getAnchors(), anchors);
    EXPECT_TRUE (function.isNormalizationEnabled());
    EXPECT_TRUE (controller->oddSymmetryEnabled);
    EXPECT_FALSE (controller->goldilocksScalingEnabled);
    EXPECT_EQ (controller->getGridSnapSettings().gridSize, 0.25);
    // The saved snapshot was captured before any path was set, so restoring it clears the path.
    EXPECT_TRUE (controller->currentPresetPath.isEmpty());
    EXPECT_EQ (controller->equationText, "x");

    // Odd symmetry and goldilocks changed here, so their events come first; the grid size was
    // restored too, yet no event is logged for it.
    EXPECT_EQ (log->names, (Names{"oddSymmetryChanged", "goldilocksScalingChanged", "Harmonics", "Spline", "Settings",
                                  "EquationText", "PresetPath"}));
    EXPECT_EQ (log->lastSpline.anchors, anchors);
    EXPECT_TRUE (log->lastSpline.splineActive);
    EXPECT_EQ (log->lastEquation.text, "x");
    EXPECT_TRUE (log->lastPresetPath.path.isEmpty());
}

TEST_F (ControllerState, RestoreWithTheSamePresetPathEmitsNoPresetPathChanged)
{
    const auto saved = controller->captureSnapshot();
    log->clear();
    controller->restoreSnapshot (saved);
    // With nothing changed there are no symmetry or preset path events, but Harmonics, Spline,
    // Settings and EquationText are emitted on every restore.
    EXPECT_EQ (log->names, (Names{"Harmonics", "Spline", "Settings", "EquationText"}));
}

TEST_F (ControllerState, OldSnapshotsDeriveTheRenderModeFromTheEditingMode)
{
    struct Case
    {
        int version, editingMode, renderMode;
        RenderMode expected;
    };
    // At version 4 the stored render mode is ignored and the editing mode decides. At version 5
    // and above the stored value is used: render mode 2 gives BaseLayer at version 4 but Spline at
    // version 5.
    const Case cases[] = {
        {4, 3, 2, RenderMode::BaseLayer}, {4, 0, 1, RenderMode::BaseLayer}, {4, 1, 0, RenderMode::Harmonics},
        {4, 2, 0, RenderMode::Spline},    {4, 7, 1, RenderMode::Harmonics}, {5, 3, 2, RenderMode::Spline},
        {9, 0, 1, RenderMode::Harmonics},
    };

    for (const auto& c : cases)
    {
        // A fresh capture each time so the case only changes the three fields under test.
        auto s = controller->captureSnapshot();
        s.version = c.version;
        s.editingMode = c.editingMode;
        s.renderMode = c.renderMode;
        controller->restoreSnapshot (s);
        EXPECT_EQ (function.getRenderMode(), c.expected) << c.version << " " << c.editingMode << " " << c.renderMode;
    }
}

TEST_F (ControllerState, RestoreSwitchesTheCoordinatorAndKeepsTheSnapshotsRenderMode)
{
    TestModeCoordinator coordinator (*controller, transfer_function_editor::Paint);
    controller->modeCoordinator = &coordinator;

    auto s = controller->captureSnapshot();
    s.editingMode = transfer_function_editor::Harmonic;
    s.renderMode = 0;
    controller->restoreSnapshot (s);

    // Harmonic mode's activation set Harmonics; the snapshot's render mode is written after it.
    EXPECT_EQ (coordinator.modesSet, (std::vector<int>{transfer_function_editor::Harmonic}));
    EXPECT_EQ (function.getRenderMode(), RenderMode::BaseLayer);
    // Cleared before the local coordinator goes out of scope.
    controller->modeCoordinator = nullptr;
}

TEST_F (ControllerState, RestoringFlagStaysSetUntilThePostedClearRuns)
{
    controller->restoreSnapshot (controller->captureSnapshot());
    // The flag outlives the restore call and is cleared only when the message loop runs the posted
    // call.
    EXPECT_TRUE (controller->isRestoringSnapshot());

    // Waits until the flag clears or the given limit of 2000 passes.
    test_support::pumpMessagesUntil ([this] { return !controller->isRestoringSnapshot(); }, 2000);
    EXPECT_FALSE (controller->isRestoringSnapshot());
}

TEST_F (ControllerState, PostedClearDoesNotReachADestroyedController)
{
    controller->restoreSnapshot (controller->captureSnapshot());
    destroyController();

    // A new controller (possibly at the same address) must not be touched by the old posted call.
    controller = std::make_unique<Controller> (function, &undoManager, nullptr, nullptr, &store);
    controller->restoreSnapshot (controller->captureSnapshot());
    EXPECT_TRUE (controller->isRestoringSnapshot());
    pumpPostedCalls();
    EXPECT_FALSE (controller->isRestoringSnapshot());
}

TEST_F (ControllerState, UnknownContentIdLeavesTheTableAsItIs)
{
    auto s = controller->captureSnapshot();
    s.contentId += 1;
    // Guards against the shifted id happening to exist in the store.
    ASSERT_FALSE (store.contains (s.contentId));
    s.harmonicCoefficients[4] = 0.75;

    writeTable (0.25);
    const auto painted = table();
    controller->restoreSnapshot (s);

    EXPECT_TRUE (sameBits (table(), painted));
    // The table is skipped, but the other fields, coefficients among them, are still restored.
    EXPECT_EQ (function.getCoefficients()[4], 0.75);
}

TEST_F (ControllerState, RestoreGivesTheBrushTheParametersOfItsTypeAndSize)
{
    const auto saved = controller->captureSnapshot(); // default parameters, radius 80

    auto& brush = *controller->brushSettings;
    brush.brushType = transfer_function_editor::Services::BrushSettings::rollerBrush;
    brush.createStrategy();
    brush.applySizePreset (transfer_function_editor::Services::BrushSettings::largeSize);
    const auto rollerLarge = brush.parameters;

    controller->restoreSnapshot (saved);

    // The brush keeps its current type and size and takes that pair's preset values; the
    // parameters captured in the snapshot are not applied.
    EXPECT_EQ (brush.brushType, transfer_function_editor::Services::BrushSettings::rollerBrush);
    EXPECT_EQ (brush.sizeIndex, transfer_function_editor::Services::BrushSettings::largeSize);
    EXPECT_EQ (brush.parameters.radius, 400);
    EXPECT_EQ (brush.parameters.strength, 1.0);
    EXPECT_EQ (brush.parameters, rollerLarge);
}

//==================================================================================================
// Transactions

TEST_F (ControllerState, CommitAndCancelWithoutATransactionDoNothing)
{
    writeTable (0.125);
    const auto painted = table();

    // With no open transaction, commit records no step and cancel restores nothing, so the later
    // paint survives.
    controller->commitTransaction ("Paint Stroke");
    controller->cancelTransaction();

    EXPECT_TRUE (sameBits (table(), painted));
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_TRUE (log->names.empty());
    EXPECT_FALSE (controller->isRestoringSnapshot());
}

TEST_F (ControllerState, CommitRecordsANamedStepOnlyWhenTheStateChanged)
{
    controller->beginTransaction();
    EXPECT_TRUE (controller->isTransactionOpen());
    controller->commitTransaction ("Paint Stroke");
    EXPECT_FALSE (controller->isTransactionOpen());
    // An unchanged commit still closes the transaction, but records no step and emits no event.
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_TRUE (log->names.empty());

    controller->beginTransaction();
    function.setBaseLayerValue (100, 0.9);
    controller->commitTransaction ("Paint Stroke");

    EXPECT_TRUE (undoManager.canUndo());
    EXPECT_EQ (undoManager.getUndoDescription(), "Paint Stroke");
    // A recorded step is announced by one UndoState event that carries both descriptions.
    EXPECT_EQ (log->names, (Names{"UndoState"}));
    EXPECT_TRUE (log->lastUndo.canUndo);
    EXPECT_FALSE (log->lastUndo.canRedo);
    EXPECT_EQ (log->lastUndo.undoDescription, "Paint Stroke");
    EXPECT_TRUE (log->lastUndo.redoDescription.isEmpty());
}

TEST_F (ControllerState, CommitWithoutChangeKeepsTheUndoDescriptions)
{
    controller->executeWithUndo ("First", [this] { function.setBaseLayerValue (1, 0.5); });
    controller->beginTransaction();
    // Writing the value already there is no change, so no step named Second appears.
    function.setBaseLayerValue (2, function.getBaseLayer()[2]);
    controller->commitTransaction ("Second");
    EXPECT_EQ (undoManager.getUndoDescription(), "First");
}

TEST_F (ControllerState, TangentOnlyChangeRecordsNoStep)
{
    function.setSplineAnchors ({{-1.0, -1.0, false, 1.0}, {1.0, 1.0, false, 1.0}});
    function.setRenderMode (RenderMode::Spline);

    controller->beginTransaction();
    // Anchor tangents are ignored by the equivalence check, so this edit counts as no change.
    function.setSplineAnchors ({{-1.0, -1.0, true, 3.0}, {1.0, 1.0, false, -2.0}});
    controller->commitTransaction ("Edit Tangent");

    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (ControllerState, CancelRestoresTheStateBeforeTheTransaction)
{
    writeTable (0.0);
    const auto before = table();
    controller->beginTransaction();
    writeTable (0.5);
    function.setCoefficient (0, 1.0);
    log->clear();

    controller->cancelTransaction();

    EXPECT_FALSE (controller->isTransactionOpen());
    EXPECT_TRUE (sameBits (table(), before));
    EXPECT_EQ (function.getCoefficients()[0], 0.0);
    EXPECT_FALSE (undoManager.canUndo());
    // Cancelling restores through the same path as restoreSnapshot, so the four always-emitted
    // events appear, but no step is recorded.
    EXPECT_EQ (log->names, (Names{"Harmonics", "Spline", "Settings", "EquationText"}));
}

TEST_F (ControllerState, ExecuteWithUndoWithoutChangeRecordsAndEmitsNothing)
{
    controller->executeWithUndo ("Nothing", [] {});
    // No change means no step and no UndoState event.
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_TRUE (log->names.empty());
}

TEST_F (ControllerState, ExecuteWithUndoEmitsOnlyWhatChangedThenTheUndoState)
{
    struct Case
    {
        const char* name;
        std::function<void (ControllerState&)> edit;
        Names events;
    };
    // Each case lists the events its edit produces. A table edit or goldilocks change emits only
    // UndoState, while odd symmetry emits Settings.
    const std::vector<Case> cases = {
        {"table", [] (ControllerState& t) { t.function.setBaseLayerValue (0, 0.5); }, {"UndoState"}},
        {"coefficient", [] (ControllerState& t) { t.function.setCoefficient (5, 0.5); }, {"Harmonics", "UndoState"}},
        {"goldilocks", [] (ControllerState& t) { t.controller->goldilocksScalingEnabled = true; }, {"UndoState"}},
        {"odd symmetry",
         [] (ControllerState& t) { t.controller->oddSymmetryEnabled = false; },
         {"Settings", "UndoState"}},
        {"everything",
         [] (ControllerState& t)
         {
             t.function.setCoefficient (6, 0.5);
             t.function.setSplineAnchors ({{-1.0, 1.0, false, 0.0}, {1.0, -1.0, false, 0.0}});
             t.function.setRenderMode (RenderMode::Spline);
             t.function.setNormalizationEnabled (false);
             t.controller->equationText = "x";
             t.controller->currentPresetPath = "/p.tfunc";
         },
         {"Harmonics", "Spline", "Settings", "EquationText", "PresetPath", "UndoState"}},
    };

    for (const auto& c : cases)
    {
        // Rebuilds controller and log and empties the history so each case starts clean and its
        // step is the latest one.
        TearDown();
        undoManager.clearUndoHistory();
        SetUp();

        controller->executeWithUndo (c.name, [this, &c] { c.edit (*this); });
        EXPECT_EQ (log->names, c.events) << c.name;
        EXPECT_EQ (undoManager.getUndoDescription(), c.name);
        EXPECT_EQ (log->lastUndo.undoDescription, c.name);
    }
}

TEST_F (ControllerState, UndoAndRedoRestoreTheTableBitForBit)
{
    writeTable (0.0);
    const auto first = table();
    controller->executeWithUndo ("Paint", [this] { writeTable (0.5); });
    const auto second = table();
    // Entry 7 held about -0.486 after the 0.5 ramp, so writing negative zero is a real change;
    // signbit below checks that redo brings back the sign.
    controller->executeWithUndo ("Paint Again", [this] { function.setBaseLayerValue (7, -0.0); });
    const auto third = table();

    ASSERT_TRUE (undoManager.undo());
    EXPECT_TRUE (sameBits (table(), second));
    EXPECT_EQ (undoManager.getUndoDescription(), "Paint");
    EXPECT_EQ (undoManager.getRedoDescription(), "Paint Again");

    ASSERT_TRUE (undoManager.undo());
    EXPECT_TRUE (sameBits (table(), first));

    ASSERT_TRUE (undoManager.redo());
    EXPECT_TRUE (sameBits (table(), second));
    ASSERT_TRUE (undoManager.redo());
    EXPECT_TRUE (sameBits (table(), third));
    EXPECT_TRUE (std::signbit (table()[7]));
}

TEST_F (ControllerState, UndoHistoryKeepsFiftyStepsAndTheStoreOnlyTheirTables)
{
    // history[k] is the table after step k, with entry 0 the starting table.
    std::vector<std::vector<double>> history{table()};
    for (int step = 1; step <= 80; ++step)
    {
        controller->executeWithUndo ("Step " + juce::String (step),
                                     [this, step] { function.setBaseLayerValue (step, 0.001 * step); });
        history.push_back (table());
    }

    // 50 steps refer to 51 tables; one more that the last step pushed out waits for the next store.
    EXPECT_LE (store.size(), 52u);

    int undone = 0;
    while (undoManager.canUndo())
    {
        ASSERT_TRUE (undoManager.undo());
        ++undone;
        // After k undos the table must be the one left by step 80 - k; the first undo gives
        // history[79].
        EXPECT_TRUE (sameBits (table(), history[(std::size_t) (80 - undone)])) << undone;
    }
    // Only the 50 newest of the 80 steps remain undoable.
    EXPECT_EQ (undone, 50);
}

//==================================================================================================
// Undo manager in the middle of an undo or redo

namespace
{
// Commits a transaction of its own whenever odd symmetry changes, as a mode's deactivation may while
// a restore switches modes.
struct CommittingListener : Controller::SymmetrySettingsListener
{
    explicit CommittingListener (Controller& c, dsp_core::LayeredTransferFunction& f) : controller (c), function (f) {}

    // Called from inside the undo manager's undo and redo, so both nested recordings must be
    // dropped.
    void oddSymmetryChanged() override
    {
        controller.beginTransaction();
        function.setBaseLayerValue (3, 0.625);
        controller.commitTransaction ("Nested Commit");
        controller.executeWithUndo ("Nested Edit", [this] { function.setBaseLayerValue (4, 0.375); });
    }

    Controller& controller;
    dsp_core::LayeredTransferFunction& function;
};
} // namespace

TEST_F (ControllerState, NoStepIsRecordedWhileTheUndoManagerUndoesOrRedoes)
{
    controller->beginTransaction();
    controller->oddSymmetryEnabled = false;
    // The step is recorded before the listener is added, so only the undo and redo below reach it.
    controller->commitTransaction ("Disable Odd Symmetry");

    CommittingListener listener (*controller, function);
    controller->addSymmetrySettingsListener (&listener);
    log->clear();

    ASSERT_TRUE (undoManager.undo());
    EXPECT_TRUE (controller->oddSymmetryEnabled);
    // No nested step was added while undoing, so nothing is left to undo.
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_EQ (undoManager.getRedoDescription(), "Disable Odd Symmetry");

    ASSERT_TRUE (undoManager.redo());
    EXPECT_FALSE (controller->oddSymmetryEnabled);
    EXPECT_EQ (undoManager.getUndoDescription(), "Disable Odd Symmetry");
    EXPECT_FALSE (undoManager.canRedo());

    // The nested commits published nothing: no step of theirs exists.
    EXPECT_EQ (std::count (log->names.begin(), log->names.end(), "UndoState"), 0);
    // Removed before the local listener is destroyed.
    controller->removeSymmetrySettingsListener (&listener);
}

//==================================================================================================
// Lifetime

TEST_F (ControllerState, DestroyedControllerLeavesNoUndoableStep)
{
    controller->executeWithUndo ("Paint", [this] { function.setBaseLayerValue (0, 0.5); });
    ASSERT_TRUE (undoManager.canUndo());

    destroyController();

    // Destroying the controller removes its steps from the undo manager, and the painted value
    // stays in the table.
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_FALSE (undoManager.undo());
    EXPECT_EQ (function.getBaseLayer()[0], 0.5);
}

TEST_F (ControllerState, CommandOutlivingItsControllerChangesNothing)
{
    const auto before = controller->captureSnapshot();
    function.setBaseLayerValue (0, 0.5);
    const auto after = controller->captureSnapshot();
    // Made directly, not through the undo manager, so it can outlive the controller.
    auto command = std::make_unique<TransferFunctionStateCommand> (*controller, before, after, "Paint");
    EXPECT_EQ (command->getController(), controller.get());

    destroyController();

    EXPECT_EQ (command->getController(), nullptr);
    EXPECT_FALSE (command->undo());
    EXPECT_FALSE (command->perform());
    // With no controller, undo and perform return false and the function keeps its last value.
    EXPECT_EQ (function.getBaseLayer()[0], 0.5);
}

TEST_F (ControllerState, StateCommandSkipsOnlyItsFirstPerform)
{
    const auto before = controller->captureSnapshot();
    function.setBaseLayerValue (0, 0.5);
    const auto after = controller->captureSnapshot();
    TransferFunctionStateCommand command (*controller, before, after, "Paint");

    EXPECT_EQ (command.getSizeInUnits(), 1);
    // Each step counts as one unit and never merges with another.
    EXPECT_EQ (command.createCoalescedAction (&command), nullptr);

    function.setBaseLayerValue (0, 0.25);
    EXPECT_TRUE (command.perform());
    // Only the first perform skips the restore, since the state already matches after; later ones
    // restore it.
    EXPECT_EQ (function.getBaseLayer()[0], 0.25); // the first perform restores nothing
    EXPECT_TRUE (command.undo());
    EXPECT_EQ (function.getBaseLayer()[0], before.storedTable->at (0));
    EXPECT_TRUE (command.perform());
    EXPECT_EQ (function.getBaseLayer()[0], 0.5);
}
