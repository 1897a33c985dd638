/*
 * Exercises Paint mode through a coordinator fixture whose helpers turn plot fractions into
 * presses, drags, releases and hovers on the curve view, and which reads the base table and undo
 * history afterwards. Each test starts already switched into Paint mode, so "Switch to Paint Mode"
 * is the step every stroke should undo back to. The checks cover the table change itself, odd
 * symmetry, the stroke's single undo step, and that every stroke flag, transaction and timer is
 * closed however the stroke ends: release, mode switch, coordinator destruction, undo or a second
 * press.
 */
#include "ModeCoordinatorTestSupport.h"

using namespace mode_test;
using transfer_function_editor::Equation;
using transfer_function_editor::Harmonic;
using transfer_function_editor::Paint;

namespace
{
// Paint mode entered the way the user enters it, over an odd table with steps in it, so that the
// smoothing brushes have something to smooth.
class DrawModeTest : public CoordinatorTest
{
protected:
    DrawModeTest()
    {
        // The switch comes before the table is filled, so the fill is the state that undoing a
        // stroke must restore.
        switchTo (Paint);

        for (int i = 0; i < tableSize / 2; ++i)
        {
            // Blocks of 256 entries alternate between -0.6 and 0.2: entries 0 to 255 get -0.6, 256
            // to 511 get 0.2, and so on.
            const double value = (i / 256) % 2 == 0 ? -0.6 : 0.2;
            function.setBaseLayerValue (i, value);
            // Each mirror entry gets the negated value, so the whole table starts odd.
            function.setBaseLayerValue (tableSize - 1 - i, -value);
        }
    }

    // Keeps the table odd; with 0.0 it clears every entry, so any sign seen afterwards comes from
    // the next press alone.
    void fillBase (double value)
    {
        for (int i = 0; i < tableSize; ++i)
            function.setBaseLayerValue (i, i < tableSize / 2 ? -value : value);
    }

    ::testing::AssertionResult strokeIsClosed()
    {
        if (controller.isTransactionOpen())
            return ::testing::AssertionFailure() << "a transaction is still open";
        // All three layers must agree that painting ended: the controller, its paint handler and
        // the function.
        if (controller.isPainting || controller.paintHandler->strokeActive || function.isPaintStrokeActive())
            return ::testing::AssertionFailure() << "a stroke flag is still set";
        if (drawMode().isStrokeActive() || drawMode().isTimerRunning())
            return ::testing::AssertionFailure() << "Paint mode still strokes";
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult baseIsOdd()
    {
        // Exact comparison, so a stroke must write the mirrored entry as the precise negation.
        for (int i = 0; i < tableSize / 2; ++i)
            if (base()[(std::size_t)i] != -base()[(std::size_t) (tableSize - 1 - i)])
                return ::testing::AssertionFailure() << "entries " << i << " and " << tableSize - 1 - i << " differ";
        return ::testing::AssertionSuccess();
    }
};

struct BrushCase
{
    // Only used as the suffix of the generated test name.
    const char* name;
    int type;
};

class EveryBrush : public DrawModeTest, public ::testing::WithParamInterface<BrushCase>
{
};

TEST_P (EveryBrush, paintsOneUndoableOddStroke)
{
    selectBrush (GetParam().type);
    const auto before = base();

    press (0.10, 0.8);
    for (int i = 1; i <= 20; ++i)
    {
        drag (0.10 + 0.25 * i / 20.0, 0.8);
        // Ticking after each drag lets the continuous brushes act as well, so every brush gets the
        // same stroke.
        drawMode().timerCallback(); // what the 50 ms timer does while a continuous brush is held
    }
    release (0.35, 0.8);

    EXPECT_FALSE (sameBits (base(), before));
    EXPECT_TRUE (baseIsOdd());
    EXPECT_TRUE (strokeIsClosed());
    EXPECT_EQ (undoManager.getUndoDescription(), "Paint Stroke");
    // The last index comes from the release x scaled by the table size and truncated.
    EXPECT_EQ (controller.lastPaintIndex, (int)(0.35 * tableSize));

    // One undo restores the fill exactly, so the whole stroke is a single step.
    undoManager.undo();
    EXPECT_TRUE (sameBits (base(), before));
    EXPECT_EQ (undoManager.getUndoDescription(), "Switch to Paint Mode");
}

INSTANTIATE_TEST_SUITE_P (Brushes, EveryBrush,
                          ::testing::Values (BrushCase{"Standard", BrushSettings::standardBrush},
                                             BrushCase{"Roller", BrushSettings::rollerBrush},
                                             BrushCase{"Spray", BrushSettings::sprayBrush},
                                             BrushCase{"Smudge", BrushSettings::smudgeBrush},
                                             BrushCase{"Texture", BrushSettings::textureBrush}),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST_F (DrawModeTest, pressPositionIsClampedToThePlot)
{
    selectBrush (BrushSettings::standardBrush, BrushSettings::smallSize);
    // Disabled so the press paints only its own entry, without its mirror.
    controller.oddSymmetryEnabled = false;

    struct Case
    {
        const char* where;
        juce::Point<float> pixel;
        double x01, y01;
    };

    // Pixels outside the plot clamp to the nearest edge in each axis; y counts upward, so the
    // plot's top edge gives 1.0.
    const Case cases[] = {
        {"top-left corner of the plot", {plotX, plotY}, 0.0, 1.0},
        {"left of and below the plot", {5.0f, plotY + plotH + 15.0f}, 0.0, 0.0},
        {"right of and above the plot", {plotX + plotW + 5.0f, 2.0f}, 1.0, 1.0},
        {"middle of the plot", {plotX + plotW / 2, plotY + plotH / 4}, 0.5, 0.75},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        fillBase (0.0);

        visualizer.mouseDown (mouseEventAt (visualizer, c.pixel));
        visualizer.mouseUp (mouseEventAt (visualizer, c.pixel));

        EXPECT_DOUBLE_EQ (drawMode().getLastStrokeX(), c.x01);
        EXPECT_DOUBLE_EQ (visualizer.getCursorPosition().x, c.x01);

        // The painted entry moved from 0 toward the press height (target -1 at the bottom, 1 at the top).
        const int index = std::min (tableSize - 1, (int)(c.x01 * tableSize));
        const double painted = base()[(std::size_t)index];
        // A y01 of 1.0 aims at +1, 0.0 at -1 and 0.75 at +0.5, so the product is positive only
        // when the entry moved toward the press height.
        EXPECT_GT (painted * (2.0 * c.y01 - 1.0), 0.0) << painted;
        EXPECT_TRUE (strokeIsClosed());
    }
}

TEST_F (DrawModeTest, plotsWithoutExtentTakePressesInTheMiddle)
{
    // The fixture's margins leave 0 px of plot at a width of 30 and less than none at 10.
    for (const int width : {30, 10})
    {
        SCOPED_TRACE (width);
        visualizer.setSize (width, 200);
        visualizer.mouseDown (mouseEventAt (visualizer, {3.0f, 3.0f}));
        // With no usable width the press lands at the horizontal middle instead of dividing by
        // zero or a negative extent.
        EXPECT_DOUBLE_EQ (drawMode().getLastStrokeX(), 0.5);
        visualizer.mouseUp (mouseEventAt (visualizer, {3.0f, 3.0f}));
    }

    // Without a curve view at all.
    visualizer.onMouseEvent = nullptr;
    // Cleared first so the view keeps no callback into the coordinator being destroyed.
    destroyCoordinator();
    ModeCoordinator standalone (controller, nullptr);
    controller.modeCoordinator = &standalone;
    standalone.setMode (Paint);

    standalone.handleVisualizerMouseEvent (mouseEventAt (visualizer, {3.0f, 3.0f}), "mouseDown");
    EXPECT_DOUBLE_EQ (standalone.getDrawMode()->getLastStrokeX(), 0.5);
    standalone.handleVisualizerMouseEvent (mouseEventAt (visualizer, {3.0f, 3.0f}), "mouseUp");

    // Even with no view the press and release still make one undoable stroke.
    EXPECT_EQ (undoManager.getUndoDescription(), "Paint Stroke");
    // The controller must not keep a pointer to the local coordinator once it goes out of scope.
    controller.modeCoordinator = nullptr;
}

TEST_F (DrawModeTest, hoveringMovesTheCursorMarkerAndPaintsNothing)
{
    const auto before = base();

    move (0.25, 0.9);
    EXPECT_TRUE (visualizer.isCursorVisible());
    EXPECT_DOUBLE_EQ (visualizer.getCursorPosition().x, 0.25);
    // The marker sits on the base table, not at the mouse height.
    const int index = (int)(0.25 * (tableSize - 1));
    // Maps the table's -1 to 1 range onto 0 to 1, so an entry of -0.6 puts the marker at 0.2;
    // unlike the paint index, this one scales by tableSize - 1.
    EXPECT_DOUBLE_EQ (visualizer.getCursorPosition().y, (base()[(std::size_t)index] + 1.0) / 2.0);

    visualizer.mouseExit (mouseEventAt (visualizer, plotPoint (1.2, 0.5)));
    EXPECT_FALSE (visualizer.isCursorVisible());

    EXPECT_TRUE (sameBits (base(), before));
    EXPECT_EQ (undoManager.getUndoDescription(), "Switch to Paint Mode");
    EXPECT_FALSE (controller.isTransactionOpen());
}

TEST_F (DrawModeTest, dragsAndReleasesWithoutItsOwnPressPaintNothing)
{
    const auto before = base();

    // A drag that began elsewhere (outside the view, or in another mode) reaches Paint mode.
    drag (0.3, 0.9);
    drag (0.4, 0.9);
    release (0.4, 0.9);
    EXPECT_TRUE (sameBits (base(), before));
    EXPECT_EQ (undoManager.getUndoDescription(), "Switch to Paint Mode");

    // A stray release must not commit someone else's transaction under the stroke's name.
    controller.beginTransaction();
    release (0.4, 0.9);
    EXPECT_TRUE (controller.isTransactionOpen());
    // Cancelled so the test leaves no open transaction behind.
    controller.cancelTransaction();

    // A press made in Harmonic mode and released after a switch to Paint mode paints nothing either.
    coordinator->setMode (Harmonic);
    press (0.3, 0.9);
    coordinator->setMode (Paint);
    drag (0.5, 0.9);
    release (0.5, 0.9);
    EXPECT_TRUE (sameBits (base(), before));
    EXPECT_TRUE (strokeIsClosed());
}

TEST_F (DrawModeTest, switchingModeMidStrokeCommitsTheStrokeFirst)
{
    const auto before = base();
    press (0.1, 0.9);
    drag (0.2, 0.9);
    const auto painted = base();
    ASSERT_TRUE (controller.isTransactionOpen());
    ASSERT_TRUE (controller.isPainting && function.isPaintStrokeActive());

    // The open stroke is committed as "Paint Stroke" before the switch records its own step, which
    // the two undos below confirm in that order.
    switchTo (Equation);

    EXPECT_TRUE (strokeIsClosed());
    EXPECT_EQ (coordinator->currentMode(), Equation);
    EXPECT_EQ (undoManager.getUndoDescription(), "Switch to Equation Mode");
    undoManager.undo();
    EXPECT_EQ (undoManager.getUndoDescription(), "Paint Stroke");
    EXPECT_TRUE (sameBits (base(), painted));
    undoManager.undo();
    EXPECT_TRUE (sameBits (base(), before));

    // The release that follows the switch belongs to no stroke.
    release (0.2, 0.9);
    EXPECT_FALSE (controller.isTransactionOpen());
}

TEST_F (DrawModeTest, destroyingTheCoordinatorMidStrokeCommitsTheStroke)
{
    press (0.1, 0.9);
    drag (0.2, 0.9);
    const auto painted = base();

    visualizer.onMouseEvent = nullptr;
    // Destroying the coordinator must commit the open stroke, not drop it.
    destroyCoordinator();

    EXPECT_FALSE (controller.isTransactionOpen());
    EXPECT_FALSE (controller.isPainting);
    EXPECT_FALSE (function.isPaintStrokeActive());
    EXPECT_EQ (undoManager.getUndoDescription(), "Paint Stroke");
    EXPECT_TRUE (sameBits (base(), painted));
}

TEST_F (DrawModeTest, undoMidStrokeDropsTheStroke)
{
    press (0.1, 0.9);
    drag (0.2, 0.9);

    // Undoes the switch into Paint mode: the restore switches back to Harmonic mode mid-stroke.
    undoManager.undo();

    EXPECT_EQ (coordinator->currentMode(), Harmonic);
    EXPECT_TRUE (strokeIsClosed());
    // The dropped stroke left no step, so only the switch's redo remains.
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_EQ (undoManager.getRedoDescription(), "Switch to Paint Mode");
}

TEST_F (DrawModeTest, aPressDuringAnOpenStrokeKeepsThatStrokesStep)
{
    press (0.1, 0.9);
    drag (0.2, 0.9);
    press (0.6, 0.1); // its release never arrived
    drag (0.7, 0.1);
    release (0.7, 0.1);

    EXPECT_TRUE (strokeIsClosed());
    EXPECT_EQ (undoManager.getUndoDescription(), "Paint Stroke");
    undoManager.undo();
    // The unfinished first stroke was committed on the second press, giving two separate steps.
    EXPECT_EQ (undoManager.getUndoDescription(), "Paint Stroke");
    undoManager.undo();
    EXPECT_EQ (undoManager.getUndoDescription(), "Switch to Paint Mode");
}

TEST_F (DrawModeTest, continuousBrushKeepsWorkingWhileTheMouseIsHeld)
{
    selectBrush (BrushSettings::rollerBrush);
    press (0.2, 0.5);
    EXPECT_TRUE (drawMode().isTimerRunning());
    EXPECT_EQ (drawMode().getTimerInterval(), DrawMode::continuousTickMs);

    auto previous = base();
    for (int tick = 0; tick < 3; ++tick)
    {
        drawMode().timerCallback();
        // The mouse does not move, so every change comes from the tick alone.
        EXPECT_FALSE (sameBits (base(), previous)) << "tick " << tick;
        previous = base();
    }

    release (0.2, 0.5);
    EXPECT_TRUE (strokeIsClosed());

    selectBrush (BrushSettings::standardBrush);
    press (0.2, 0.5);
    // A standard brush paints only on mouse events and starts no timer.
    EXPECT_FALSE (drawMode().isTimerRunning());
    release (0.2, 0.5);
}

} // namespace
