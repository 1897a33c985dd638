/*
 * Tests Controller operations against a LayeredTransferFunction, a juce::UndoManager, an EventLog
 * that records the events the controller emits, and optionally a TestModeCoordinator that stands
 * in for the editing mode. The fixture rebuilds all of these for each case, in the order function,
 * controller, log. It tears them down in reverse, clearing the controller's coordinator pointer
 * before the coordinator goes. A table-driven test checks every step-recording operation for its
 * step name, its event order and bit-exact undo and redo. Further tests cover harmonics, the
 * unified expression, odd symmetry, settings, mode switches, spline fitting and baking, and
 * Initialize Preset.
 */
#include "ControllerTestSupport.h"

#include "engine/SplineFitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace controller_test;
namespace tfe_mode = transfer_function_editor;

namespace
{
using Names = std::vector<std::string>;

class ControllerOperations : public ::testing::Test
{
public:
    // Each test starts from a 16384-point table over [-1, 1]; tests that need a small table call
    // makeController again.
    void SetUp() override { makeController (16384); }

    void TearDown() override
    {
        // Runs any calls still posted only after the controller is gone.
        dropController();
        pumpPostedCalls();
    }

    void makeController (int tableSize)
    {
        // The old log, coordinator and controller go first, since each refers to the object built
        // before it.
        dropController();
        function = std::make_unique<dsp_core::LayeredTransferFunction> (tableSize, -1.0, 1.0);
        // The controller works on the fixture's function and undoManager by reference, so both
        // must outlive it.
        controller = std::make_unique<Controller> (*function, &undoManager);
        log = std::make_unique<EventLog> (*controller);
    }

    void dropController()
    {
        // The log observes the controller, so it is reset before the controller it refers to.
        log.reset();
        if (controller != nullptr)
            controller->modeCoordinator = nullptr;
        coordinator.reset();
        controller.reset();
        // Every case starts with nothing to undo, which later checks of canUndo rely on.
        undoManager.clearUndoHistory();
    }

    void attachCoordinator (int mode)
    {
        coordinator = std::make_unique<TestModeCoordinator> (*controller, mode);
        // The fixture owns the coordinator; the controller only borrows it until dropController
        // clears the pointer.
        controller->modeCoordinator = coordinator.get();
    }

    // Returns a reference into the live function; tests copy it with auto when they need the state
    // before an operation.
    const std::vector<double>& table() const { return function->getBaseLayer(); }
    std::vector<double> coefficients() const { return function->getCoefficients(); }

    // Writes y = 0.5x + 0.25, which is not odd: x = -1 gives -0.25 while x = 1 gives 0.75.
    void makeTableAsymmetric()
    {
        for (int i = 0; i < function->getTableSize(); ++i)
            function->setBaseLayerValue (i, 0.5 * function->indexToX (i) + 0.25);
    }

    juce::UndoManager undoManager;
    std::unique_ptr<dsp_core::LayeredTransferFunction> function;
    std::unique_ptr<Controller> controller;
    std::unique_ptr<TestModeCoordinator> coordinator;
    std::unique_ptr<EventLog> log;
};

// Checks that each mirrored pair j and n - 1 - j are exact negatives; with n = 5 it compares (0,
// 4) and (1, 3) and leaves the middle entry unchecked. Since 0.0 == -0.0, the sign of a zero in a
// pair does not matter here.
bool isOddTable (const std::vector<double>& table)
{
    const auto n = table.size();
    for (std::size_t j = 0; j < n / 2; ++j)
        if (table[n - 1 - j] != -table[j])
            return false;
    return true;
}
} // namespace

//==================================================================================================
// Every operation that records a step: its name, its events in order, and undo and redo restoring
// the table and coefficients bit for bit.

namespace
{
// One row of the table-driven test: setup runs before the before-state is captured, and operation
// is the single call whose step and events are checked.
struct StepCase
{
    const char* name;
    std::optional<int> coordinatorMode; // none: no coordinator attached
    std::function<void (ControllerOperations&)> setup;
    std::function<void (ControllerOperations&)> operation;
    // The undo description expected after the operation.
    const char* stepName;
    // The events expected, in the order they are emitted, after the log is cleared.
    Names events;
};
} // namespace

// Each row's operation must record exactly one undo step: one undo restores the table,
// coefficients and render mode bit for bit and leaves nothing more to undo, and one redo brings
// the after-state back.
TEST_F (ControllerOperations, EveryOperationRecordsItsNamedStepWithItsEvents)
{
    const std::vector<StepCase> cases = {
        {"set harmonics",
         std::nullopt,
         {},
         [] (ControllerOperations& t)
         {
             // A full set of 41 harmonic coefficients, with only indices 1 and 3 non-zero.
             std::array<double, 41> c{};
             c[1] = 0.5;
             c[3] = 0.25;
             t.controller->setHarmonics (c);
         },
         "Set Harmonics",
         {"Harmonics", "UndoState"}},
        {"zero even harmonics",
         std::nullopt,
         [] (ControllerOperations& t) { t.function->setCoefficient (2, 0.3); },
         [] (ControllerOperations& t) { t.controller->zeroEvenHarmonics(); },
         "Zero Even Harmonics",
         {"Harmonics", "UndoState"}},
        {"enforce odd symmetry",
         std::nullopt,
         [] (ControllerOperations& t) { t.makeTableAsymmetric(); },
         [] (ControllerOperations& t) { t.controller->enforceOddSymmetry(); },
         "Enforce Odd Symmetry",
         {"UndoState"}},
        {"unified expression",
         std::nullopt,
         {},
         [] (ControllerOperations& t) { t.controller->applyUnifiedExpression ("tanh(2x)"); },
         "Apply Unified Expression",
         {"Harmonics", "EquationText", "UndoState", "Harmonics"}},
        {"odd symmetry without coordinator",
         std::nullopt,
         [] (ControllerOperations& t)
         {
             auto& s = t;
             // Starts with odd symmetry off, so that enabling it is a change and emits its event.
             s.controller->oddSymmetryEnabled = false;
             s.makeTableAsymmetric();
         },
         [] (ControllerOperations& t)
         {
             auto& c = *t.controller;
             c.beginTransaction();
             c.setOddSymmetryEnabled (true);
             c.commitTransaction ("Enable Odd Symmetry");
         },
         "Enable Odd Symmetry",
         {"oddSymmetryChanged", "UndoState"}},
        {"goldilocks",
         std::nullopt,
         {},
         [] (ControllerOperations& t)
         {
             auto& c = *t.controller;
             c.beginTransaction();
             c.setGoldilocksScalingEnabled (true);
             c.commitTransaction ("Enable Goldilocks Scaling");
         },
         "Enable Goldilocks Scaling",
         {"goldilocksScalingChanged", "UndoState"}},
        {"normalisation",
         std::nullopt,
         {},
         [] (ControllerOperations& t)
         {
             auto& c = *t.controller;
             c.beginTransaction();
             c.setNormalizationEnabled (false);
             c.commitTransaction ("Disable Normalization");
         },
         "Disable Normalization",
         {"Settings", "UndoState"}},
        {"grid size",
         std::nullopt,
         {},
         [] (ControllerOperations& t)
         {
             auto& c = *t.controller;
             c.beginTransaction();
             c.setGridSize (0.125);
             c.commitTransaction ("Set Grid: Fine");
         },
         "Set Grid: Fine",
         {"Settings", "UndoState"}},
        {"grid snap",
         std::nullopt,
         {},
         [] (ControllerOperations& t)
         {
             auto& c = *t.controller;
             c.beginTransaction();
             c.setGridSnapEnabled (true);
             c.commitTransaction ("Enable Grid Snap");
         },
         "Enable Grid Snap",
         {"Settings", "UndoState"}},
        {"switch to paint",
         tfe_mode::Harmonic,
         {},
         [] (ControllerOperations& t)
         { t.controller->setEditingModeForUser (tfe_mode::Paint, "Switch to Paint Mode"); },
         "Switch to Paint Mode",
         {"Harmonics", "UndoState"}},
        {"enter spline without coordinator",
         std::nullopt,
         {},
         [] (ControllerOperations& t) { t.controller->enterSplineMode ("Enter Spline Mode"); },
         "Enter Spline Mode",
         {"Spline", "Spline", "Spline", "UndoState"}},
        {"enter spline from harmonic",
         tfe_mode::Harmonic,
         {},
         [] (ControllerOperations& t) { t.controller->enterSplineMode ("Enter Spline Mode"); },
         "Enter Spline Mode",
         {"Spline", "Spline", "Harmonics", "Spline", "UndoState"}},
        {"initialize preset",
         std::nullopt,
         [] (ControllerOperations& t)
         {
             auto& s = t;
             s.makeTableAsymmetric();
             // A preset path is set, so clearing it gives the PresetPath event listed below.
             s.controller->currentPresetPath = "/p.tfunc";
         },
         [] (ControllerOperations& t)
         {
             auto& s = t;
             // initializePreset records into a step the caller opens, so the caller names it here.
             s.undoManager.beginNewTransaction ("Initialize Preset");
             s.controller->initializePreset();
         },
         "Initialize Preset",
         {"Spline", "Harmonics", "Settings", "oddSymmetryChanged", "PresetPath", "UndoState"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh controller per row keeps rows from sharing state or undo history.
        makeController (16384);
        if (c.coordinatorMode)
            attachCoordinator (*c.coordinatorMode);
        if (c.setup)
            c.setup (*this);

        const auto tableBefore = table();
        const auto coefficientsBefore = coefficients();
        const auto renderModeBefore = function->getRenderMode();
        // Clearing the log drops events from construction and setup, so only the operation's
        // events are compared.
        log->clear();

        c.operation (*this);

        EXPECT_EQ (log->names, c.events);
        EXPECT_EQ (undoManager.getUndoDescription(), c.stepName);
        EXPECT_EQ (log->lastUndo.undoDescription, c.stepName);
        EXPECT_TRUE (log->lastUndo.canUndo);

        const auto tableAfter = table();
        const auto coefficientsAfter = coefficients();
        const auto renderModeAfter = function->getRenderMode();

        ASSERT_TRUE (undoManager.undo());
        EXPECT_TRUE (sameBits (table(), tableBefore));
        EXPECT_TRUE (sameBits (coefficients(), coefficientsBefore));
        EXPECT_EQ (function->getRenderMode(), renderModeBefore);
        // Exactly one step was recorded; a second step would leave canUndo true after one undo.
        EXPECT_FALSE (undoManager.canUndo());

        ASSERT_TRUE (undoManager.redo());
        EXPECT_TRUE (sameBits (table(), tableAfter));
        EXPECT_TRUE (sameBits (coefficients(), coefficientsAfter));
        EXPECT_EQ (function->getRenderMode(), renderModeAfter);
    }
}

//==================================================================================================
// Harmonics

TEST_F (ControllerOperations, SetHarmonicsInsideATransactionRecordsNoStepOfItsOwn)
{
    // Only coefficient 5 is set, so the values differ from the defaults and the change is real.
    std::array<double, 41> c{};
    c[5] = 0.5;

    controller->beginTransaction();
    controller->setHarmonics (c);
    // Inside a caller's transaction, setHarmonics still emits but adds no step; the caller's
    // commit names it.
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_EQ (log->names, (Names{"Harmonics"}));
    controller->commitTransaction ("Adjust Harmonics");

    EXPECT_EQ (undoManager.getUndoDescription(), "Adjust Harmonics");
}

TEST_F (ControllerOperations, SetHarmonicsWithTheCurrentValuesRecordsNothing)
{
    std::array<double, 41> c{};
    c[1] = 1.0; // the defaults
    controller->setHarmonics (c);

    // Unchanged values record no step, but the Harmonics event is still emitted.
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_EQ (log->names, (Names{"Harmonics"}));
}

TEST_F (ControllerOperations, ApplyHarmonicCoefficientsPadsTheEventAndIgnoresExtraValues)
{
    // A short list fills only its leading coefficients; the emitted event is padded with zeros, so
    // index 2 reads 0.0.
    controller->applyHarmonicCoefficients ({0.25, 0.5});
    EXPECT_EQ (log->lastHarmonics.coefficients[0], 0.25);
    EXPECT_EQ (log->lastHarmonics.coefficients[1], 0.5);
    EXPECT_EQ (log->lastHarmonics.coefficients[2], 0.0);
    EXPECT_EQ (coefficients()[1], 0.5);

    std::vector<double> many (50, 0.125);
    // Of 50 values only the first 41 are taken, and the coefficient count stays at 41.
    controller->applyHarmonicCoefficients (many);
    EXPECT_EQ (coefficients().size(), 41u);
    EXPECT_EQ (coefficients()[40], 0.125);
    EXPECT_EQ (log->lastHarmonics.coefficients[40], 0.125);
}

TEST_F (ControllerOperations, ZeroEvenHarmonicsInsideATransactionRecordsNoStepOfItsOwn)
{
    function->setCoefficient (4, 0.5);
    controller->beginTransaction();
    controller->zeroEvenHarmonics();
    EXPECT_EQ (coefficients()[4], 0.0);
    EXPECT_FALSE (undoManager.canUndo());
    // Cancelling the caller's transaction puts coefficient 4 back to 0.5, so the zeroing went
    // through the transaction and not around it.
    controller->cancelTransaction();
    EXPECT_EQ (coefficients()[4], 0.5);
}

//==================================================================================================
// Unified expression

TEST_F (ControllerOperations, SuccessfulExpressionStoresItsText)
{
    const auto result = controller->applyUnifiedExpression ("tanh(2x)");
    EXPECT_TRUE (result.success);
    EXPECT_TRUE (result.errorMessage.isEmpty());
    EXPECT_EQ (controller->equationText, "tanh(2x)");
    EXPECT_EQ (log->lastEquation.text, "tanh(2x)");
    // The Harmonics event carries the coefficients as they stand after the expression is applied.
    EXPECT_EQ (log->lastHarmonics.coefficients[0], coefficients()[0]);
}

TEST_F (ControllerOperations, FailedExpressionChangesNothing)
{
    const auto before = table();
    // The test expects log(x) to be rejected; a rejected expression must leave the table, the
    // text, the undo history and the events untouched.
    const auto result = controller->applyUnifiedExpression ("log(x)");

    EXPECT_FALSE (result.success);
    EXPECT_FALSE (result.errorMessage.isEmpty());
    EXPECT_TRUE (sameBits (table(), before));
    EXPECT_TRUE (controller->equationText.isEmpty());
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_TRUE (log->names.empty());
}

//==================================================================================================
// Odd symmetry

TEST_F (ControllerOperations, EnforceOddSymmetryOnSmallTables)
{
    // With five points a..e set to 0.1..0.5, the left half is kept, the right half becomes its
    // negated mirror and the middle is set to zero: {0.1, 0.2, 0.0, -0.2, -0.1}.
    makeController (5);
    for (int i = 0; i < 5; ++i)
        function->setBaseLayerValue (i, 0.1 * (i + 1)); // a b c d e
    controller->enforceOddSymmetry();
    EXPECT_EQ (table(), (std::vector<double>{0.1, 0.2, 0.0, -0.2, -0.1}));

    // An even table keeps its middle pair as exact negatives, as the unified expression does.
    makeController (4);
    for (int i = 0; i < 4; ++i)
        function->setBaseLayerValue (i, 0.1 * (i + 1)); // a b c d
    controller->enforceOddSymmetry();
    EXPECT_EQ (table(), (std::vector<double>{0.1, 0.2, -0.2, -0.1}));

    makeController (4);
    // Only index 0 is set; its mirror at index 3 is its negation.
    function->setBaseLayerValue (0, 0.0);
    controller->enforceOddSymmetry();
    EXPECT_TRUE (std::signbit (table()[3])); // the negation of 0.0 is -0.0
}

TEST_F (ControllerOperations, EnablingOddSymmetryDependsOnTheMode)
{
    struct Case
    {
        const char* name;
        std::optional<int> mode;
        bool tableMadeOdd;
        bool evenHarmonicsZeroed;
    };
    // Enabling odd symmetry makes the table odd in every mode but Spline, and zeroes even
    // harmonics only in Harmonic mode.
    const Case cases[] = {
        {"no coordinator", std::nullopt, true, false}, {"paint", tfe_mode::Paint, true, false},
        {"equation", tfe_mode::Equation, true, false}, {"harmonic", tfe_mode::Harmonic, true, true},
        {"spline", tfe_mode::Spline, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        makeController (256);
        if (c.mode)
            attachCoordinator (*c.mode);
        controller->oddSymmetryEnabled = false;
        makeTableAsymmetric();
        // Puts a non-zero value in even coefficient 2, so the zeroing can be seen.
        function->setCoefficient (2, 0.5);
        const auto before = table();
        log->clear();

        controller->beginTransaction();
        controller->setOddSymmetryEnabled (true);
        EXPECT_FALSE (undoManager.canUndo()); // inside the caller's transaction: no steps of their own
        controller->commitTransaction ("Enable Odd Symmetry");

        EXPECT_TRUE (controller->oddSymmetryEnabled);
        EXPECT_EQ (isOddTable (table()), c.tableMadeOdd);
        if (!c.tableMadeOdd)
        {
            // In Spline mode the table must stay bit for bit as it was, not just stay non-odd.
            EXPECT_TRUE (sameBits (table(), before));
        }
        EXPECT_EQ (coefficients()[2], c.evenHarmonicsZeroed ? 0.0 : 0.5);
        // Whatever else is emitted, the flag change itself is announced once.
        EXPECT_EQ (std::count (log->names.begin(), log->names.end(), "oddSymmetryChanged"), 1);
    }
}

TEST_F (ControllerOperations, EnablingOddSymmetryOutsideATransactionRecordsItsOwnSteps)
{
    makeController (256);
    attachCoordinator (tfe_mode::Harmonic);
    makeTableAsymmetric();
    function->setCoefficient (2, 0.5);

    // Outside a transaction in Harmonic mode, two steps are recorded: Zero Even Harmonics first,
    // with Enforce Odd Symmetry on top.
    controller->setOddSymmetryEnabled (true);

    EXPECT_EQ (undoManager.getUndoDescription(), "Enforce Odd Symmetry");
    ASSERT_TRUE (undoManager.undo());
    EXPECT_EQ (undoManager.getUndoDescription(), "Zero Even Harmonics");
}

TEST_F (ControllerOperations, DisablingOddSymmetryOnlyTellsTheListeners)
{
    makeTableAsymmetric();
    const auto before = table();
    // Odd symmetry is on by default, so this is a real change, yet disabling only flips the flag
    // and emits its event.
    controller->setOddSymmetryEnabled (false);
    EXPECT_FALSE (controller->oddSymmetryEnabled);
    EXPECT_TRUE (sameBits (table(), before));
    EXPECT_EQ (log->names, (Names{"oddSymmetryChanged"}));
}

//==================================================================================================
// Settings

TEST_F (ControllerOperations, GridSettingsEmitOnlyOnAChange)
{
    // Both values equal the defaults seen after initializePreset, so neither call emits.
    controller->setGridSize (0.25);
    controller->setGridSnapEnabled (false);
    EXPECT_TRUE (log->names.empty());

    controller->setGridSize (0.125);
    EXPECT_EQ (log->names, (Names{"Settings"}));
    // Each Settings event carries every setting at once, not only the one that changed.
    EXPECT_EQ (log->lastSettings.gridSize, 0.125);
    EXPECT_FALSE (log->lastSettings.gridSnapEnabled);
    EXPECT_TRUE (log->lastSettings.normalizationEnabled);
    EXPECT_TRUE (log->lastSettings.oddSymmetry);
    EXPECT_FALSE (log->lastSettings.goldilocksScaling);

    controller->setGridSnapEnabled (true);
    EXPECT_EQ (log->names, (Names{"Settings", "Settings"}));
    EXPECT_TRUE (log->lastSettings.gridSnapEnabled);
    // Settings setters called outside a transaction record no undo step.
    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (ControllerOperations, NormalizationSetterAlwaysEmits)
{
    // true is the current value, yet this call emits too, unlike the grid setters.
    controller->setNormalizationEnabled (true);
    controller->setNormalizationEnabled (false);
    EXPECT_EQ (log->names, (Names{"Settings", "Settings"}));
    EXPECT_FALSE (function->isNormalizationEnabled());
    EXPECT_FALSE (log->lastSettings.normalizationEnabled);
}

//==================================================================================================
// Mode switches

TEST_F (ControllerOperations, ModeSwitchWithoutCoordinatorDoesNothing)
{
    // The function's version number shows the table was not touched at all.
    const auto version = function->getVersion();
    controller->setEditingModeForUser (tfe_mode::Paint, "Switch to Paint Mode");
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_EQ (function->getVersion(), version);
    EXPECT_TRUE (log->names.empty());
}

TEST_F (ControllerOperations, ModeSwitchBakesAndUndoRestoresModeAndTable)
{
    attachCoordinator (tfe_mode::Harmonic);
    const auto before = table();

    // The coordinator carries out the switch, and the composite is baked into the base table,
    // which is rendered alone afterwards.
    controller->setEditingModeForUser (tfe_mode::Paint, "Switch to Paint Mode");

    EXPECT_EQ (coordinator->transitions, (std::vector<int>{tfe_mode::Paint}));
    EXPECT_EQ (coordinator->mode, tfe_mode::Paint);
    EXPECT_EQ (function->getRenderMode(), RenderMode::BaseLayer);
    // At x = -1 the baked y = x curve reads -1.
    EXPECT_NEAR (table()[0], -1.0, 1e-12); // the composite y = x was baked in
    EXPECT_EQ (coefficients()[0], 1.0);

    // A single undo restores the coordinator's mode, the render mode and the original table.
    ASSERT_TRUE (undoManager.undo());
    EXPECT_EQ (coordinator->mode, tfe_mode::Harmonic);
    EXPECT_EQ (function->getRenderMode(), RenderMode::Harmonics);
    EXPECT_TRUE (sameBits (table(), before));
}

TEST_F (ControllerOperations, ModeSwitchToTheCurrentModeOrDuringARestoreDoesNothing)
{
    attachCoordinator (tfe_mode::Harmonic);
    controller->setEditingModeForUser (tfe_mode::Harmonic, "Switch to Harmonic Mode");
    EXPECT_TRUE (coordinator->transitions.empty());

    // Restoring a snapshot sets the restoring flag, which stays set until the posted calls run.
    controller->restoreSnapshot (controller->captureSnapshot());
    ASSERT_TRUE (controller->isRestoringSnapshot());
    // While restoring, a user mode switch is ignored and records nothing.
    controller->setEditingModeForUser (tfe_mode::Paint, "Switch to Paint Mode");
    EXPECT_TRUE (coordinator->transitions.empty());
    EXPECT_FALSE (undoManager.canUndo());

    pumpPostedCalls();
    // Once the posted calls have run, the same switch goes through.
    controller->setEditingModeForUser (tfe_mode::Paint, "Switch to Paint Mode");
    EXPECT_EQ (coordinator->transitions, (std::vector<int>{tfe_mode::Paint}));
}

//==================================================================================================
// Spline

TEST_F (ControllerOperations, SplineIsActiveByCoordinatorModeOrElseByRenderMode)
{
    // Without a coordinator, the render mode decides whether spline mode is active.
    EXPECT_FALSE (controller->isSplineModeActive());
    function->setRenderMode (RenderMode::Spline);
    EXPECT_TRUE (controller->isSplineModeActive());

    attachCoordinator (tfe_mode::Paint);
    // With a coordinator, its mode decides, even though the render mode is still Spline.
    EXPECT_FALSE (controller->isSplineModeActive());
    coordinator->mode = tfe_mode::Spline;
    EXPECT_TRUE (controller->isSplineModeActive());
}

TEST_F (ControllerOperations, EnterSplineModeWithoutCoordinatorFitsTheCurve)
{
    // Without a coordinator, entering spline mode fits anchors to the current curve and switches
    // the render mode itself.
    controller->enterSplineMode ("Enter Spline Mode");

    EXPECT_EQ (function->getRenderMode(), RenderMode::Spline);
    const auto anchors = function->getSplineLayer().getAnchors();
    ASSERT_GE (anchors.size(), 2u);
    EXPECT_EQ (log->lastSpline.anchors, anchors);
    EXPECT_TRUE (log->lastSpline.splineActive);
    for (const auto& a : anchors)
        EXPECT_NEAR (a.y, a.x, 1e-3); // the default curve is y = x

    // Already active: nothing more.
    log->clear();
    // A second call while spline mode is already active emits nothing and adds no step, so one
    // undo empties the history and clears the anchors.
    controller->enterSplineMode ("Enter Spline Mode");
    EXPECT_TRUE (log->names.empty());
    ASSERT_TRUE (undoManager.undo());
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_EQ (function->getRenderMode(), RenderMode::Harmonics);
    EXPECT_TRUE (function->getSplineLayer().getAnchors().empty());
}

TEST_F (ControllerOperations, EnterSplineModeThroughTheCoordinatorBakesHarmonicsAndActivatesSpline)
{
    attachCoordinator (tfe_mode::Harmonic);
    function->setCoefficient (3, 0.25);

    controller->enterSplineMode ("Enter Spline Mode");

    // The coordinator's mode is set directly, as modesSet shows, and not through a user
    // transition.
    EXPECT_EQ (coordinator->modesSet, (std::vector<int>{tfe_mode::Spline}));
    EXPECT_TRUE (coordinator->transitions.empty());
    // The harmonics are baked into the base table, so coefficient 3 ends up at zero.
    EXPECT_EQ (coefficients()[3], 0.0); // baked into the base table
    EXPECT_EQ (function->getRenderMode(), RenderMode::Spline);
    EXPECT_FALSE (function->getSplineLayer().getAnchors().empty());
    EXPECT_EQ (undoManager.getUndoDescription(), "Enter Spline Mode");
}

TEST_F (ControllerOperations, PrepareSplineLayerKeepsExistingAnchors)
{
    const std::vector<dsp_core::SplineAnchor> anchors{{-1.0, -1.0, false, 1.0}, {1.0, 1.0, false, 1.0}};
    function->setSplineAnchors (anchors);

    // With anchors already present, prepareSplineLayer keeps them instead of fitting new ones, and
    // emits Spline twice.
    controller->prepareSplineLayer ({});

    EXPECT_EQ (function->getSplineLayer().getAnchors(), anchors);
    EXPECT_EQ (log->names, (Names{"Spline", "Spline"}));
    EXPECT_EQ (log->lastSpline.anchors, anchors);
}

TEST_F (ControllerOperations, OddFitMirrorsTheLeftHalf)
{
    // A painted curve with no symmetry of its own (base table alone, as after Paint mode's bake):
    // the fit of [-1, 0] alone decides both halves.
    function->setRenderMode (RenderMode::BaseLayer);
    function->setCoefficient (0, 1.0);
    function->setCoefficient (1, 0.0);
    for (int i = 0; i < function->getTableSize(); ++i)
    {
        const auto x = function->indexToX (i);
        // The 0.2x² term breaks odd symmetry, so mirroring the left half differs from fitting the
        // whole curve.
        function->setBaseLayerValue (i, std::tanh (3.0 * x) + 0.2 * x * x);
    }

    // Fitting emits one Spline event but does not activate spline mode.
    controller->fitSplineToCurve ({});

    const auto anchors = function->getSplineLayer().getAnchors();
    ASSERT_GE (anchors.size(), 3u);
    EXPECT_EQ (log->names, (Names{"Spline"}));
    EXPECT_FALSE (log->lastSpline.splineActive);

    // The anchors must be strictly increasing in x.
    for (std::size_t i = 1; i < anchors.size(); ++i)
        EXPECT_LT (anchors[i - 1].x, anchors[i].x);

    // Counts the anchors at x = 0; exactly one is allowed, and it must sit at y = 0. Every other
    // anchor needs an exact partner at (-x, -y).
    int centre = 0;
    for (const auto& a : anchors)
    {
        if (a.x == 0.0)
        {
            ++centre;
            EXPECT_EQ (a.y, 0.0);
            continue;
        }
        const auto partner =
            std::find_if (anchors.begin(), anchors.end(), [&a] (const auto& b) { return b.x == -a.x && b.y == -a.y; });
        EXPECT_NE (partner, anchors.end()) << a.x;
        EXPECT_FALSE (a.hasCustomTangent);
    }
    EXPECT_EQ (centre, 1);

    // The left half follows the curve; the right half is its odd image, not the curve.
    for (const auto& a : anchors)
        if (a.x < 0.0)
        {
            // Only left-half anchors are compared with the curve, within 0.02; the right half
            // follows the odd image instead.
            EXPECT_NEAR (a.y, std::tanh (3.0 * a.x) + 0.2 * a.x * a.x, 0.02) << a.x;
        }
}

TEST_F (ControllerOperations, DefaultCurveFitHoldsAnAnchorAtTheOrigin)
{
    // Even on the default curve, the odd fit places an anchor exactly at the origin.
    controller->fitSplineToCurve ({});
    const auto anchors = function->getSplineLayer().getAnchors();
    EXPECT_NE (std::find_if (anchors.begin(), anchors.end(), [] (const auto& a) { return a.x == 0.0 && a.y == 0.0; }),
               anchors.end());
    EXPECT_EQ (coefficients()[0], 1.0); // the harmonic composite was baked first
    EXPECT_EQ (coefficients()[1], 0.0);
}

TEST_F (ControllerOperations, FitWithoutOddSymmetryIsThePlainFit)
{
    // With odd symmetry off, the controller's result must equal SplineFitter::fit called directly
    // with the same empty config.
    controller->oddSymmetryEnabled = false;
    function->setRenderMode (RenderMode::BaseLayer);
    function->setCoefficient (0, 1.0);
    function->setCoefficient (1, 0.0);
    for (int i = 0; i < function->getTableSize(); ++i)
        function->setBaseLayerValue (i, std::tanh (3.0 * function->indexToX (i)) + 0.1);

    const auto expected = dsp_core::SplineFitter::fit (*function, {});
    controller->fitSplineToCurve ({});

    ASSERT_TRUE (expected.success);
    EXPECT_EQ (function->getSplineLayer().getAnchors(), expected.anchors);
}

TEST_F (ControllerOperations, FailedFitLeavesTheAnchorsAndEmitsNothing)
{
    makeController (1); // one table point gives too few samples to fit
    // Turned off so the plain fit path is the one that fails.
    controller->oddSymmetryEnabled = false;
    const std::vector<dsp_core::SplineAnchor> anchors{{-1.0, 0.5, false, 0.0}, {1.0, 0.5, false, 0.0}};
    function->setSplineAnchors (anchors);
    function->setRenderMode (RenderMode::BaseLayer);

    controller->fitSplineToCurve ({});

    // A failed fit leaves the earlier anchors in place.
    EXPECT_EQ (function->getSplineLayer().getAnchors(), anchors);
    EXPECT_TRUE (log->names.empty());
}

TEST_F (ControllerOperations, SetSplineAnchorsComputesTheirTangents)
{
    function->setRenderMode (RenderMode::Spline);
    std::vector<dsp_core::SplineAnchor> anchors{
        {-1.0, -1.0, false, 0.0}, {0.0, 0.5, false, 0.0}, {1.0, 1.0, false, 0.0}};
    // Builds the expected anchors by running computeTangents with the same CatmullRom config on a
    // copy.
    auto expected = anchors;
    dsp_core::SplineFitter::FitConfig config;
    config.tangentAlgorithm = dsp_core::SplineFitter::CatmullRom;
    dsp_core::SplineFitter::computeTangents (expected, config);

    // setSplineAnchors stores the anchors with the tangents computed from the config, not the zero
    // tangents passed in.
    controller->setSplineAnchors (anchors, config);

    EXPECT_EQ (function->getSplineLayer().getAnchors(), expected);
    EXPECT_EQ (log->names, (Names{"Spline"}));
    EXPECT_TRUE (log->lastSpline.splineActive);
    EXPECT_EQ (log->lastSpline.anchors, expected);
}

TEST_F (ControllerOperations, BakeSplineWritesTheSplineIntoTheBaseTable)
{
    const std::vector<dsp_core::SplineAnchor> anchors{{-1.0, 1.0, false, 0.0}, {1.0, -1.0, false, 0.0}};
    function->setSplineAnchors (anchors);
    function->setRenderMode (RenderMode::Spline);
    function->setCoefficient (4, 0.5);
    // Captured before the bake so the test can show the bake leaves the normalization scalar
    // alone.
    const auto scalar = function->getNormalizationScalar();

    controller->bakeSplineToBaseLayer();

    const auto& spline = function->getSplineLayer();
    EXPECT_EQ (spline.getAnchors().size(), 0u);
    dsp_core::LayeredTransferFunction reference (16384, -1.0, 1.0);
    reference.setSplineAnchors (anchors);
    // Every 1000th entry must equal exactly what a fresh function's spline gives for the same
    // anchors.
    for (int i = 0; i < 16384; i += 1000)
        EXPECT_EQ (table()[(std::size_t)i], reference.getSplineLayer().evaluate (function->indexToX (i)));
    // The bake also resets coefficients to 1.0 at index 0 and 0.0 at index 4, clears the anchors
    // and renders the base layer alone.
    EXPECT_EQ (coefficients()[0], 1.0);
    EXPECT_EQ (coefficients()[4], 0.0);
    EXPECT_EQ (function->getRenderMode(), RenderMode::BaseLayer);
    EXPECT_EQ (function->getNormalizationScalar(), scalar);
    EXPECT_EQ (log->names, (Names{"Spline"}));
    EXPECT_FALSE (log->lastSpline.splineActive);
    EXPECT_TRUE (log->lastSpline.anchors.empty());
}

//==================================================================================================
// Initialize Preset

TEST_F (ControllerOperations, InitializePresetRestoresTheInitialStateOnce)
{
    // Moves every piece of state away from its initial value, so each one's reset can be checked.
    makeTableAsymmetric();
    function->setCoefficient (7, 0.5);
    function->setSplineAnchors ({{-1.0, -1.0, false, 1.0}, {1.0, 1.0, false, 1.0}});
    function->setRenderMode (RenderMode::Spline);
    function->setNormalizationEnabled (false);
    controller->oddSymmetryEnabled = false;
    controller->goldilocksScalingEnabled = true;
    controller->setGridSize (0.0625);
    controller->setGridSnapEnabled (true);
    controller->equationText = "x";
    controller->currentPresetPath = "/p.tfunc";
    log->clear();

    undoManager.beginNewTransaction ("Initialize Preset");
    controller->initializePreset();

    // Every 997th entry must equal tanh(2x) exactly, not just approximately.
    for (int i = 0; i < 16384; i += 997)
        EXPECT_EQ (table()[(std::size_t)i], std::tanh (2.0 * function->indexToX (i)));
    EXPECT_EQ (coefficients()[0], 0.0);
    EXPECT_EQ (coefficients()[1], 1.0);
    EXPECT_EQ (coefficients()[7], 0.0);
    EXPECT_EQ (function->getRenderMode(), RenderMode::Harmonics);
    EXPECT_TRUE (function->getSplineLayer().getAnchors().empty());
    EXPECT_TRUE (function->isNormalizationEnabled());
    EXPECT_TRUE (controller->oddSymmetryEnabled);
    EXPECT_FALSE (controller->goldilocksScalingEnabled);
    EXPECT_EQ (controller->getGridSnapSettings().gridSize, 0.25);
    EXPECT_FALSE (controller->getGridSnapSettings().snapEnabled);
    EXPECT_TRUE (controller->equationText.isEmpty());
    EXPECT_TRUE (controller->currentPresetPath.isEmpty());
    EXPECT_EQ (undoManager.getUndoDescription(), "Initialize Preset");
    // The equation text is cleared without emitting an EquationText event.
    EXPECT_EQ (std::count (log->names.begin(), log->names.end(), "EquationText"), 0);

    log->clear();
    undoManager.beginNewTransaction ("Initialize Preset");
    // A second call on state that is already initial emits nothing and records nothing, so one
    // undo empties the history.
    controller->initializePreset();
    EXPECT_TRUE (log->names.empty());
    ASSERT_TRUE (undoManager.undo());
    EXPECT_FALSE (undoManager.canUndo()); // the second call recorded nothing
}

TEST_F (ControllerOperations, InitializePresetOnAFreshControllerChangesAndRecordsNothing)
{
    // A fresh controller is already in the initial state, so initializePreset finds nothing to
    // change.
    const auto brushBefore = controller->brushSettings->parameters;
    log->clear();

    undoManager.beginNewTransaction ("Initialize Preset");
    controller->initializePreset();

    EXPECT_TRUE (log->names.empty());
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_EQ (controller->brushSettings->parameters, brushBefore);
}

TEST_F (ControllerOperations, InitializePresetSwitchesModeOnlyThroughACoordinator)
{
    makeTableAsymmetric();
    undoManager.beginNewTransaction ("Initialize Preset");
    // Without a coordinator there is no mode to switch, and the render mode still ends as
    // Harmonics.
    controller->initializePreset(); // no coordinator: nothing to switch
    EXPECT_EQ (function->getRenderMode(), RenderMode::Harmonics);

    attachCoordinator (tfe_mode::Paint);
    makeTableAsymmetric();
    undoManager.beginNewTransaction ("Initialize Preset");
    controller->initializePreset();
    // With a coordinator, its mode is set to Harmonic directly through modesSet.
    EXPECT_EQ (coordinator->modesSet, (std::vector<int>{tfe_mode::Harmonic}));
    EXPECT_EQ (function->getRenderMode(), RenderMode::Harmonics);
}

TEST_F (ControllerOperations, InitializePresetGivesTheBrushItsSizePreset)
{
    auto& brush = *controller->brushSettings;
    brush.brushType = transfer_function_editor::Services::BrushSettings::sprayBrush;
    brush.createStrategy();
    brush.applySizePreset (transfer_function_editor::Services::BrushSettings::smallSize);
    // Moves one parameter away from its preset value, so the reset can be seen.
    brush.parameters.sigma = 0.9;

    undoManager.beginNewTransaction ("Initialize Preset");
    controller->initializePreset();

    // Fields not set here keep their default-constructed values, so the sigma of 0.9 must be reset
    // too.
    transfer_function_editor::Services::BrushParameters expected;
    expected.radius = 100;
    expected.frequency = 15.0;
    expected.intensityRate = 0.015;
    expected.amplitude = 0.12;
    expected.noiseScale = 0.5;
    EXPECT_EQ (brush.parameters, expected);
    // The brush type and size index survive; only the parameters are reset.
    EXPECT_EQ (brush.brushType, transfer_function_editor::Services::BrushSettings::sprayBrush);
    EXPECT_EQ (brush.sizeIndex, transfer_function_editor::Services::BrushSettings::smallSize);
}
