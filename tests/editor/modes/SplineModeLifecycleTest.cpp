/*
 * Tests the Spline editing mode across activation, deactivation and changes that reach it from
 * outside, using the SplineModeTest fixture. Each test loads anchors with activateWith, then
 * compares the mode's own list (points) with the spline layer (livePoints), and checks anchor ids,
 * selection, symmetry partners and undo steps. Outside changes come from undo, redo or the
 * controller's splineChangedEmitter. Undo and redo are each followed by
 * controller_test::pumpPostedCalls before anything is checked.
 */
#include "SplineModeTestFixture.h"

#include <algorithm>

namespace
{
using namespace spline_test;

// Consecutive ids starting at `first`; range (4, 4) gives {4, 5, 6, 7}, and a count of zero or
// less gives an empty vector.
std::vector<std::int32_t> range (std::int32_t first, std::int32_t count)
{
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < count; ++i)
        ids.push_back (first + i);
    return ids;
}

TEST_F (SplineModeTest, ActivationWithAnEmptyLayerFitsTheCurve)
{
    controller.oddSymmetryEnabled = false;
    ASSERT_TRUE (harness.function.getSplineLayer().getAnchors().empty());

    // Activated directly rather than through activateWith, so the layer stays empty and the mode
    // must supply its own anchors: at least two, mirrored into the layer, with ids numbered from
    // 0.
    mode.activate (controller.captureSnapshot());

    EXPECT_EQ (harness.function.getRenderMode(), RenderMode::Spline);
    EXPECT_GE (points().size(), 2u);
    EXPECT_EQ (livePoints(), points());
    EXPECT_EQ (mode.getAnchorIds(), range (0, (std::int32_t)points().size()));
}

TEST_F (SplineModeTest, ActivationTakesStoredAnchorsAndIdsContinueTheCount)
{
    const Points four{{-1.0, -1.0}, {-0.3, 0.1}, {0.4, 0.2}, {1.0, 1.0}};
    activateWith (four);
    EXPECT_EQ (points(), four);
    EXPECT_EQ (mode.getAnchorIds(), range (0, 4));

    // Deactivation empties both the anchor and id lists, but the next activation numbers from 4,
    // so the id counter outlives deactivation.
    mode.deactivate();
    EXPECT_TRUE (mode.getAnchors().empty());
    EXPECT_TRUE (mode.getAnchorIds().empty());

    activateWith (four);
    EXPECT_EQ (points(), four);
    EXPECT_EQ (mode.getAnchorIds(), range (4, 4));
    // Activating records no undo step.
    EXPECT_EQ (steps().size(), 0);
}

TEST_F (SplineModeTest, RestoredListsTooShortOrUnsortedBecomeEditable)
{
    struct Case
    {
        const char* name;
        Points stored, expected;
    };

    // A single stored anchor becomes endpoints at x = -1 and x = 1 at its own y; an unsorted list
    // comes back sorted by x.
    const Case cases[] = {
        {"one anchor keeps its level", {{0.3, 0.4}}, {{-1.0, 0.4}, {1.0, 0.4}}},
        {"unsorted", {{1.0, 1.0}, {-1.0, -1.0}, {0.0, 0.2}}, {{-1.0, -1.0}, {0.0, 0.2}, {1.0, 1.0}}},
    };

    for (const auto& c : cases)
    {
        // Each case needs a fresh activation; the first iteration finds the mode inactive.
        if (mode.isActive())
            mode.deactivate();
        activateWith (c.stored);

        EXPECT_EQ (points(), c.expected) << c.name;
        EXPECT_EQ (livePoints(), c.expected) << c.name;
        EXPECT_EQ (mode.getAnchorIds().size(), c.expected.size()) << c.name;
    }

    // The same lists arriving from outside while the mode is active (a restored state, a preset).
    controller.splineChangedEmitter.emit ({true, anchorsAt ({{0.5, -0.5}})});
    // The lone incoming anchor is widened to two endpoints at y = -0.5, just as the stored case
    // above was.
    EXPECT_EQ (points(), (Points{{-1.0, -0.5}, {1.0, -0.5}}));
    EXPECT_EQ (livePoints(), points());

    // An empty list falls back to the diagonal from (-1, -1) to (1, 1), with two ids.
    controller.splineChangedEmitter.emit ({true, {}});
    EXPECT_EQ (points(), (Points{{-1.0, -1.0}, {1.0, 1.0}}));
    EXPECT_EQ (mode.getAnchorIds().size(), 2u);

    // Still editable: a drag and an addition work on the repaired list.
    press (1.0, 1.0);
    // Dragging the right endpoint toward (0.5, 0.5) keeps its x at 1 and moves only its y, as the
    // expected list shows.
    drag (0.5, 0.5);
    release (0.5, 0.5);
    // The double-click inserts (0.0, -0.5) between the endpoints, giving three sorted anchors.
    doubleClick (0.0, -0.5);
    EXPECT_EQ (points(), (Points{{-1.0, -1.0}, {0.0, -0.5}, {1.0, 0.5}}));
}

TEST_F (SplineModeTest, AnOutsideChangeOfLengthDerivesIdsPartnersAndSelectionAnew)
{
    // History is cleared, so the undo below reverts the double-click and nothing older.
    activateWith (fiveOdd, true);
    harness.undoManager.clearUndoHistory();

    // Under symmetry the double-click adds (-0.75, 0.5) and its mirror (0.75, -0.5); sorted by x
    // they sit at indices 1 and 5, and both are selected.
    doubleClick (-0.75, 0.5);
    ASSERT_EQ (points().size(), 7u);
    ASSERT_EQ (mode.getSelection(), (std::set<int>{1, 5}));
    const auto idsAfterAdding = mode.getAnchorIds();

    // Undo changes the length from seven to five, which drops selection and primary and gives
    // every anchor a new id above all ids used so far.
    harness.undoManager.undo();
    controller_test::pumpPostedCalls();

    EXPECT_EQ (points(), fiveOdd);
    EXPECT_TRUE (mode.getSelection().empty());
    EXPECT_EQ (mode.getPrimaryIndex(), -1);
    EXPECT_EQ (lastUpdateWith (StateUpdate::SelectionChanged).selectedAnchorIds, std::set<int>{});
    EXPECT_EQ (mode.getAnchorIds().size(), 5u);
    EXPECT_GT (mode.getAnchorIds().front(), *std::max_element (idsAfterAdding.begin(), idsAfterAdding.end()))
        << "fresh ids, none reused";
    // Anchor 0 pairs with 4 and anchor 1 with 3; the centre anchor at index 2 gets no entry.
    EXPECT_EQ (mode.getSymmetryPartners(),
               (transfer_function_editor::AnchorPartnerMap{{0, 4}, {1, 3}, {3, 1}, {4, 0}}));

    harness.undoManager.redo();
    controller_test::pumpPostedCalls();
    EXPECT_EQ (points().size(), 7u);
    EXPECT_EQ (mode.getAnchorIds().size(), 7u);
    // Seven anchors give six partner entries, the centre one again left out.
    EXPECT_EQ (mode.getSymmetryPartners().size(), 6u);

    // Indices from the new list reach the controller: delete the outer added pair.
    click (-0.75, 0.5);
    EXPECT_EQ (mode.getSelection(), (std::set<int>{1, 5}));
    // Delete is consumed and removes both selected partners together, leaving fiveOdd.
    EXPECT_TRUE (key (juce::KeyPress::deleteKey));
    EXPECT_EQ (points(), fiveOdd);
}

TEST_F (SplineModeTest, AnOutsideChangeOfTheSameLengthKeepsIdsAndSelection)
{
    activateWith (sixOnDiagonal);
    // Anchor 2 is dragged from -0.2 to the origin, giving one undo step.
    press (-0.2, -0.2);
    drag (0.0, 0.0);
    release (0.0, 0.0);
    const auto ids = mode.getAnchorIds();

    // Undo moves the anchors back but keeps their count, so ids and the selection of index 2
    // survive.
    harness.undoManager.undo();
    controller_test::pumpPostedCalls();

    EXPECT_EQ (points(), sixOnDiagonal);
    EXPECT_EQ (mode.getAnchorIds(), ids);
    EXPECT_EQ (mode.getSelection(), (std::set<int>{2}));
}

TEST_F (SplineModeTest, DeactivationEndsADragOrALasso)
{
    activateWith (sixOnDiagonal);
    press (-0.2, -0.2);
    drag (0.0, 0.1);
    // Deactivating mid-drag commits the drag as one "Drag Anchor" step, closes the transaction and
    // leaves the moved anchor at (0.0, 0.1) in the layer.
    mode.deactivate();
    EXPECT_EQ (steps(), juce::StringArray ("Drag Anchor"));
    EXPECT_FALSE (controller.isTransactionOpen());
    EXPECT_TRUE (isNear (livePoints()[2], {0.0, 0.1}));
    EXPECT_FALSE (mode.isDraggingAnchor());

    activateWith (sixOnDiagonal);
    harness.undoManager.clearUndoHistory();
    press (-0.2, -0.2);
    // A press without a drag leaves nothing to commit: no step and no open transaction.
    mode.deactivate();
    EXPECT_EQ (steps().size(), 0);
    EXPECT_FALSE (controller.isTransactionOpen());

    activateWith (sixOnDiagonal);
    // (0.0, 0.9) lies off the diagonal, so pressing there and dragging starts a lasso.
    press (0.0, 0.9);
    drag (0.9, 0.0);
    mode.deactivate();
    EXPECT_FALSE (mode.isLassoActive());
    // Deactivation still has to send an update with an empty selectionRect, so the visualiser
    // stops drawing the rectangle.
    const auto lasso = lastUpdateWith (StateUpdate::SelectionRectChanged);
    EXPECT_TRUE (lasso.has (StateUpdate::SelectionRectChanged));
    EXPECT_TRUE (lasso.selectionRect.isEmpty());
}

TEST_F (SplineModeTest, InactiveModeIgnoresMouseAndKeys)
{
    activateWith (sixOnDiagonal);
    mode.deactivate();
    // Updates and the function version are taken as baselines; every gesture below must leave both
    // unchanged.
    updates.clear();
    const auto version = harness.function.getVersion();

    press (-0.2, -0.2);
    drag (0.0, 0.0);
    release (0.0, 0.0);
    doubleClick (0.0, 0.9);
    mode.mouseMove (eventAt (screen (0.2, 0.2), none));
    EXPECT_FALSE (key (juce::KeyPress::rightKey));
    EXPECT_FALSE (key (juce::KeyPress::escapeKey));

    EXPECT_TRUE (updates.empty());
    EXPECT_EQ (harness.function.getVersion(), version);
    EXPECT_FALSE (controller.isTransactionOpen());
    EXPECT_EQ (livePoints(), sixOnDiagonal);
}

// Anchor 2 at (0.3, 0.9) is not the mirror of anchor 1 at (-0.4, -0.6), so turning symmetry on
// must change it.
TEST_F (SplineModeTest, OddSymmetryMakesTheAnchorsSymmetricAndSelectsPartners)
{
    activateWith ({{-1.0, -1.0}, {-0.4, -0.6}, {0.3, 0.9}, {1.0, 1.0}});
    click (-0.4, -0.6);
    controller_test::pumpPostedCalls(); // the cancelled press restored a snapshot
    const auto ids = mode.getAnchorIds();

    controller.oddSymmetryEnabled = true;
    // Symmetry replaces anchor 2 with (0.4, 0.6), the mirror of anchor 1. It gets an id above all
    // earlier ones while the other three ids stay, the partner joins the selection, and all of
    // this is one undo step.
    mode.oddSymmetryChanged();

    EXPECT_EQ (points(), (Points{{-1.0, -1.0}, {-0.4, -0.6}, {0.4, 0.6}, {1.0, 1.0}}));
    EXPECT_EQ (livePoints(), points());
    EXPECT_EQ (mode.getSelection(), (std::set<int>{1, 2}));
    EXPECT_EQ (mode.getAnchorIds()[0], ids[0]);
    EXPECT_EQ (mode.getAnchorIds()[1], ids[1]);
    EXPECT_EQ (mode.getAnchorIds()[3], ids[3]);
    EXPECT_GT (mode.getAnchorIds()[2], ids.back());
    EXPECT_EQ (steps(), juce::StringArray ("Enforce Anchor Symmetry"));

    controller.oddSymmetryEnabled = false;
    // Turning symmetry off clears the partners and records no further step.
    mode.oddSymmetryChanged();
    EXPECT_TRUE (mode.getSymmetryPartners().empty());
    EXPECT_EQ (steps().size(), 1);
}
} // namespace

namespace
{
using namespace spline_test;

TEST_F (SplineModeTest, AnUndoDuringADragEndsItWithoutLeavingATransactionOpen)
{
    activateWith (sixOnDiagonal);
    doubleClick (0.0, 0.9);
    ASSERT_EQ (steps(), juce::StringArray ("Add Anchor"));

    // A drag is under way when the undo arrives, and the undo reverts the earlier "Add Anchor".
    press (-0.2, -0.2);
    drag (-0.1, 0.0);
    harness.undoManager.undo();
    controller_test::pumpPostedCalls();

    EXPECT_FALSE (mode.isDraggingAnchor());
    EXPECT_FALSE (controller.isTransactionOpen());
    EXPECT_EQ (points(), sixOnDiagonal);
    EXPECT_TRUE (mode.getSelection().empty());
    // A primary id of -1 tells the visualiser that no anchor is held any more.
    EXPECT_EQ (lastUpdateWith (StateUpdate::PrimaryChanged).primaryAnchorId, -1);

    // The rest of the gesture changes nothing.
    drag (0.5, 0.5);
    release (0.5, 0.5);
    EXPECT_EQ (points(), sixOnDiagonal);
    EXPECT_EQ (steps().size(), 0);
    // The reverted addition stays available for redo.
    EXPECT_EQ (harness.undoManager.getRedoDescription(), "Add Anchor");
}
} // namespace
