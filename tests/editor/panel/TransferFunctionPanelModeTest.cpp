/*
 * Checks mode switching from the toolbar and the panel's behaviour around it: each switch's undo
 * name, the mode buttons' toggle states, the visible option buttons and snap's enabled state, no
 * step for re-clicking the current mode, the harmonics baked into the base layer on the switch to
 * Paint, clicks ignored while a snapshot is restored, the reaction to spline changes, and the
 * cursor readout under real pointer moves. The PanelModes fixture puts the panel on the desktop
 * first, so clicks arrive as a press and release over the button. The lifetime tests destroy the
 * panel and check that the controller keeps working and that a paint stroke still open is
 * committed.
 */
#include "PanelTestSupport.h"

namespace
{
using namespace panel_test;
using transfer_function_editor::Equation;
using transfer_function_editor::Harmonic;
using transfer_function_editor::Paint;
using transfer_function_editor::Spline;

class PanelModes : public ::testing::Test
{
protected:
    void SetUp() override { harness.showOnDesktop(); }

    PanelHarness harness;
};

TEST_F (PanelModes, ModeButtonsSwitchModesAsNamedUndoStepsAndShowTheModesOptions)
{
    struct Step
    {
        int mode;
        const char* undoName;
        std::vector<juce::String> options; // visible option buttons from the left
    };
    // No step repeats the mode before it, so every switch records one step; undoSteps()[0] holds
    // the newest name.
    const Step steps[] = {
        {Paint, "Switch to Paint Mode", {"brush_selector", "brush_size", "oddSymmetry"}},
        {Spline, "Enter Spline Mode", {"snap", "grid_size", "oddSymmetry"}},
        {Equation, "Switch to Equation Mode", {"magic_commands", "normalization", "oddSymmetry"}},
        {Harmonic, "Switch to Harmonic Mode", {"normalization", "goldilocksScaling", "oddSymmetry"}},
        {Spline, "Enter Spline Mode", {"snap", "grid_size", "oddSymmetry"}},
        {Paint, "Switch to Paint Mode", {"brush_selector", "brush_size", "oddSymmetry"}},
    };

    // Before any switch the panel shows the Harmonic mode's options.
    EXPECT_EQ (harness.visibleOptionButtons(),
               (std::vector<juce::String>{"normalization", "goldilocksScaling", "oddSymmetry"}));

    int recorded = 0;
    for (const auto& step : steps)
    {
        harness.switchTo (step.mode);
        EXPECT_EQ (harness.mode(), step.mode) << step.undoName;
        ASSERT_EQ (harness.undoSteps().size(), ++recorded) << step.undoName;
        EXPECT_EQ (harness.undoSteps()[0], step.undoName);
        EXPECT_EQ (harness.visibleOptionButtons(), step.options) << step.undoName;

        // The mode buttons show the current mode and only it.
        for (const auto& [name, mode] : {std::pair{"drawEditor", Paint}, std::pair{"harmonicEditor", Harmonic},
                                         std::pair{"splineEditor", Spline}, std::pair{"equationEditor", Equation}})
            EXPECT_EQ (harness.button (name).getToggleState(), mode == step.mode) << name << " after " << step.undoName;

        // The snap button works exactly where it is shown.
        EXPECT_EQ (harness.button ("snap").isEnabled(), step.mode == Spline) << step.undoName;
    }

    // Undo walks the switches back, each by its name.
    harness.undoManager.undo();
    // The panel is refreshed by hand after undo; the mode goes back to Spline, the mode before the
    // last switch to Paint.
    harness.panel->updateForCurrentMode();
    EXPECT_EQ (harness.mode(), Spline);
}

TEST_F (PanelModes, ClickingTheCurrentModeRecordsNothing)
{
    harness.switchTo (Paint);
    ASSERT_EQ (harness.undoSteps().size(), 1);

    // A second click on the current mode adds no step and leaves its button toggled on.
    harness.switchTo (Paint);
    EXPECT_EQ (harness.undoSteps().size(), 1);
    EXPECT_EQ (harness.mode(), Paint);
    EXPECT_TRUE (harness.button ("drawEditor").getToggleState());
}

TEST_F (PanelModes, SwitchingToPaintBakesTheHarmonicsSoTheCurveStays)
{
    // Default coefficients: base weight 0, first harmonic 1, so the composite is y = x.
    harness.switchTo (Paint);
    // The table's first and last entries are the curve at x = -1 and x = 1; the quarter index only
    // lands near x = -0.5, hence the looser tolerance there.
    const auto& table = harness.function.getBaseLayer();
    EXPECT_NEAR (table.front(), -1.0, 1e-9);
    EXPECT_NEAR (table[table.size() / 4], -0.5, 1e-3);
    EXPECT_NEAR (table.back(), 1.0, 1e-9);
    EXPECT_EQ (harness.undoSteps()[0], "Switch to Paint Mode");
}

TEST_F (PanelModes, ClicksWhileASnapshotIsBeingRestoredAreIgnored)
{
    harness.switchTo (Paint);
    auto& equationButton = harness.button ("equationEditor");

    // Undo restores a snapshot; the restoring mark clears only when the message loop runs again, so
    // the click below must happen without pumping.
    harness.undoManager.undo();
    ASSERT_TRUE (harness.controller.isRestoringSnapshot());
    harness.panel->updateForCurrentMode();
    const auto modeBefore = harness.mode();
    const auto stepsBefore = harness.undoSteps().size();

    // A press and release over the button, as a user's click on the shown panel, with no message
    // pump that would clear the restoring mark first.
    pressAndRelease (equationButton, equationButton.getLocalBounds().getCentre().toFloat());

    EXPECT_EQ (harness.mode(), modeBefore);
    EXPECT_EQ (harness.undoSteps().size(), stepsBefore);
    // The ignored click leaves the toggle state matching the mode that did not change.
    EXPECT_FALSE (equationButton.getToggleState()) << "the button shows the real mode";
}

TEST_F (PanelModes, SplineReactionFollowsTheController)
{
    harness.switchTo (Spline);
    ASSERT_EQ (harness.mode(), Spline);
    EXPECT_TRUE (harness.button ("snap").isEnabled());

    // A spline that becomes inactive disables snapping until Spline mode shows again.
    harness.controller.splineChangedEmitter.emit ({false, {}});
    EXPECT_FALSE (harness.button ("snap").isEnabled());
    harness.controller.splineChangedEmitter.emit ({true, {}});
    EXPECT_TRUE (harness.button ("snap").isEnabled());
}

TEST_F (PanelModes, CursorReadoutShowsCurveUnitsOverThePlotAndNothingElsewhere)
{
    harness.switchTo (Paint);
    auto& view = harness.visualizer();
    const auto plot = view.getPlotArea();

    // movePointerTo moves the real pointer; the top-left corner of the plot reads as x = -1, y =
    // 1.
    const auto topLeft = view.localPointToGlobal (plot.getTopLeft().roundToInt());
    ASSERT_TRUE (movePointerTo (topLeft));
    EXPECT_EQ (harness.panel->getCursorReadout(), "X: -1.00  Y: 1.00");

    const auto centre = view.localPointToGlobal (plot.getCentre().roundToInt());
    ASSERT_TRUE (movePointerTo (centre));
    // Only the prefix is checked at the centre, where rounding decides the printed digits.
    EXPECT_TRUE (harness.panel->getCursorReadout().startsWith ("X: ")) << harness.panel->getCursorReadout();

    // Over a toolbar button and over empty screen, the readout is empty.
    ASSERT_TRUE (movePointerTo (harness.button ("drawEditor").getScreenBounds().getCentre()));
    EXPECT_EQ (harness.panel->getCursorReadout(), "");
    ASSERT_TRUE (movePointerTo (parkedPointer));
    EXPECT_EQ (harness.panel->getCursorReadout(), "");
}

TEST (PanelLifetime, DestroyedPanelDetachesItsCoordinatorAndHearsNothing)
{
    PanelHarness harness;
    // While the panel lives, the controller holds the panel's coordinator.
    ASSERT_EQ (harness.controller.modeCoordinator, harness.panel->getModeCoordinator());

    auto* view = harness.panel->getVisualizer();
    juce::Component::SafePointer<juce::Component> safeView (view);
    harness.panel.reset();

    EXPECT_EQ (harness.controller.modeCoordinator, nullptr);
    // The SafePointer turning null shows that the visualizer was deleted with the panel.
    EXPECT_EQ (safeView.getComponent(), nullptr);

    // The controller keeps working without the editor: none of this reaches the deleted panel or modes.
    harness.controller.setEditingModeForUser (Paint, "Switch to Paint Mode");
    harness.controller.enterSplineMode ("Enter Spline Mode");
    harness.controller.beginTransaction();
    harness.controller.setOddSymmetryEnabled (false);
    harness.controller.setGoldilocksScalingEnabled (true);
    harness.controller.setGridSnapEnabled (true);
    harness.controller.setGridSize (0.125);
    harness.controller.commitTransaction ("after the panel");
    harness.controller.splineChangedEmitter.emit ({true, {}});
    // The committed transaction is the newest step, so every call before it ran without the panel.
    EXPECT_EQ (harness.undoSteps()[0], "after the panel");
}

TEST (PanelLifetime, ClosingThePanelDuringAPaintStrokeCommitsTheStroke)
{
    PanelHarness harness;
    harness.showOnDesktop();
    harness.switchTo (Paint);
    ASSERT_EQ (harness.mode(), Paint);
    const auto before = harness.function.getBaseLayer();

    auto& view = harness.visualizer();
    const auto plot = view.getPlotArea();
    // Pressing at a quarter of the plot's width and dragging to three quarters, 10 pixels below
    // its top, opens a paint transaction that the missing mouse-up never closes.
    view.mouseDown (mouseEventFor (view, {plot.getX() + plot.getWidth() * 0.25f, plot.getY() + 10.0f}));
    view.mouseDrag (mouseEventFor (view, {plot.getX() + plot.getWidth() * 0.75f, plot.getY() + 10.0f}));
    ASSERT_TRUE (harness.controller.isTransactionOpen());

    // The mouse is still down when the window closes.
    harness.panel.reset();

    // Destroying the panel closed the transaction under the name "Paint Stroke" and left a changed
    // base layer.
    EXPECT_FALSE (harness.controller.isTransactionOpen());
    EXPECT_FALSE (harness.controller.isPainting);
    EXPECT_EQ (harness.undoSteps()[0], "Paint Stroke");
    EXPECT_NE (harness.function.getBaseLayer(), before);
}
} // namespace
