// Some hosts (Qtractor) answer every change the plug-in reports by reading its state and setting it
// straight back. Such a round trip changes nothing, so it must leave the window's undo history, its
// open gestures and the steps they are about to record as they were.
#include "tests/editor/window/SplineEditsInTheShownWindow.h"

#include "editor/modes/HarmonicMode.h"
#include "editor/settings/SettingsBar.h"
#include "support/RoundTripHost.h"
#include "toolkit/buttons/IconButton.h"
#include "toolkit/buttons/InlineToggleButton.h"

#include <functional>
#include <string>

namespace
{
using spline_window_test::findChildNamed;
using transfer_function_editor::Harmonic;
using transfer_function_editor::Spline;

const juce::KeyPress down (juce::KeyPress::downKey);
const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::commandModifier, 0);

class HostRoundTripsInTheWindow : public spline_window_test::SplineEditsInTheShownWindow
{
protected:
    HostRoundTripsInTheWindow() { processor->addListener (&host); }
    ~HostRoundTripsInTheWindow() override { processor->removeListener (&host); }

    // Makes an edit in the window, then runs the loop until the host has been told of it, which
    // round-trips the state.
    void edit (const char* name, const std::function<void()>& make)
    {
        const int toldBefore = host.told;
        make();
        EXPECT_TRUE (test_support::pumpMessagesUntil ([&] { return host.told > toldBefore; }, 5000))
            << "the host was never told of " << name;
    }

    double coefficient (int index) { return controller().getTransferFunction().getCoefficients()[(size_t)index]; }

    test_support::RoundTripHost host;
};

TEST_F (HostRoundTripsInTheWindow, EditsOfEveryKindStayInTheHistoryAndUndoOneByOne)
{
    ASSERT_TRUE (isFocused);
    ASSERT_EQ (coordinator().currentMode(), Harmonic);
    auto& slider = coordinator().getHarmonicMode()->getSlider (3);
    ASSERT_TRUE (slider.isShowing());
    auto* splineButton = findChildNamed (*editor, "splineEditor");
    ASSERT_NE (splineButton, nullptr);
    const auto harmonicBefore = coefficient (3);

    edit ("the harmonic slider's drag",
          [&]
          {
              const auto top =
                  editor->getLocalPoint (&slider, slider.getLocalBounds().toFloat().getRelativePoint (0.5f, 0.2f));
              mouseTo (top, juce::ModifierKeys::leftButtonModifier);
              mouseTo (top.translated (0.0f, 10.0f), juce::ModifierKeys::leftButtonModifier);
              mouseTo (top.translated (0.0f, 20.0f), juce::ModifierKeys::leftButtonModifier);
              mouseTo (top.translated (0.0f, 20.0f), {});
          });
    const auto harmonicAfter = coefficient (3);
    ASSERT_NE (harmonicAfter, harmonicBefore) << "the drag did not reach the slider";
    edit ("DC Block", [&] { click (editor->getSettingsBar()->getDCBlockToggle()); });
    edit ("the Spline button", [&] { click (*splineButton); });

    EXPECT_GT (host.roundTrips, 0) << "no round trip happened";
    EXPECT_TRUE (editor->getUndoButton()->isEnabled());
    ASSERT_EQ (stepsSince (0), "Adjust Harmonics, Disable DC Block, Enter Spline Mode");

    struct AfterUndo
    {
        const char* stepsLeft; // oldest first
        const char* redo;
        int mode;
        bool dcBlocking;
        double harmonic;
    };
    const AfterUndo undos[] = {
        {"Adjust Harmonics, Disable DC Block", "Enter Spline Mode", Harmonic, false, harmonicAfter},
        {"Adjust Harmonics", "Disable DC Block", Harmonic, true, harmonicAfter},
        {"", "Adjust Harmonics", Harmonic, true, harmonicBefore},
    };
    for (const auto& expected : undos)
    {
        SCOPED_TRACE (juce::String ("undoing ") + expected.redo);
        edit ("Ctrl+Z", [&] { press (ctrlZ); });
        EXPECT_EQ (stepsSince (0), expected.stepsLeft);
        EXPECT_EQ (undoManager().getRedoDescription(), expected.redo);
        EXPECT_EQ (coordinator().currentMode(), expected.mode);
        EXPECT_EQ (processor->isDCBlockingEnabled(), expected.dcBlocking);
        EXPECT_EQ (coefficient (3), expected.harmonic);
        EXPECT_EQ (editor->getUndoButton()->isEnabled(), *expected.stepsLeft != '\0');
    }
}

// A round trip that lands inside a drag or a nudge series, from the host's answer to an earlier
// report or from the gesture's own report, leaves the gesture one step and the steps before it in
// place.
TEST_F (HostRoundTripsInTheWindow, ADragAndANudgeSeriesStayOneStepEach)
{
    ASSERT_TRUE (isFocused);
    edit ("DC Block", [&] { click (editor->getSettingsBar()->getDCBlockToggle()); });
    bool selected = false;
    edit ("the Spline button", [&] { selected = enterSplineModeAndSelectTheHighestAnchor(); });
    ASSERT_TRUE (selected);
    const std::string historyBefore = "Disable DC Block, Enter Spline Mode";
    EXPECT_EQ (stepsSince (0), historyBefore);
    const auto yBefore = anchorY();

    // The host round-trips halfway through the drag.
    const int toldBefore = host.told;
    dragTheAnchorDown (8,
                       [&] (int move)
                       {
                           if (move == 4)
                               host.roundTrip (*processor);
                       });
    const auto yAfterDrag = anchorY();
    EXPECT_LT (yAfterDrag, yBefore - 0.1);

    // The keys follow the release before the loop runs: the drag's report reaches the host, and
    // round-trips, while the series is open; so does a round trip after its first keys.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE (press (down));
    host.roundTrip (*processor);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE (press (down));
    waitForTheNudgeCommit();
    EXPECT_TRUE (test_support::pumpMessagesUntil ([&] { return host.told >= toldBefore + 2; }, 5000))
        << "the host was never told of both the drag and the series";

    EXPECT_EQ (stepsSince (0), historyBefore + ", Drag Anchors, Nudge Anchors");
    EXPECT_NEAR (anchorY(), yAfterDrag - 0.04, 1e-9);
    EXPECT_FALSE (controller().isTransactionOpen());

    // Each gesture goes back as a whole.
    edit ("Ctrl+Z", [&] { press (ctrlZ); });
    EXPECT_NEAR (anchorY(), yAfterDrag, 1e-9) << "after undoing the nudges";
    edit ("Ctrl+Z", [&] { press (ctrlZ); });
    EXPECT_NEAR (anchorY(), yBefore, 1e-9) << "after undoing the drag";
    EXPECT_EQ (stepsSince (0), historyBefore);
    EXPECT_EQ (coordinator().currentMode(), Spline);
}
} // namespace
