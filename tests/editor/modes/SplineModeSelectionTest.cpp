/*
 * Tests how the Spline mode selects anchors and reports it: plain, Ctrl and Shift clicks, partner
 * selection under odd symmetry, lasso rectangles, hover and Escape. Each test reads the mode's
 * selection and primary index, which are by index. It also reads the StateUpdate records sent to
 * onStateUpdate, which name anchors by id; idsOf and getAnchorId translate between the two. The
 * clicks and lassos here record no undo steps.
 */
#include "SplineModeTestFixture.h"

namespace
{
using namespace spline_test;

TEST_F (SplineModeTest, ClickSelectsAndTellsTheVisualiserWhichAnchorIsHeld)
{
    activateWith (sixOnDiagonal);

    // Pressing on anchor 2, at pixel (170, 250), selects it and makes it primary before any
    // release.
    press (-0.2, -0.2);
    EXPECT_EQ (mode.getSelection(), (std::set<int>{2}));
    EXPECT_EQ (mode.getPrimaryIndex(), 2);

    const auto selected = lastUpdateWith (StateUpdate::SelectionChanged);
    // A single update carries both flags, naming anchors by id.
    EXPECT_EQ (selected.flags, (std::uint32_t) (StateUpdate::SelectionChanged | StateUpdate::SelectionPrimaryChanged));
    EXPECT_EQ (selected.selectedAnchorIds, idsOf ({2}));
    EXPECT_EQ (selected.selectionPrimaryAnchorId, mode.getAnchorId (2));
    EXPECT_EQ (lastUpdateWith (StateUpdate::PrimaryChanged).primaryAnchorId, mode.getAnchorId (2));

    // The release sends only a hover update: the anchor is no longer held (primary id -1), yet the
    // pointer still hovers it.
    release (-0.2, -0.2);
    EXPECT_EQ (updates.back().flags, (std::uint32_t)StateUpdate::HoverChanged);
    EXPECT_EQ (lastUpdateWith (StateUpdate::PrimaryChanged).primaryAnchorId, -1);
    EXPECT_EQ (lastUpdateWith (StateUpdate::HoverChanged).hoveredAnchorId, mode.getAnchorId (2));
}

TEST_F (SplineModeTest, CtrlClickTogglesAndShiftClickSelectsARange)
{
    activateWith (sixOnDiagonal);

    click (-0.2, -0.2);
    // The command modifier adds anchor 4 and makes it primary; a second such click removes it.
    click (0.6, 0.6, ctrl);
    EXPECT_EQ (mode.getSelection(), (std::set<int>{2, 4}));
    EXPECT_EQ (mode.getPrimaryIndex(), 4);

    click (0.6, 0.6, ctrl);
    EXPECT_EQ (mode.getSelection(), (std::set<int>{2}));
    EXPECT_EQ (mode.getPrimaryIndex(), 2) << "the smallest remaining index becomes the primary";

    // Shift selects from the primary, 2, through the clicked anchor, 5.
    click (1.0, 1.0, shift);
    EXPECT_EQ (mode.getSelection(), (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ (mode.getPrimaryIndex(), 2);

    EXPECT_EQ (steps().size(), 0);
    EXPECT_FALSE (controller.isTransactionOpen());
}

TEST_F (SplineModeTest, UnderOddSymmetryAPartnerCannotBeDeselectedAlone)
{
    activateWith (fiveOdd, true);

    // (-0.5, -0.3) is anchor 1; its partner 3 is selected with it, and a Ctrl-click on it removes
    // neither.
    click (-0.5, -0.3);
    EXPECT_EQ (mode.getSelection(), (std::set<int>{1, 3}));

    click (-0.5, -0.3, ctrl);
    EXPECT_EQ (mode.getSelection(), (std::set<int>{1, 3}));
}

TEST_F (SplineModeTest, PressOnEmptySpaceClearsTheSelectionUnlessCtrlIsHeld)
{
    activateWith (sixOnDiagonal);
    click (-0.2, -0.2);

    // (0.0, 0.8) lies off the diagonal, so this is empty space.
    click (0.0, 0.8, ctrl);
    EXPECT_EQ (mode.getSelection(), (std::set<int>{2}));

    click (0.0, 0.8);
    EXPECT_TRUE (mode.getSelection().empty());
    EXPECT_EQ (mode.getPrimaryIndex(), -1);
}

TEST_F (SplineModeTest, LassoSelectsWhatTheRectangleHoldsAndCtrlAddsToTheSelection)
{
    activateWith (sixOnDiagonal);

    // The rectangle spans -0.7 to -0.1 on both axes, holding the anchors at -0.6 and -0.2, indices
    // 1 and 2.
    press (-0.7, -0.1);
    drag (-0.1, -0.7, none, 1.0); // lasso events are not throttled
    EXPECT_EQ (mode.getSelection(), (std::set<int>{1, 2}));
    EXPECT_EQ (mode.getPrimaryIndex(), 1);
    EXPECT_EQ (lastUpdateWith (StateUpdate::SelectionRectChanged).selectionRect,
               juce::Rectangle<float> (screen (-0.7, -0.1), screen (-0.1, -0.7)));

    // Shrinking the rectangle without Ctrl lets anchors go again.
    drag (-0.4, -0.7, none, 1.0);
    // Now spanning -0.7 to -0.4 in x, it holds only index 1.
    EXPECT_EQ (mode.getSelection(), (std::set<int>{1}));

    release (-0.4, -0.7);
    EXPECT_FALSE (mode.isLassoActive());
    EXPECT_TRUE (lastUpdateWith (StateUpdate::SelectionRectChanged).selectionRect.isEmpty());
    // The release's last update carries the rectangle flag alone.
    EXPECT_EQ (updates.back().flags, (std::uint32_t)StateUpdate::SelectionRectChanged);

    // A Ctrl lasso over 0.1 to 0.7 adds indices 3 and 4 to the kept index 1.
    press (0.1, 0.7, ctrl);
    drag (0.7, 0.1, ctrl);
    release (0.7, 0.1, ctrl);
    EXPECT_EQ (mode.getSelection(), (std::set<int>{1, 3, 4}));
    EXPECT_EQ (steps().size(), 0);
}

TEST_F (SplineModeTest, HoverFollowsTheMouseAndEndsWhenItLeaves)
{
    activateWith (sixOnDiagonal);

    // A point three pixels off anchor 3 at (0.2, 0.2) still counts as hovering it.
    mode.mouseMove (eventAt (screen (0.2, 0.2) + juce::Point<float> (3.0f, 3.0f), none));
    EXPECT_EQ (mode.getHoveredIndex(), 3);
    EXPECT_EQ (lastUpdateWith (StateUpdate::HoverChanged).hoveredAnchorId, mode.getAnchorId (3));

    const auto count = updates.size();
    mode.mouseMove (eventAt (screen (0.2, 0.2), none));
    EXPECT_EQ (updates.size(), count) << "no message while the hovered anchor stays";

    mode.mouseExit (eventAt (screen (0.2, 0.2), none));
    EXPECT_EQ (mode.getHoveredIndex(), -1);
    EXPECT_EQ (lastUpdateWith (StateUpdate::HoverChanged).hoveredAnchorId, -1);
}

TEST_F (SplineModeTest, EscapeClearsASelectionAndIsOtherwiseLeftToTheEditor)
{
    activateWith (sixOnDiagonal);

    // With nothing selected, Escape and Delete are not consumed.
    EXPECT_FALSE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (key (juce::KeyPress::deleteKey));

    click (-0.2, -0.2);
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_TRUE (mode.getSelection().empty());
}
} // namespace
