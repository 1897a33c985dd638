/*
 * Tests the mode coordinator through the shared fixture. It covers which mode an id selects, that
 * each transition is one named undo step that keeps the curve, when leaving a mode bakes its curve
 * into the base table, the render mode on activation, and how Spline mode shares the curve view's
 * anchors and drag callbacks. Both setMode and transitionToMode are called directly; in these
 * tests only transitions bake, and a plain setMode never does. Every mode the coordinator reports
 * is recorded in reported.
 */
#include "ModeCoordinatorTestSupport.h"

using namespace mode_test;
using transfer_function_editor::EditingMode;
using transfer_function_editor::Equation;
using transfer_function_editor::Harmonic;
using transfer_function_editor::Paint;
using transfer_function_editor::Spline;

namespace
{
class ModeCoordinatorTest : public CoordinatorTest
{
protected:
    ModeCoordinatorTest()
    {
        // Each reported mode is stored as an int, so it can be compared with both mode names and
        // raw ids.
        coordinator->onModeChanged = [this] (EditingMode mode) { reported.push_back (mode); };
    }

    // A curve the harmonic layer shapes, so that a switch that forgot to bake would show.
    void shapeWithHarmonics()
    {
        // Wavetable mix 0 and harmonics 1, 3 and 5 make the visible curve depend only on the
        // harmonics.
        function.setCoefficient (0, 0.0);
        function.setCoefficient (1, 0.7);
        function.setCoefficient (3, 0.25);
        function.setCoefficient (5, -0.1);
    }

    std::vector<int> reported;
};

TEST_F (ModeCoordinatorTest, switchingToTheCurrentModeDoesNothing)
{
    const auto version = function.getVersion();

    coordinator->setMode (Harmonic);
    // The current mode is Harmonic here, so all three ways of asking for it must leave the
    // version, the reports and the undo history untouched.
    coordinator->transitionToMode (Harmonic);
    switchTo (Harmonic);

    EXPECT_EQ (function.getVersion(), version);
    EXPECT_TRUE (reported.empty());
    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (ModeCoordinatorTest, idsOutsideTheModesSelectHarmonic)
{
    for (const int bad : {4, -1, 1000})
    {
        SCOPED_TRACE (bad);
        // Starting from Paint each time makes the fallback a real change, which is reported once.
        coordinator->setMode (Paint);
        reported.clear();

        coordinator->setMode (bad);

        EXPECT_EQ (coordinator->currentMode(), Harmonic);
        EXPECT_EQ (reported, std::vector<int>{Harmonic});
        // The Paint mode's component is hidden after the fallback.
        EXPECT_FALSE (coordinator->getDrawMode()->isVisible());
    }

    // The same through a restored state that carries a bad mode.
    coordinator->setMode (Equation);
    auto snapshot = controller.captureSnapshot();
    snapshot.editingMode = 9;
    // A restored editing mode of 9 also lands on Harmonic, and getMode has no mode for that id.
    controller.restoreSnapshot (snapshot);
    EXPECT_EQ (coordinator->currentMode(), Harmonic);
    EXPECT_EQ (coordinator->getMode (9), nullptr);
}

TEST_F (ModeCoordinatorTest, everySwitchIsOneNamedStepAndKeepsTheCurve)
{
    shapeWithHarmonics();
    const auto initialCurve = displayCurve (function);

    // The baked table is read by linear interpolation where the harmonics were evaluated exactly;
    // near x = +-1 (where sin (n asin x) is steep) the two differ by a few 1e-4, far below a pixel.
    // Entering Spline mode fits anchors to the curve, which keeps it within the fit's tolerance.
    constexpr double keptWithin = 1e-3;
    constexpr double fittedWithin = 2e-2;

    struct Step
    {
        int mode;
        const char* name;
    };

    // The order reaches Spline from each other mode and leaves it to each. Entering Spline is
    // named Enter, not Switch.
    const Step steps[] = {
        {Paint, "Switch to Paint Mode"},       {Equation, "Switch to Equation Mode"},
        {Harmonic, "Switch to Harmonic Mode"}, {Spline, "Enter Spline Mode"},
        {Paint, "Switch to Paint Mode"},       {Spline, "Enter Spline Mode"},
        {Equation, "Switch to Equation Mode"}, {Spline, "Enter Spline Mode"},
        {Harmonic, "Switch to Harmonic Mode"},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto curveBefore = displayCurve (function);
        switchTo (step.mode);

        EXPECT_EQ (coordinator->currentMode(), step.mode);
        EXPECT_EQ (reported.back(), step.mode);
        EXPECT_EQ (undoManager.getUndoDescription(), step.name);
        EXPECT_LT (maxDifference (displayCurve (function), curveBefore),
                   step.mode == Spline ? fittedWithin : keptWithin);

        // Exactly the current mode is visible. Ids for which getMode returns null are skipped.
        for (int mode = Paint; mode <= Equation; ++mode)
        {
            if (auto* editorMode = coordinator->getMode (mode))
            {
                EXPECT_EQ (editorMode->isVisible(), mode == step.mode) << "mode " << mode;
            }
        }
    }

    EXPECT_EQ (reported.size(), std::size (steps));

    // Undo walks back through every switch to the harmonic curve as it was.
    for (auto i = std::size (steps); i-- > 0;)
        undoManager.undo();
    EXPECT_EQ (coordinator->currentMode(), Harmonic);
    EXPECT_LT (maxDifference (displayCurve (function), initialCurve), keptWithin);
    // Coefficient 3 and the empty anchor list show that undo restored the harmonic state, not only
    // the curve.
    EXPECT_EQ (function.getCoefficients()[3], 0.25);
    EXPECT_TRUE (function.getSplineLayer().getAnchors().empty());
}

TEST_F (ModeCoordinatorTest, leavingHarmonicBakesTheCompositeIntoTheBaseTable)
{
    // Default coefficients: no base table, first harmonic 1, so the composite is y = x.
    coordinator->transitionToMode (Paint);

    // After baking, rendering uses the base layer, the wavetable mix is 1 and harmonic 1 is 0. The
    // curve now comes from the base table alone, which holds y = x at both ends, the middle and
    // index 1000.
    EXPECT_EQ (function.getRenderMode(), RenderMode::BaseLayer);
    EXPECT_EQ (function.getCoefficients()[0], 1.0);
    EXPECT_EQ (function.getCoefficients()[1], 0.0);
    for (const int i : {0, 1000, tableSize / 2, tableSize - 1})
        EXPECT_NEAR (base()[(std::size_t)i], function.indexToX (i), 1e-9) << i;

    // A plain setMode never bakes.
    coordinator->setMode (Harmonic);
    shapeWithHarmonics();
    const auto table = base();
    coordinator->setMode (Equation);
    // Harmonic to Equation through setMode keeps the base table bits and the coefficients.
    EXPECT_TRUE (sameBits (base(), table));
    EXPECT_EQ (function.getCoefficients()[3], 0.25);
}

TEST_F (ModeCoordinatorTest, activationSetsTheRenderModeEvenWhenUnchanged)
{
    function.setRenderMode (RenderMode::Harmonics);
    coordinator->setMode (Equation);
    // Activating Equation replaces the Harmonics render mode with the base layer.
    EXPECT_EQ (function.getRenderMode(), RenderMode::BaseLayer);

    // The renderer hears of every activation, also one that keeps the render mode.
    const auto before = function.getVersion();
    // Paint keeps the base layer, yet the version still grows.
    coordinator->setMode (Paint);
    EXPECT_GT (function.getVersion(), before);
    EXPECT_EQ (function.getRenderMode(), RenderMode::BaseLayer);
}

TEST_F (ModeCoordinatorTest, noAnchorsOutsideSplineMode)
{
    // Anchors at both ends exist in the function but are shown in none of the other modes.
    function.setSplineAnchors ({{-1.0, -1.0, false, 0.0}, {1.0, 1.0, false, 0.0}});
    for (const int mode : {Harmonic, Paint, Equation})
    {
        coordinator->setMode (mode);
        EXPECT_TRUE (coordinator->getSplineAnchorsForDisplay().empty()) << mode;
        EXPECT_EQ (visualizer.getAnchorLayerMode(), ui_core::WaveformVisualizer::noAnchors);
    }
}
//==================================================================================================
// Spline mode and the curve view

class SplineCoordinatorTest : public ModeCoordinatorTest
{
protected:
    SplineCoordinatorTest()
    {
        // Every visualizer drag callback is counted. While Spline mode holds the callbacks, these
        // counters are not reached.
        visualizer.onAnchorDrag = [this] (int, juce::Point<double>) { ++visualizerDrags; };
        visualizer.onAnchorDragStart = [this] (int, juce::Point<double>) { ++visualizerDrags; };
        visualizer.onAnchorDragEnd = [this] (int, juce::Point<double>) { ++visualizerDrags; };

        // As the panel lays Spline mode out: over the curve view, with its plot rectangle.
        auto& spline = *coordinator->getSplineMode();
        // Spline mode covers the curve view and uses its plot area, so its anchor screen positions
        // match the view's.
        spline.setBounds (visualizer.getBounds());
        spline.setPlotBounds (visualizer.getPlotArea());

        switchTo (Spline);
        // The current anchors are given to the view, so shownAnchor can find them.
        visualizer.setAnchors (coordinator->getSplineAnchorsForDisplay());
    }

    void dragOnVisualizer()
    {
        // Calls whatever drag callbacks the visualizer holds at the moment, once each.
        visualizer.onAnchorDragStart (0, {});
        visualizer.onAnchorDrag (0, {});
        visualizer.onAnchorDragEnd (0, {});
    }

    ui_core::SplineAnchor* shownAnchor (int id) const
    {
        // A linear search of the view's anchor-to-id pairs, returning null when the id is not
        // shown.
        for (const auto& [anchor, anchorId] : visualizer.getAnchorIds())
            if (anchorId == id)
                return anchor;
        return nullptr;
    }

    int visualizerDrags = 0;
};

TEST_F (SplineCoordinatorTest, splineModeShowsItsAnchorsWithItsIds)
{
    EXPECT_EQ (visualizer.getAnchorLayerMode(), ui_core::WaveformVisualizer::anchorsShown);

    const auto records = coordinator->getSplineAnchorsForDisplay();
    const auto anchors = function.getSplineLayer().getAnchors();
    const auto& ids = coordinator->getSplineMode()->getAnchorIds();
    ASSERT_GE (records.size(), 2u);
    ASSERT_EQ (records.size(), anchors.size());

    for (std::size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ (records[i].anchorId, ids[i]);
        // position01 maps -1..1 to 0..1, so x -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
        EXPECT_DOUBLE_EQ (records[i].position01.x, (anchors[i].x + 1.0) / 2.0);
        EXPECT_DOUBLE_EQ (records[i].position01.y, (anchors[i].y + 1.0) / 2.0);
        // Only the first and last records are end points.
        EXPECT_EQ (records[i].isEndpoint, i == 0 || i + 1 == records.size()) << i;
    }

    // Within 0.001 of an end counts as an end point.
    function.setSplineAnchors ({{-0.9995, -1.0, false, 0.0}, {0.0, 0.0, false, 0.0}, {0.9991, 1.0, false, 0.0}});
    const auto nearEnds = coordinator->getSplineAnchorsForDisplay();
    ASSERT_EQ (nearEnds.size(), 3u);
    EXPECT_TRUE (nearEnds[0].isEndpoint);
    EXPECT_FALSE (nearEnds[1].isEndpoint);
    EXPECT_TRUE (nearEnds[2].isEndpoint);
}

TEST_F (SplineCoordinatorTest, anchorDragCallbacksAreSilencedOnlyWhileSplineModeIsShown)
{
    dragOnVisualizer();
    // While Spline is shown, its mode holds the callbacks, so the counters stay at 0.
    EXPECT_EQ (visualizerDrags, 0);
    EXPECT_TRUE (static_cast<bool> (coordinator->getSplineMode()->onStateUpdate));

    coordinator->setMode (Paint);

    EXPECT_EQ (visualizer.getAnchorLayerMode(), ui_core::WaveformVisualizer::noAnchors);
    EXPECT_EQ (visualizer.getAnchorLayer(), nullptr);
    dragOnVisualizer();
    // After leaving, the three original callbacks fire again, and Spline's onStateUpdate is
    // cleared.
    EXPECT_EQ (visualizerDrags, 3);
    EXPECT_FALSE (static_cast<bool> (coordinator->getSplineMode()->onStateUpdate));

    // Entering again takes them over again, and destruction hands them back.
    coordinator->setMode (Spline);
    dragOnVisualizer();
    EXPECT_EQ (visualizerDrags, 3);
    destroyCoordinator();
    dragOnVisualizer();
    // Destroying the coordinator while in Spline hands the originals back: three more calls.
    EXPECT_EQ (visualizerDrags, 6);
}

TEST_F (SplineCoordinatorTest, stateUpdatesMarkTheCurveViewsAnchors)
{
    const auto& ids = coordinator->getSplineMode()->getAnchorIds();
    ASSERT_GE (ids.size(), 3u);
    const int first = ids[0], second = ids[1];
    // A reference to the callback the coordinator installed, so the calls below reach the view's
    // anchors.
    auto& report = coordinator->getSplineMode()->onStateUpdate;

    transfer_function_editor::SplineStateUpdate update;
    // Only the fields named by the flags are applied.
    update.flags = update.HoverChanged | update.PrimaryChanged;
    update.hoveredAnchorId = first;
    update.primaryAnchorId = second;
    report (update);
    EXPECT_TRUE (shownAnchor (first)->hovered);
    EXPECT_TRUE (shownAnchor (second)->primary);

    // Moving the marks clears the old ones; -1 clears without a new one.
    update.hoveredAnchorId = second;
    update.primaryAnchorId = -1;
    report (update);
    EXPECT_FALSE (shownAnchor (first)->hovered);
    EXPECT_TRUE (shownAnchor (second)->hovered);
    EXPECT_FALSE (shownAnchor (second)->primary);

    update = {};
    update.flags = update.SelectionChanged | update.SelectionPrimaryChanged;
    update.selectedAnchorIds = {first};
    report (update);
    EXPECT_TRUE (shownAnchor (first)->selected);
    EXPECT_FALSE (shownAnchor (second)->selected);

    update = {};
    update.flags = update.SelectionRectChanged;
    update.selectionRect = {30.0f, 40.0f, 50.0f, 60.0f};
    report (update);
    // A non-empty rectangle shows the lasso, and one of zero height hides it.
    EXPECT_TRUE (visualizer.isSelectionVisible());
    update.selectionRect = {30.0f, 40.0f, 50.0f, 0.0f};
    report (update);
    EXPECT_FALSE (visualizer.isSelectionVisible());

    // Leaving Spline mode removes the lasso too.
    update.selectionRect = {30.0f, 40.0f, 50.0f, 60.0f};
    report (update);
    // Leaving Spline hides the lasso, even though the last report showed one.
    coordinator->setMode (Equation);
    EXPECT_FALSE (visualizer.isSelectionVisible());
}

TEST_F (SplineCoordinatorTest, pressesOnTheCurveViewReachSplineMode)
{
    auto& spline = *coordinator->getSplineMode();
    const int index = 1;
    const auto onScreen = spline.getAnchorScreenPosition (index);

    // A press and release on the curve view at anchor 1's screen position make it the primary and
    // selected anchor.
    visualizer.mouseDown (mouseEventAt (visualizer, onScreen));
    visualizer.mouseUp (mouseEventAt (visualizer, onScreen));

    EXPECT_EQ (spline.getPrimaryIndex(), index);
    EXPECT_EQ (spline.getSelection().count (index), 1u);
}

TEST_F (SplineCoordinatorTest, onlyTransitionsBakeTheSplineWhenLeaving)
{
    const auto anchors = function.getSplineLayer().getAnchors();

    // A plain setMode keeps every anchor in the spline layer, though rendering switches to the
    // base layer.
    coordinator->setMode (Paint);
    EXPECT_EQ (function.getSplineLayer().getAnchors().size(), anchors.size());
    EXPECT_EQ (function.getRenderMode(), RenderMode::BaseLayer);

    coordinator->setMode (Spline);
    const auto splineCurve = displayCurve (function);
    // The transition bakes: anchors are cleared, none are shown, and the curve stays within 1e-3.
    coordinator->transitionToMode (Paint);

    EXPECT_TRUE (function.getSplineLayer().getAnchors().empty());
    EXPECT_TRUE (coordinator->getSplineAnchorsForDisplay().empty());
    EXPECT_LT (maxDifference (displayCurve (function), splineCurve), 1e-3);
}
} // namespace
