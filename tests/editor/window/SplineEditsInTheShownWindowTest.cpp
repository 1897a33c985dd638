// Spline-mode edits in the window as a host shows it: on the desktop, visible and focused, with keys
// and mouse events sent through the window's peer. Every edit of the anchors publishes a spline
// change that the panel reacts to; the reaction must leave Spline mode and its keyboard focus in
// place, or a nudge series or a drag falls apart into several undo steps, and it must give the
// curve view the dots of new anchors in time for their selection marks.
#include "tests/editor/window/SplineEditsInTheShownWindow.h"

#include "toolkit/visualizer/SplineAnchorCollection.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using spline_window_test::SplineEditsInTheShownWindow;

const juce::KeyPress down (juce::KeyPress::downKey);
const juce::KeyPress ctrlG ('g', juce::ModifierKeys::commandModifier, 0);

struct NudgeSeries
{
    const char* name;
    std::vector<juce::KeyPress> keys;
    const char* expectedSteps; // oldest first
};

void PrintTo (const NudgeSeries& series, std::ostream* out)
{
    *out << series.name;
}

class NudgesInTheShownWindow : public SplineEditsInTheShownWindow, public ::testing::WithParamInterface<NudgeSeries>
{
};

TEST_P (NudgesInTheShownWindow, RecordOneStepPerSeries)
{
    const auto& series = GetParam();
    ASSERT_TRUE (enterSplineModeAndSelectTheHighestAnchor());
    const auto stepsBefore = steps().size();
    const auto yBefore = anchorY();

    for (const auto& key : series.keys)
        EXPECT_TRUE (press (key)) << key.getTextDescription();

    EXPECT_TRUE (spline().hasKeyboardFocus (false));
    EXPECT_EQ (spline().getAnchorId (anchor), anchorId) << "the nudged anchor keeps its place and id";
    waitForTheNudgeCommit();

    EXPECT_EQ (stepsSince (stepsBefore), series.expectedSteps);
    EXPECT_NEAR (yBefore - anchorY(), 0.01 * (double)std::count (series.keys.begin(), series.keys.end(), down), 1e-9);
    EXPECT_FALSE (controller().isTransactionOpen());
}

INSTANTIATE_TEST_SUITE_P (SplineMode, NudgesInTheShownWindow,
                          ::testing::Values (NudgeSeries{"FourDownArrows", {down, down, down, down}, "Nudge Anchors"},
                                             NudgeSeries{"InterruptedByCtrlG",
                                                         {down, down, ctrlG, down, down},
                                                         "Nudge Anchors, Enable Grid Snap, Nudge Anchors"}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (SplineEditsInTheShownWindow, ADragIsOneStepAndKeepsTheFocus)
{
    // One anchor moves alone: under odd symmetry its partner would move too ("Drag Anchors").
    controller().beginTransaction();
    controller().setOddSymmetryEnabled (false);
    controller().commitTransaction ("Disable Odd Symmetry");
    ASSERT_TRUE (enterSplineModeAndSelectTheHighestAnchor());
    const auto stepsBefore = steps().size();
    const auto yBefore = anchorY();

    dragTheAnchorDown (8);
    test_support::pumpMessages (5);

    EXPECT_EQ (stepsSince (stepsBefore), "Drag Anchor");
    EXPECT_LT (anchorY(), yBefore - 0.1);
    EXPECT_TRUE (spline().hasKeyboardFocus (false));
    EXPECT_FALSE (controller().isTransactionOpen());

    // The focus is where the next key goes: a nudge after the drag is a step of its own.
    EXPECT_TRUE (press (down));
    waitForTheNudgeCommit();
    EXPECT_EQ (stepsSince (stepsBefore), "Drag Anchor, Nudge Anchors");
}

// A new anchor's dot is on the curve view before the anchor is selected, so it shows the selection.
TEST_F (SplineEditsInTheShownWindow, AnAddedAnchorIsShownSelected)
{
    ASSERT_TRUE (enterSplineModeAndSelectTheHighestAnchor());
    const auto countBefore = spline().getAnchors().size();

    // Away from the fitted diagonal; under odd symmetry its mirror image is added with it.
    const auto plot = spline().getPlotBounds();
    doubleClick (editor->getLocalPoint (
        &spline(), juce::Point<float> (plot.getX() + 0.75f * plot.getWidth(), plot.getY() + 0.75f * plot.getHeight())));
    ASSERT_GT (spline().getAnchors().size(), countBefore);
    ASSERT_FALSE (spline().getSelection().empty());
    test_support::pumpMessages (50); // display ticks

    auto* dots = editor->getTransferFunctionPanel()->getVisualizer()->getAnchorLayer();
    ASSERT_NE (dots, nullptr);
    EXPECT_EQ ((size_t)dots->getNumAnchors(), spline().getAnchors().size());
    for (const int index : spline().getSelection())
    {
        auto* dot = dots->getAnchorForId (spline().getAnchorId (index));
        ASSERT_NE (dot, nullptr) << "anchor " << index;
        EXPECT_TRUE (dot->selected) << "anchor " << index;
    }
}
} // namespace
