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
        coordinator->onModeChanged = [this] (EditingMode mode) { reported.push_back (mode); };
    }

    // A curve the harmonic layer shapes, so that a switch that forgot to bake would show.
    void shapeWithHarmonics()
    {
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
        coordinator->setMode (Paint);
        reported.clear();

        coordinator->setMode (bad);

        EXPECT_EQ (coordinator->currentMode(), Harmonic);
        EXPECT_EQ (reported, std::vector<int>{Harmonic});
        EXPECT_FALSE (coordinator->getDrawMode()->isVisible());
    }

    // The same through a restored state that carries a bad mode.
    coordinator->setMode (Equation);
    auto snapshot = controller.captureSnapshot();
    snapshot.editingMode = 9;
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
    constexpr double keptWithin = 1e-3;

    struct Step
    {
        int mode;
        const char* name;
    };

    const Step steps[] = {
        {Paint, "Switch to Paint Mode"},       {Equation, "Switch to Equation Mode"},
        {Harmonic, "Switch to Harmonic Mode"}, {Equation, "Switch to Equation Mode"},
        {Paint, "Switch to Paint Mode"},       {Harmonic, "Switch to Harmonic Mode"},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        switchTo (step.mode);

        EXPECT_EQ (coordinator->currentMode(), step.mode);
        EXPECT_EQ (reported.back(), step.mode);
        EXPECT_EQ (undoManager.getUndoDescription(), step.name);
        EXPECT_LT (maxDifference (displayCurve (function), initialCurve), keptWithin);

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
    EXPECT_EQ (function.getCoefficients()[3], 0.25);
}

TEST_F (ModeCoordinatorTest, leavingHarmonicBakesTheCompositeIntoTheBaseTable)
{
    // Default coefficients: no base table, first harmonic 1, so the composite is y = x.
    coordinator->transitionToMode (Paint);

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
    EXPECT_TRUE (sameBits (base(), table));
    EXPECT_EQ (function.getCoefficients()[3], 0.25);
}

TEST_F (ModeCoordinatorTest, activationSetsTheRenderModeEvenWhenUnchanged)
{
    function.setRenderMode (RenderMode::Harmonics);
    coordinator->setMode (Equation);
    EXPECT_EQ (function.getRenderMode(), RenderMode::BaseLayer);

    // The renderer hears of every activation, also one that keeps the render mode.
    const auto before = function.getVersion();
    coordinator->setMode (Paint);
    EXPECT_GT (function.getVersion(), before);
    EXPECT_EQ (function.getRenderMode(), RenderMode::BaseLayer);
}

TEST_F (ModeCoordinatorTest, noAnchorsOutsideSplineMode)
{
    function.setSplineAnchors ({{-1.0, -1.0, false, 0.0}, {1.0, 1.0, false, 0.0}});
    for (const int mode : {Harmonic, Paint, Equation})
    {
        coordinator->setMode (mode);
        EXPECT_TRUE (coordinator->getSplineAnchorsForDisplay().empty()) << mode;
        EXPECT_EQ (visualizer.getAnchorLayerMode(), ui_core::WaveformVisualizer::noAnchors);
    }
}
} // namespace
