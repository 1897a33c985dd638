/*
 * Tests spline mode's editing gestures, again through fixture helpers at normalised coordinates. A
 * double-click on empty space adds an anchor and a double-click on an anchor removes it; Delete
 * and Backspace remove the selection; arrow keys nudge the primary anchor. Counts must stay
 * between 2 and 64, a refusal posts a message, and an addition closer than one gap to an existing
 * x is refused. Under odd symmetry, additions and removals act on mirror pairs. Arrow nudges
 * collect into a single pending "Nudge Anchors" step, committed when the mode's timer fires or
 * before any later edit, deactivation, undo key or focus loss. An undo that arrives while a nudge
 * is pending discards the nudge and leaves no transaction open.
 */
#include "SplineModeTestFixture.h"

namespace
{
using namespace spline_test;

TEST_F (SplineModeTest, DoubleClickOnEmptySpaceAddsAnAnchorAndSelectsIt)
{
    activateWith (sixOnDiagonal);

    // The new anchor goes in at index 3, between the anchors at -0.2 and 0.2, is selected, and
    // gets an id of its own, making 7 ids.
    doubleClick (0.0, 0.5);

    ASSERT_EQ (points().size(), 7u);
    EXPECT_EQ (points()[3], std::make_pair (0.0, 0.5));
    EXPECT_EQ (livePoints(), points());
    EXPECT_EQ (mode.getSelection(), (std::set<int>{3}));
    EXPECT_EQ (mode.getAnchorIds().size(), 7u);
    EXPECT_EQ (steps(), juce::StringArray ("Add Anchor"));
}

TEST_F (SplineModeTest, UnderOddSymmetryAnAddedAnchorBringsItsMirror)
{
    activateWith ({{-1.0, -1.0}, {1.0, 1.0}}, true);
    harness.undoManager.clearUndoHistory();

    // The added anchor brings its mirror at (0.5, -0.25); both are selected, the partner map links
    // indices 1 and 2, and the step is "Add Anchors".
    doubleClick (-0.5, 0.25);
    EXPECT_EQ (points(), (Points{{-1.0, -1.0}, {-0.5, 0.25}, {0.5, -0.25}, {1.0, 1.0}}));
    EXPECT_EQ (mode.getSelection(), (std::set<int>{1, 2}));
    EXPECT_EQ (mode.getSymmetryPartners().at (1), 2);
    EXPECT_EQ (steps(), juce::StringArray ("Add Anchors"));
}

TEST_F (SplineModeTest, AdditionsPastTheMaximumAreRefused)
{
    auto full = spreadAnchors (64);
    activateWith (full);

    // At 64 anchors the addition is refused and a message is posted.
    doubleClick (0.0, 0.9);
    EXPECT_EQ (points().size(), 64u);
    EXPECT_EQ (messages, juce::StringArray ("Maximum 64 control points"));

    // 63 anchors under odd symmetry: a pair does not fit, an anchor that snaps to the origin does.
    full.pop_back();
    mode.deactivate();
    activateWith (full);
    controller.oddSymmetryEnabled = true;
    controller.getGridSnapSettings().snapEnabled = true;

    // With 63 anchors, the pair from (-0.5, 0.6) would make 65, so it is refused and a second
    // message is posted.
    doubleClick (-0.5, 0.6);
    EXPECT_EQ (points().size(), 63u);

    // Per the test name this point snaps to the origin, which has no mirror, so one anchor brings
    // the count to 64.
    doubleClick (0.05, 0.05);
    EXPECT_EQ (points().size(), 64u);
    EXPECT_EQ (steps(), juce::StringArray ("Add Anchor"));
    EXPECT_EQ (messages.size(), 2);
}

TEST_F (SplineModeTest, DoubleClickWithinAGapOfAnAnchorsXAddsNothing)
{
    activateWith (sixOnDiagonal);

    // Far from the anchor on screen, but at nearly its x.
    doubleClick (0.2 + 0.0005, -0.8);
    EXPECT_EQ (points(), sixOnDiagonal);

    // Under odd symmetry an anchor this close to x = 0 would crowd its own mirror.
    controller.oddSymmetryEnabled = true;
    // Its mirror at -0.0004 would be only 0.0008 away, less than one gap.
    doubleClick (0.0004, 0.9);
    EXPECT_EQ (points(), sixOnDiagonal);
    EXPECT_EQ (steps().size(), 0);
    EXPECT_FALSE (controller.isTransactionOpen());
}

TEST_F (SplineModeTest, DoubleClickOnAnAnchorRemovesItDownToTheMinimum)
{
    activateWith ({{-1.0, -1.0}, {0.0, 0.3}, {1.0, 1.0}});

    // The middle anchor is removed; a further removal would leave one anchor, so it is refused
    // with a message and adds no step.
    doubleClick (0.0, 0.3);
    EXPECT_EQ (points(), (Points{{-1.0, -1.0}, {1.0, 1.0}}));
    EXPECT_EQ (steps(), juce::StringArray ("Remove Anchor"));

    doubleClick (1.0, 1.0);
    EXPECT_EQ (points().size(), 2u);
    EXPECT_EQ (messages, juce::StringArray ("Minimum 2 control points required"));
    EXPECT_EQ (steps().size(), 1);
}

TEST_F (SplineModeTest, UnderOddSymmetryRemovalTakesThePairOrNothing)
{
    activateWith (fiveOdd, true);
    harness.undoManager.clearUndoHistory();

    // Removing (0.5, 0.3) also removes its partner (-0.5, -0.3) in one "Remove Anchors" step.
    doubleClick (0.5, 0.3);
    EXPECT_EQ (points(), (Points{{-1.0, -1.0}, {0.0, 0.0}, {1.0, 1.0}}));
    EXPECT_EQ (steps(), juce::StringArray ("Remove Anchors"));

    // Three anchors, two of them a pair: removing the pair would leave one.
    doubleClick (-1.0, -1.0);
    EXPECT_EQ (points().size(), 3u);
    EXPECT_EQ (messages, juce::StringArray ("Minimum 2 control points required"));
}

TEST_F (SplineModeTest, DeleteRemovesTheSelectionButNeverBelowTwo)
{
    activateWith ({{-1.0, -1.0}, {-0.5, -0.5}, {0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}});

    // The Shift-click selects the range from -1 to 1 and the Ctrl-click takes 0.0 back out,
    // leaving 4 selected; deleting 4 of 5 would leave 1, so nothing is deleted.
    click (-1.0, -1.0);
    click (1.0, 1.0, shift);
    click (0.0, 0.0, ctrl);
    EXPECT_EQ (mode.getSelection().size(), 4u);
    EXPECT_TRUE (key (juce::KeyPress::deleteKey));
    EXPECT_EQ (points().size(), 5u);
    EXPECT_EQ (messages, juce::StringArray ("Cannot delete: minimum 2 control points required"));

    // Escape clears the selection before the new one is made.
    key (juce::KeyPress::escapeKey);
    click (-0.5, -0.5);
    click (0.5, 0.5, ctrl);
    // Backspace deletes like Delete: both selected anchors go in one step and the selection is
    // emptied.
    EXPECT_TRUE (key (juce::KeyPress::backspaceKey));
    EXPECT_EQ (points(), (Points{{-1.0, -1.0}, {0.0, 0.0}, {1.0, 1.0}}));
    EXPECT_EQ (livePoints(), points());
    EXPECT_TRUE (mode.getSelection().empty());
    EXPECT_EQ (steps(), juce::StringArray ("Delete Anchors"));
}

TEST_F (SplineModeTest, ArrowKeysNudgeThePrimaryAndTheSeriesIsOneStep)
{
    activateWith ({{-1.0, -1.0}, {0.0, 0.0}, {0.015, 0.5}, {1.0, 1.0}});
    click (0.0, 0.0);

    // Trace of x: Right adds 0.01 to give 0.01, Shift+Left takes 0.001 to give 0.009, and Right
    // would reach 0.019 but stops at 0.015 - 0.001 = 0.014; Up adds 0.01 to y.
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_NEAR (points()[1].first, 0.01, 1e-12);
    EXPECT_TRUE (key (juce::KeyPress::leftKey, shift));
    EXPECT_NEAR (points()[1].first, 0.009, 1e-12);
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_NEAR (points()[1].first, 0.014, 1e-12) << "stops one gap before the neighbour";
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_NEAR (points()[1].second, 0.01, 1e-12);
    EXPECT_EQ (livePoints(), points());

    // The nudges are applied live but not recorded until the timer fires and commits them as one
    // step.
    EXPECT_EQ (steps().size(), 0);
    EXPECT_TRUE (mode.isTimerRunning());
    mode.timerCallback();
    EXPECT_FALSE (mode.isTimerRunning());
    EXPECT_EQ (steps(), juce::StringArray ("Nudge Anchors"));

    // The end anchors' x can be nudged within [-1, 1].
    click (-1.0, -1.0);
    // Left cannot move the first anchor below -1; Right moves it by 0.01 to -0.99.
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_EQ (points()[0].first, -1.0);
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_NEAR (points()[0].first, -0.99, 1e-12);
}

TEST_F (SplineModeTest, ArrowKeysWithoutAPrimaryAreLeftToTheEditor)
{
    activateWith (sixOnDiagonal);
    // Without a primary anchor the key is not handled and no transaction is opened.
    EXPECT_FALSE (key (juce::KeyPress::rightKey));
    EXPECT_FALSE (controller.isTransactionOpen());
}

// A pending nudge series is recorded before anything else can happen to the anchors.
TEST_F (SplineModeTest, PendingNudgeIsCommittedBeforeTheNextEdit)
{
    struct Case
    {
        const char* name;
        std::function<void (SplineModeTest&)> next;
        // Steps are listed newest first: each next action's own step sits above the nudge, which
        // was committed before it.
        juce::StringArray expectedSteps; // newest first
    };

    const Case cases[] = {
        {"a drag",
         [] (SplineModeTest& t)
         {
             t.press (0.6, 0.6);
             t.drag (0.5, 0.5);
             t.release (0.5, 0.5);
         },
         {"Drag Anchor", "Nudge Anchors"}},
        {"an addition", [] (SplineModeTest& t) { t.doubleClick (0.0, 0.9); }, {"Add Anchor", "Nudge Anchors"}},
        {"a deletion",
         [] (SplineModeTest& t) { t.key (juce::KeyPress::deleteKey); },
         {"Delete Anchors", "Nudge Anchors"}},
        {"deactivation", [] (SplineModeTest& t) { t.mode.deactivate(); }, {"Nudge Anchors"}},
        {"the editor's undo key",
         [] (SplineModeTest& t) { EXPECT_FALSE (t.key ('z', juce::ModifierKeys::commandModifier)); },
         {"Nudge Anchors"}},
        {"focus moving to another control",
         [] (SplineModeTest& t) { t.mode.focusLost (juce::Component::focusChangedByMouseClick); },
         {"Nudge Anchors"}},
        {"the editor's call before undo", [] (SplineModeTest& t) { t.mode.commitPendingNudge(); }, {"Nudge Anchors"}},
    };

    for (const auto& c : cases)
    {
        // Each case starts from a fresh activation with empty history.
        if (mode.isActive())
            mode.deactivate();
        harness.undoManager.clearUndoHistory();
        activateWith (sixOnDiagonal);

        click (-0.2, -0.2);
        // Two Up presses make a single pending nudge.
        key (juce::KeyPress::upKey);
        key (juce::KeyPress::upKey);
        ASSERT_TRUE (mode.hasPendingNudge());

        // The undo-key case expects false because the editor handles undo, yet the nudge is still
        // committed first.
        c.next (*this);

        EXPECT_EQ (steps(), c.expectedSteps) << c.name;
        EXPECT_FALSE (mode.hasPendingNudge()) << c.name;
        EXPECT_FALSE (mode.isTimerRunning()) << c.name;
        EXPECT_FALSE (controller.isTransactionOpen()) << c.name;

        // Two undos roll back the next action's step and the nudge; in the cases with one step the
        // second undo has nothing to undo.
        harness.undoManager.undo();
        harness.undoManager.undo();
        controller_test::pumpPostedCalls();
        // After the deactivation case the mode is inactive, so its points are not checked.
        if (mode.isActive())
        {
            EXPECT_EQ (points(), sixOnDiagonal) << c.name << ": undoing every step restores the start";
        }
    }
}

TEST_F (SplineModeTest, UndoArrivingDuringANudgeLeavesNoTransactionOpen)
{
    activateWith (sixOnDiagonal);
    doubleClick (0.0, 0.9);
    ASSERT_EQ (steps(), juce::StringArray ("Add Anchor"));

    // A nudge is pending on top of the recorded addition.
    key (juce::KeyPress::downKey);
    ASSERT_TRUE (mode.hasPendingNudge());

    // The editor undoes without asking the mode first.
    harness.undoManager.undo();
    controller_test::pumpPostedCalls();

    EXPECT_FALSE (controller.isTransactionOpen());
    EXPECT_FALSE (mode.hasPendingNudge());
    EXPECT_EQ (points(), sixOnDiagonal);
    EXPECT_EQ (livePoints(), sixOnDiagonal);
    EXPECT_TRUE (harness.undoManager.canRedo());

    // A later timer tick records nothing, and the redo step is still the addition, so the dropped
    // nudge did not replace it.
    mode.timerCallback();
    EXPECT_EQ (steps().size(), 0);
    EXPECT_EQ (harness.undoManager.getRedoDescription(), "Add Anchor");
}
} // namespace
