// Spline-mode edits in the window as a host shows it: on the desktop, visible and focused, with keys
// and mouse events sent through the window's peer. Every edit of the anchors publishes a spline
// change that the panel reacts to; the reaction must leave Spline mode and its keyboard focus in
// place, or a nudge series or a drag falls apart into several undo steps, and it must give the
// curve view the dots of new anchors in time for their selection marks.
#include "tests/editor/window/EditorWindowTestSupport.h"

#include "editor/modes/ModeCoordinator.h"
#include "editor/modes/spline/SplineMode.h"
#include "editor/panel/TransferFunctionPanel.h"
#include "toolkit/visualizer/SplineAnchorCollection.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using window_test::findChildNamed;

class SplineEditsInTheShownWindow : public window_test::EditorWindowTest
{
protected:
    SplineEditsInTheShownWindow()
    {
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        isFocused = focusTheWindow();
    }

    ~SplineEditsInTheShownWindow() override { editor->removeFromDesktop(); }

    // The window system gives the window the input focus.
    bool focusTheWindow()
    {
        return test_support::pumpMessagesUntil (
            [this]
            {
                if (editor->isShowing() && !editor->hasKeyboardFocus (true))
                    editor->grabKeyboardFocus();
                return editor->hasKeyboardFocus (true);
            },
            2000);
    }

    transfer_function_editor::ModeCoordinator& coordinator()
    {
        return *editor->getTransferFunctionPanel()->getModeCoordinator();
    }
    SplineMode& spline() { return *coordinator().getSplineMode(); }

    // Mouse events as the window system delivers them. Presses lie a second apart unless they are
    // meant as a double click.
    void send (juce::Point<float> inWindow, juce::ModifierKeys buttons, bool isSecondClick = false)
    {
        const auto isPress = buttons.isAnyMouseButtonDown() && !isPressed;
        eventTime += isPress && !isSecondClick ? 1000 : 20;
        isPressed = buttons.isAnyMouseButtonDown();
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, buttons,
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, eventTime);
    }

    void mouseTo (juce::Point<float> inWindow, juce::ModifierKeys buttons)
    {
        send (inWindow, buttons);
        test_support::pumpMessages (5);
    }

    // The loop does not run between press and release: JUCE rechecks a button that is down against
    // the real pointer, which is elsewhere, when the loop delivers a pointer event from the X server
    // or (unless the button overrides focusLost) a late focus change, and the click is then lost.
    void click (juce::Point<float> inWindow, bool isSecondClick = false)
    {
        send (inWindow, juce::ModifierKeys::leftButtonModifier, isSecondClick);
        send (inWindow, {});
        test_support::pumpMessages (5);
    }

    void doubleClick (juce::Point<float> inWindow)
    {
        click (inWindow);
        click (inWindow, true);
    }

    // The message loop does not run between keys: a series reaches the window back to back, as a key
    // repeat that outpaces the loop does, so the nudge commit 500 ms after the last key can end the
    // series only after its last key, however slow the machine.
    bool press (const juce::KeyPress& key) { return editor->getPeer()->handleKeyPress (key); }

    // The Spline button clicked; then the anchor drawn highest, an end of the fitted curve that can
    // move down, clicked: that selects it and gives Spline mode the keyboard focus. False when the
    // window did not get that far.
    bool enterSplineModeAndSelectTheHighestAnchor()
    {
        auto* button = findChildNamed (*editor, "splineEditor");
        if (!isFocused || button == nullptr)
            return false;

        click (editor->getLocalPoint (button, button->getLocalBounds().getCentre().toFloat()));
        if (coordinator().currentMode() != transfer_function_editor::Spline || spline().getAnchors().empty())
            return false;

        const auto& anchors = spline().getAnchors();
        anchor = (int)(std::max_element (anchors.begin(), anchors.end(),
                                         [] (const auto& a, const auto& b) { return a.y < b.y; }) -
                       anchors.begin());
        anchorId = spline().getAnchorId (anchor);
        click (anchorInWindow());

        // The X server's note that the window has the focus can arrive late, and the window would
        // then take the focus for itself. Once the window has lost and regained the focus (the user
        // leaves the host's window and comes back), it remembers Spline mode instead and hands the
        // focus back to it.
        spline().grabKeyboardFocus();
        editor->getPeer()->handleFocusLoss();
        editor->getPeer()->handleFocusGain();
        return spline().getPrimaryIndex() == anchor && spline().hasKeyboardFocus (false);
    }

    juce::Point<float> anchorInWindow()
    {
        return editor->getLocalPoint (&spline(), spline().getAnchorScreenPosition (anchor));
    }

    double anchorY() { return spline().getAnchors()[(size_t)anchor].y; }

    // The names of the steps recorded since `count` steps existed, oldest first.
    std::string stepsSince (int count)
    {
        const auto all = steps();
        juce::StringArray added;
        for (int i = all.size() - count - 1; i >= 0; --i)
            added.add (all[i]);
        return added.joinIntoString (", ").toStdString();
    }

    void waitForTheNudgeCommit()
    {
        EXPECT_TRUE (test_support::pumpMessagesUntil ([this] { return !spline().hasPendingNudge(); }, 30000))
            << "the nudge series was never committed";
    }

    bool isFocused = false;
    int anchor = -1;
    int anchorId = -1;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
    bool isPressed = false;
};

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

    // Every drag event is processed: the throttle's clock moves on by a whole interval per event.
    double now = 0.0;
    spline().clockMs = [&now] { return now; };

    const auto start = anchorInWindow();
    mouseTo (start, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE (spline().isDraggingAnchor());
    for (int i = 1; i <= 8; ++i)
    {
        now += 10.0;
        mouseTo (start + juce::Point<float> (0.0f, 6.0f * (float)i), juce::ModifierKeys::leftButtonModifier);
        EXPECT_TRUE (spline().isDraggingAnchor()) << "event " << i;
    }
    mouseTo (start + juce::Point<float> (0.0f, 48.0f), {});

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
