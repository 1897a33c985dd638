/*
 * Tests dragging in spline mode through its mouse handlers, using fixture helpers that act at
 * normalised curve coordinates. Each test activates the mode with a known anchor list. It then
 * drives press, drag and release, or keys, and checks the committed points, the spline layer's
 * live anchors, the status text and the names of the recorded undo steps. The rules covered are
 * these: one undo step per completed drag and none for a click, anchors following the pointer
 * without the press offset, and grouped moves of selected anchors and of odd-symmetric partners.
 * The tests also check the end and gap limits, throttling of close drag events, Alt as a
 * tenth-speed move that inverts grid snap, and arrow keys being swallowed during a drag or lasso.
 */
#include "SplineModeTestFixture.h"

namespace
{
using namespace spline_test;

TEST_F (SplineModeTest, PressAndReleaseWithoutMovingRecordsNothing)
{
    // Going by the assertions, sixOnDiagonal has anchors at -0.6, -0.2 and 0.2 as indices 1 to 3.
    activateWith (sixOnDiagonal);

    // A press and release at the same spot changes nothing, so no step is recorded and no
    // transaction is left open.
    click (-0.2, -0.2);

    EXPECT_EQ (steps().size(), 0);
    EXPECT_FALSE (controller.isTransactionOpen());
    EXPECT_EQ (points(), sixOnDiagonal);
}

TEST_F (SplineModeTest, DraggedAnchorGoesUnderThePointerAndIsOneStep)
{
    activateWith (sixOnDiagonal);

    // Pressed a few pixels off the anchor: the offset is not kept.
    mode.mouseDown (eventAt (screen (-0.2, -0.2) + juce::Point<float> (4.0f, -3.0f), none));
    drag (-0.1, 0.3);
    drag (0.0, 0.5);
    EXPECT_TRUE (isNear (points()[2], {0.0, 0.5}));
    EXPECT_EQ (livePoints(), points());
    // The held anchor's position is shown with two decimals and cleared on release.
    EXPECT_EQ (mode.getStatusText(), "X: 0.00  Y: 0.50");

    release (0.0, 0.5);
    // Every drag event between press and release makes up this single step.
    EXPECT_EQ (steps(), juce::StringArray ("Drag Anchor"));
    EXPECT_EQ (mode.getStatusText(), "");

    harness.undoManager.undo();
    // The undo posts part of its restore, so posted calls are run before the points are compared.
    controller_test::pumpPostedCalls();
    EXPECT_EQ (points(), sixOnDiagonal);
    EXPECT_EQ (livePoints(), sixOnDiagonal);
}

TEST_F (SplineModeTest, TwoSelectedAnchorsMoveTogetherAsDragAnchors)
{
    activateWith (sixOnDiagonal);

    // Clicking index 1 and Ctrl-clicking index 2 selects both; dragging index 2 by +0.1 moves
    // index 1 by the same amount, from -0.6 to -0.5.
    click (-0.6, -0.6);
    click (-0.2, -0.2, ctrl);
    press (-0.2, -0.2);
    drag (-0.1, -0.1);
    release (-0.1, -0.1);

    EXPECT_NEAR (points()[1].first, -0.5, 1e-9);
    EXPECT_NEAR (points()[1].second, -0.5, 1e-9);
    EXPECT_NEAR (points()[2].first, -0.1, 1e-9);
    EXPECT_EQ (steps(), juce::StringArray ("Drag Anchors"));
}

TEST_F (SplineModeTest, StatusTextShowsTheHeldAnchor)
{
    activateWith ({{-1.0, -1.0}, {-0.25, 0.5}, {1.0, 1.0}});

    EXPECT_EQ (mode.getStatusText(), "");
    press (-0.25, 0.5);
    EXPECT_EQ (mode.getStatusText(), "X: -0.25  Y: 0.50");
}

TEST_F (SplineModeTest, DragLimitsKeepTheEndsAndTheOrder)
{
    activateWith (sixOnDiagonal);

    // The first anchor's x stays at -1 while its y follows the pointer to -0.4.
    press (-1.0, -1.0);
    drag (0.3, -0.4);
    release (0.3, -0.4);
    EXPECT_TRUE (isNear (points()[0], {-1.0, -0.4}));

    // Anchor 2 pulled to 0.5 stops one gap, 0.001, before its unselected neighbour at 0.2, and the
    // live list stays sorted.
    press (-0.2, -0.2);
    drag (0.5, -0.2);
    release (0.5, -0.2);
    EXPECT_DOUBLE_EQ (points()[2].first, 0.2 - 0.001);
    EXPECT_TRUE (isSortedStrictly (harness.function.getSplineLayer().getAnchors()));
}

TEST_F (SplineModeTest, DragEventsInsideTheThrottleIntervalAreDropped)
{
    activateWith (sixOnDiagonal);

    press (-0.2, -0.2);
    // The second drag, with 5.0 as its last argument, is dropped, so the anchor stays at -0.1; the
    // third drag to the same spot, with 4.0, is applied.
    drag (-0.1, -0.1, none, 10.0);
    drag (0.0, 0.0, none, 5.0);
    EXPECT_NEAR (points()[2].first, -0.1, 1e-9);

    drag (0.0, 0.0, none, 4.0);
    EXPECT_NEAR (points()[2].first, 0.0, 1e-9);
}

TEST_F (SplineModeTest, AltMovesAtATenthAndInvertsGridSnap)
{
    activateWith (sixOnDiagonal);
    controller.getGridSnapSettings().gridSize = 0.25;

    // Snap off: Alt snaps, at a tenth of the pointer's travel from the press.
    press (-0.2, -0.2, alt);
    drag (0.8, -0.2, alt);
    EXPECT_NEAR (points()[2].first, 0.0, 1e-12);
    EXPECT_NEAR (points()[2].second, -0.25, 1e-12);
    release (0.8, -0.2, alt);

    // Snap on: Alt moves freely.
    controller.getGridSnapSettings().snapEnabled = true;
    // With snap on, Alt is unsnapped: 0.5 of travel from 0.0 moves the anchor 0.05.
    press (0.0, -0.25, alt);
    drag (0.5, -0.25, alt);
    EXPECT_NEAR (points()[2].first, 0.05, 1e-9);
    EXPECT_NEAR (points()[2].second, -0.25, 1e-9);
    release (0.5, -0.25, alt);
}

TEST_F (SplineModeTest, ChangingTheFineModifierMidDragDoesNotMakeTheAnchorJump)
{
    activateWith ({{-1.0, -1.0}, {-0.5, -0.5}, {0.5, 0.5}, {1.0, 1.0}});
    controller.getGridSnapSettings().snapEnabled = true;
    controller.getGridSnapSettings().gridSize = 0.25;

    // Trace: snapped to -0.25; pressing Alt moves nothing; 0.5 of Alt travel adds 0.05 to give
    // -0.2; repeating that pointer position adds nothing; releasing Alt snaps -0.2 back to -0.25;
    // a further 0.25 of pointer travel gives 0.0.
    press (-0.5, -0.5);
    drag (-0.25, -0.25);
    EXPECT_NEAR (points()[1].first, -0.25, 1e-12);

    drag (-0.25, -0.25, alt);
    EXPECT_NEAR (points()[1].first, -0.25, 1e-12) << "pressing Alt alone moves nothing";

    drag (0.25, -0.25, alt);
    EXPECT_NEAR (points()[1].first, -0.2, 1e-9);

    drag (0.25, -0.25, alt);
    EXPECT_NEAR (points()[1].first, -0.2, 1e-9) << "a held pointer does not creep the anchor";

    drag (0.25, -0.25);
    EXPECT_NEAR (points()[1].first, -0.25, 1e-9) << "releasing Alt snaps in place, not to the pointer";

    drag (0.5, -0.25);
    EXPECT_NEAR (points()[1].first, 0.0, 1e-9);
    release (0.5, -0.25);
    EXPECT_EQ (steps(), juce::StringArray ("Drag Anchor"));
}

TEST_F (SplineModeTest, UnderOddSymmetryThePartnerMirrorsAndTheOriginStays)
{
    // History is cleared so steps() holds only what this test records.
    activateWith (fiveOdd, true);
    harness.undoManager.clearUndoHistory();

    // Dragging anchor 1 also moves its partner, anchor 3, to the mirror point (0.4, 0.2), so two
    // anchors move and the step is "Drag Anchors".
    press (-0.5, -0.3);
    drag (-0.4, -0.2);
    release (-0.4, -0.2);

    EXPECT_NEAR (points()[1].first, -0.4, 1e-9);
    EXPECT_NEAR (points()[3].first, 0.4, 1e-9);
    EXPECT_NEAR (points()[3].second, 0.2, 1e-9);
    EXPECT_EQ (steps(), juce::StringArray ("Drag Anchors"));

    // The origin anchor stays pinned under odd symmetry, and a drag that moves nothing records no
    // step.
    press (0.0, 0.0);
    drag (0.3, 0.3);
    release (0.3, 0.3);
    EXPECT_EQ (points()[2], std::make_pair (0.0, 0.0));
    EXPECT_EQ (steps().size(), 1) << "the origin anchor did not move, so nothing new is recorded";
}

TEST_F (SplineModeTest, PairDraggedAcrossTheCentreStaysSortedAndSymmetric)
{
    activateWith ({{-1.0, -1.0}, {-0.1, -0.1}, {0.1, 0.1}, {1.0, 1.0}}, true);

    // At each pointer x, including ones past the centre and near the left end, the pair stays
    // sorted and exactly mirrored.
    press (-0.1, -0.1);
    for (const double x : {0.0, 0.2, 0.5, -0.5, -0.98})
    {
        drag (x, -0.1);
        const auto live = harness.function.getSplineLayer().getAnchors();
        ASSERT_TRUE (isSortedStrictly (live)) << "pointer at x = " << x;
        EXPECT_DOUBLE_EQ (live[1].x, -live[2].x);
        EXPECT_DOUBLE_EQ (live[1].y, -live[2].y);
    }
    release (-0.98, -0.1);
}

// A selected anchor whose neighbours leave less than a gap either side of it keeps its x however
// far it is dragged; the list the controller gets stays sorted.
TEST_F (SplineModeTest, SqueezedAnchorDraggedEitherWayKeepsTheListSorted)
{
    // Anchor 2 at 0.1004 has neighbours at 0.1 and 0.1008, less than one gap on either side.
    activateWith ({{-1.0, -1.0}, {0.1, 0.0}, {0.1004, 0.5}, {0.1008, 0.0}, {1.0, 1.0}});

    press (0.1004, 0.5);
    for (const double x : {0.5, -0.5, 0.1004, 0.9})
    {
        drag (x, 0.5);
        const auto live = harness.function.getSplineLayer().getAnchors();
        ASSERT_TRUE (isSortedStrictly (live)) << "pointer at x = " << x;
        EXPECT_DOUBLE_EQ (live[2].x, 0.1004);
    }
    release (0.9, 0.5);
}

TEST_F (SplineModeTest, ArrowKeysDoNothingDuringADragOrALasso)
{
    activateWith (sixOnDiagonal);

    // During a drag the arrow keys return true, so the editor does not act on them, but they move
    // nothing and leave no pending nudge.
    press (-0.2, -0.2);
    drag (-0.1, -0.1);
    const auto held = points();
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_TRUE (key (juce::KeyPress::upKey, shift));
    EXPECT_EQ (points(), held);
    EXPECT_FALSE (mode.hasPendingNudge());
    release (-0.1, -0.1);
    EXPECT_EQ (steps(), juce::StringArray ("Drag Anchor"));

    // A press on empty space at (0.0, 0.9) starts a lasso; Left and Escape are swallowed and leave
    // the selection as it was.
    press (0.0, 0.9);
    drag (0.9, 0.1);
    const auto selection = mode.getSelection();
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (mode.getSelection(), selection);
    release (0.9, 0.1);
    EXPECT_EQ (points(), held);
    // Neither the lasso nor the keys added a step after the earlier drag.
    EXPECT_EQ (steps().size(), 1);
}
} // namespace
