// The editor window over a real processor: its regions at every size, the level meter's hold and
// fall, the five shortcuts (and their silence while an edit is open), the undo buttons, the state
// restored callback, and a closed window that nothing reaches any more.
#include "tests/editor/window/EditorWindowTestSupport.h"

#include "core/editing/EditingMode.h"
#include "core/editing/TransferFunctionController.h"
#include "editor/modes/ModeCoordinator.h"
#include "editor/modes/spline/SplineMode.h"
#include "editor/panel/TransferFunctionPanel.h"
#include "editor/settings/SettingsBar.h"
#include "editor/ski/QuillonSkiGameOverlay.h"
#include "engine/LayeredTransferFunction.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/buttons/IconButton.h"
#include "toolkit/buttons/MultiLayerLogoButton.h"
#include "toolkit/panels/HorizontalStrip.h"
#include "toolkit/readouts/TooltipDisplayPanel.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <cmath>

namespace
{
using window_test::EditorWindowTest;
using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;

// One window size and the transfer-function panel height it should produce. Each height is the
// window height minus the other three regions, for example 647 - 50 - 14 - 40 = 543 and 500 - 50 -
// 14 - 40 = 396.
struct WindowSize
{
    int width, height;
    int panelHeight; // the transfer-function panel; the other three regions are 50, 14 and 40
};

// Runs the region layout once per WindowSize: the default, the smallest and the largest the
// constrainer below allows.
class EditorWindowRegions : public EditorWindowTest, public ::testing::WithParamInterface<WindowSize>
{
};

TEST_P (EditorWindowRegions, StackTopBarPanelTooltipLineAndSettingsBar)
{
    const auto size = GetParam();
    editor->setSize (size.width, size.height);

    // Each region spans the full window width. The component's name is streamed into the failure
    // message so a failing row names itself.
    const auto expectRow = [&] (juce::Component& component, int y, int height)
    { EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (0, y, size.width, height)) << component.getName(); };

    expectRow (*editor->getTopPanel(), 0, 50);
    expectRow (*editor->getTransferFunctionPanel(), 50, size.panelHeight);
    expectRow (*editor->getTooltipDisplay(), 50 + size.panelHeight, 14);
    // The settings bar is placed from the bottom edge, so its y matches the panel's end only when
    // the four heights sum to the window height, as they do for each listed size.
    expectRow (editor->getSettingsBar()->getPanel(), size.height - 40, 40);
}

INSTANTIATE_TEST_SUITE_P (PluginProcessorEditor, EditorWindowRegions,
                          ::testing::Values (WindowSize{518, 647, 543}, WindowSize{400, 500, 396},
                                             WindowSize{1600, 2000, 1896}));

// The top row runs left to right with 4 px gaps: logo 6..54, second item 58..448, undo 452..480,
// redo 484..512. That leaves 6 px at the right edge of the 518 px window, matching the left
// margin.
TEST_F (EditorWindowTest, OpensAt518By647WithTheHostsResizeLimitsAndTheTopRowInPlace)
{
    EXPECT_EQ (editor->getWidth(), 518);
    EXPECT_EQ (editor->getHeight(), 647);
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->resizableCorner, nullptr) << "the host resizes; the window draws no corner";

    auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 400);
    EXPECT_EQ (limits->getMinimumHeight(), 500);
    EXPECT_EQ (limits->getMaximumWidth(), 1600);
    EXPECT_EQ (limits->getMaximumHeight(), 2000);

    auto& top = *editor->getTopPanel();
    ASSERT_EQ (top.getNumItems(), 4);
    EXPECT_EQ (top.getItem (0), editor->getLogoButton());
    EXPECT_EQ (top.getItem (0)->getBounds(), juce::Rectangle<int> (6, 4, 48, 42));
    EXPECT_EQ (top.getItem (1)->getBounds(), juce::Rectangle<int> (58, 4, 390, 42));
    EXPECT_EQ (editor->getUndoButton()->getBounds(), juce::Rectangle<int> (452, 4, 28, 42));
    EXPECT_EQ (editor->getRedoButton()->getBounds(), juce::Rectangle<int> (484, 4, 28, 42));
}

// Skips rather than fails when the test binary runs away from the source tree and no VERSION file
// can be reached.
TEST_F (EditorWindowTest, LogoTooltipNamesTheModulesVersionFromTheVersionFile)
{
    // The VERSION file at the top of the source tree, found upward from this source file.
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (__FILE__).getParentDirectory();
    // Walks up one folder at a time. It stops at the first folder holding VERSION, at a path that
    // does not exist, or at the filesystem root, where a folder is its own parent. The start
    // resolves __FILE__ against the working directory so that a relative path still leads
    // somewhere.
    while (folder.exists() && !folder.getChildFile ("VERSION").existsAsFile() && folder != folder.getParentDirectory())
        folder = folder.getParentDirectory();
    const auto versionFile = folder.getChildFile ("VERSION");
    if (!versionFile.existsAsFile())
        GTEST_SKIP() << "no source tree beside the test";

    // The file's contents are trimmed, so a trailing newline in VERSION does not end up in the
    // tooltip.
    const auto expected = "Quillon Instruments Glimmerfold Distortion v" + versionFile.loadFileAsString().trim();
    EXPECT_EQ (editor->getLogoButton()->getTooltip(), expected);
}

//==================================================================================================
class EditorMeter : public EditorWindowTest
{
protected:
    // Two channels, matching the two-channel blocks play() writes.
    EditorMeter() { processor->getAudioRingBuffer().setNumChannels (2); }

    // What the audio thread writes after the input gain: one block whose largest magnitude is `peak`.
    void play (double peak)
    {
        // A silent block of 64 samples with one sample set, so the block's peak is exactly that
        // sample's magnitude.
        juce::AudioBuffer<double> buffer (2, 64);
        buffer.clear();
        // The sample is negative, so the meter must read magnitude, not signed value, to report
        // `peak`.
        buffer.setSample (1, 10, -peak);
        processor->getAudioRingBuffer().write (buffer);
    }

    // One timer tick done by hand: the editor drains what play() wrote and advances the meter. The
    // test then controls exactly how many ticks pass.
    double tick()
    {
        editor->updateVisualizerAndMeter();
        return editor->getMeterLevel();
    }
};

TEST_F (EditorMeter, HoldsAPeakForTwelveTicksThenFallsByEightPercentPerTick)
{
    ASSERT_EQ (editor->getMeterLevel(), 0.0);

    play (0.8);
    // Twelve ticks of hold at 0.8. The quieter 0.5 block arrives at tick 5 and must leave the held
    // level alone.
    for (int i = 0; i < 12; ++i)
    {
        if (i == 5)
            play (0.5); // lower, during the hold: no change
        EXPECT_NEAR (tick(), 0.8, 1e-6) << "tick " << i;
    }
    // After the hold the level is multiplied by 0.92 each tick: 0.736, 0.677, and so on, down to
    // 0.8 × 0.92^5 ≈ 0.527 at the fifth fall.
    for (int k = 1; k <= 5; ++k)
        EXPECT_NEAR (tick(), 0.8 * std::pow (0.92, k), 1e-6) << "fall " << k;

    // 0.7 is above the ≈0.527 the meter has fallen to, so it restarts the hold at 0.7 instead of
    // being ignored.
    play (0.7); // above the falling level: a new hold at that peak
    EXPECT_NEAR (tick(), 0.7, 1e-6);
}

// The idle-repaint test waits for this exact zero to decide the meter has come to rest. The test
// expects the decay to end at 0.0 within 200 ticks rather than creep toward it.
TEST_F (EditorMeter, SilenceComesToRestAtZero)
{
    play (1.0);
    for (int i = 0; i < 200; ++i)
        tick();
    EXPECT_EQ (editor->getMeterLevel(), 0.0);
}

//==================================================================================================
TEST_F (EditorWindowTest, ShortcutsUndoRedoSnapAndInitialize)
{
    // Returning false hands the key back to the host. With an empty history, Ctrl+Z and Ctrl+Y are
    // not consumed, and Ctrl+A is not a shortcut here.
    EXPECT_FALSE (press ('z', ctrl())) << "nothing to undo: the key is left to the host";
    EXPECT_FALSE (press ('Y', ctrl()));
    EXPECT_FALSE (press ('a', ctrl()));

    EXPECT_TRUE (press ('g', ctrl()));
    EXPECT_TRUE (controller().getGridSnapSettings().snapEnabled);
    EXPECT_EQ (steps()[0], "Enable Grid Snap");
    // Ctrl+Shift+G turns snap off again as its own undo step. steps()[0] is the newest entry.
    EXPECT_TRUE (press ('G', ctrlShift()));
    EXPECT_FALSE (controller().getGridSnapSettings().snapEnabled);
    EXPECT_EQ (steps()[0], "Disable Grid Snap");

    // The sequence exercises both redo bindings, Ctrl+Shift+Z and Ctrl+Y. The final Ctrl+Y finds
    // the redo list empty and is handed back.
    EXPECT_TRUE (press ('z', ctrl()));
    EXPECT_TRUE (controller().getGridSnapSettings().snapEnabled);
    EXPECT_TRUE (press ('z', ctrlShift()));
    EXPECT_FALSE (controller().getGridSnapSettings().snapEnabled);
    EXPECT_TRUE (press ('z', ctrl()));
    EXPECT_TRUE (press ('y', ctrl()));
    EXPECT_FALSE (controller().getGridSnapSettings().snapEnabled);
    EXPECT_FALSE (press ('y', ctrl())) << "nothing left to redo";

    // A recorded paint stroke and Paint mode give Initialize something to record. After Ctrl+N the
    // step is on top and the editing mode is back to Harmonic.
    controller().executeWithUndo ("Paint Stroke",
                                  [this] { controller().getTransferFunction().setBaseLayerValue (100, 0.25); });
    processor->editingMode = transfer_function_editor::Paint;
    EXPECT_TRUE (press ('n', ctrl()));
    EXPECT_EQ (steps()[0], "Initialize Preset");
    EXPECT_EQ (processor->editingMode.load(), (int)transfer_function_editor::Harmonic);
}

TEST_F (EditorWindowTest, ShortcutsWaitWhileAnEditIsOpen)
{
    ASSERT_TRUE (press ('g', ctrl()));
    const auto before = steps();

    // The two ways an edit counts as open: an open controller transaction, or a paint stroke in
    // progress. The unary + turns each capture-less lambda into a plain function pointer so both
    // share one type in the list.
    for (auto open : {+[] (window_test::Controller& c) { c.beginTransaction(); },
                      +[] (window_test::Controller& c) { c.isPainting = true; }})
    {
        open (controller());
        // Each shortcut is consumed (true) but does nothing: the history is unchanged and snap
        // stays on from the Ctrl+G above.
        for (const auto& [key, modifiers] : {std::pair{'z', ctrl()}, std::pair{'z', ctrlShift()},
                                             std::pair{'y', ctrl()}, std::pair{'g', ctrl()}, std::pair{'n', ctrl()}})
            EXPECT_TRUE (press (key, modifiers)) << (char)key << " is taken, so the host does not act either";

        EXPECT_EQ (steps(), before);
        EXPECT_TRUE (controller().getGridSnapSettings().snapEnabled);
        // Both are reset after each pass so the second way of opening an edit is tested on its
        // own.
        controller().cancelTransaction();
        controller().isPainting = false;
    }
}

TEST_F (EditorWindowTest, UndoButtonsFollowTheHistory)
{
    auto& undo = *editor->getUndoButton();
    auto& redo = *editor->getRedoButton();
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_EQ (undo.getTooltip(), "Undo");
    EXPECT_FALSE (redo.isEnabled());
    EXPECT_EQ (redo.getTooltip(), "Redo");

    controller().executeWithUndo ("Paint Stroke",
                                  [this] { controller().getTransferFunction().setBaseLayerValue (100, 0.25); });
    // The buttons follow what the controller publishes, so the direct executeWithUndo needs this
    // call before they change.
    controller().publishUndoState();
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_EQ (undo.getTooltip(), "Undo: Paint Stroke");

    // Calling onClick directly runs the button's action without mouse events. Undoing the only
    // step disables undo and moves the name to the redo tooltip.
    undo.onClick();
    EXPECT_EQ (redo.getTooltip(), "Redo: Paint Stroke");
    EXPECT_FALSE (undo.isEnabled());

    redo.onClick();
    EXPECT_EQ (undo.getTooltip(), "Undo: Paint Stroke");
    EXPECT_FALSE (redo.isEnabled());

    // A settings step reaches the buttons through the undo manager's change message.
    processor->setDCBlockingEnabledWithUndo (false);
    test_support::pumpMessages (20);
    EXPECT_EQ (undo.getTooltip(), "Undo: Disable DC Block");
}

struct RestoredMode
{
    int editingMode;
    RenderMode renderMode;
};

class EditorRestore : public EditorWindowTest, public ::testing::WithParamInterface<RestoredMode>
{
};

// The restored callback is invoked directly, as a state restore would. The coordinator must show
// the processor's mode, and the controller must set that mode's render mode. Equation uses the
// base layer, as Paint does.
TEST_P (EditorRestore, ShowsTheProcessorsModeWithItsRenderMode)
{
    const auto [mode, renderMode] = GetParam();
    processor->editingMode = mode;
    ASSERT_TRUE (processor->onTransferFunctionRestored);
    processor->onTransferFunctionRestored();

    auto* coordinator = editor->getTransferFunctionPanel()->getModeCoordinator();
    ASSERT_NE (coordinator, nullptr);
    EXPECT_EQ (coordinator->currentMode(), mode);
    EXPECT_EQ (controller().getTransferFunction().getRenderMode(), renderMode);
}

INSTANTIATE_TEST_SUITE_P (PluginProcessorEditor, EditorRestore,
                          ::testing::Values (RestoredMode{transfer_function_editor::Paint, RenderMode::BaseLayer},
                                             RestoredMode{transfer_function_editor::Harmonic, RenderMode::Harmonics},
                                             RestoredMode{transfer_function_editor::Spline, RenderMode::Spline},
                                             RestoredMode{transfer_function_editor::Equation, RenderMode::BaseLayer}));

TEST_F (EditorWindowTest, TheSettingsBroadcastReachesTheSettingsBar)
{
    // The combo's ids run one above the oversampling index: index 3 selects id 4, and undoing back
    // to index 0 selects id 1.
    processor->setOversamplingIndexWithUndo (3);
    test_support::pumpMessages (20);
    EXPECT_EQ (editor->getSettingsBar()->getOversampleCombo().getSelectedId(), 4);

    undoManager().undo();
    test_support::pumpMessages (20);
    EXPECT_EQ (editor->getSettingsBar()->getOversampleCombo().getSelectedId(), 1);
}

TEST_F (EditorWindowTest, HoldingTheLogoRunsTheSkiGameAndLettingGoEndsIt)
{
    auto& logo = *editor->getLogoButton();
    auto& ski = *editor->getSkiOverlay();
    EXPECT_TRUE (ski.isIdle());
    EXPECT_FALSE (ski.isVisible());
    EXPECT_EQ (ski.getBounds(), editor->getTransferFunctionPanel()->getBounds());

    // timerCallback is called directly after each state change, so the overlay follows the logo's
    // held state within a single tick.
    logo.setState (juce::Button::buttonDown);
    editor->timerCallback();
    EXPECT_FALSE (ski.isIdle());
    EXPECT_TRUE (ski.isVisible());

    logo.setState (juce::Button::buttonNormal);
    editor->timerCallback();
    EXPECT_TRUE (ski.isIdle());
    EXPECT_FALSE (ski.isVisible());
}

//==================================================================================================
TEST_F (EditorWindowTest, AClosedWindowLeavesNothingThatCallsIt)
{
    auto* coordinator = editor->getTransferFunctionPanel()->getModeCoordinator();
    ASSERT_NE (coordinator, nullptr);
    // While open, the window's coordinator is registered with the controller. Closing must clear
    // this and the restored callback, or later messages would reach a deleted window.
    ASSERT_EQ (controller().modeCoordinator, coordinator);

    // A restore posted while the window was open arrives after it closed.
    processor->initializePreset();
    closeEditor();

    EXPECT_FALSE (processor->onTransferFunctionRestored);
    EXPECT_EQ (controller().modeCoordinator, nullptr);

    // Change messages, the renderer's timers and restores keep coming; none may reach the window.
    processor->setGainLinkEnabledWithUndo (true);
    processor->setOversamplingIndexWithUndo (2);
    controller().getTransferFunction().setBaseLayerValue (10, 0.5);
    processor->initializePreset();
    undoManager().undo();
    test_support::pumpMessages (150);

    // The reopened window reads state changed while it was closed: oversampling index 2 shows as
    // id 3.
    openEditor();
    EXPECT_TRUE (processor->onTransferFunctionRestored);
    EXPECT_EQ (editor->getSettingsBar()->getOversampleCombo().getSelectedId(), 3);
}

TEST_F (EditorWindowTest, ClosingDuringAPaintStrokeEndsTheStroke)
{
    processor->editingMode = transfer_function_editor::Paint;
    processor->onTransferFunctionRestored();
    auto* visualizer = editor->getTransferFunctionPanel()->getVisualizer();
    auto* coordinator = editor->getTransferFunctionPanel()->getModeCoordinator();
    ASSERT_TRUE (visualizer != nullptr && coordinator != nullptr);
    ASSERT_FALSE (visualizer->getPlotArea().isEmpty());

    const auto plot = visualizer->getPlotArea();
    // Presses 10 px in from the plot's left and 5 px down, then drags to its centre, which opens
    // the paint stroke's transaction.
    const auto down = widget_test::mouseEventFor (*visualizer, {plot.getX() + 10.0f, plot.getY() + 5.0f});
    coordinator->handleVisualizerMouseEvent (down, "mouseDown");
    coordinator->handleVisualizerMouseEvent (
        down.withNewPosition (juce::Point<float> (plot.getCentreX(), plot.getY() + 8.0f)), "mouseDrag");
    ASSERT_TRUE (controller().isTransactionOpen());

    // Closing mid-stroke must commit the open stroke as one "Paint Stroke" step, not cancel it or
    // leave it open.
    closeEditor();

    EXPECT_FALSE (controller().isTransactionOpen());
    EXPECT_FALSE (controller().isPainting);
    EXPECT_EQ (steps()[0], "Paint Stroke");
}
} // namespace

// Arrow-key nudges wait in an open transaction for 500 ms; undo, redo and the other shortcuts
// record them first instead of treating them as an edit in progress.
TEST_F (EditorWindowTest, ShortcutsRecordAPendingNudgeFirst)
{
    auto* coordinator = editor->getTransferFunctionPanel()->getModeCoordinator();
    ASSERT_NE (coordinator, nullptr);
    coordinator->transitionToMode (transfer_function_editor::Spline);
    auto* spline = coordinator->getSplineMode();
    ASSERT_NE (spline, nullptr);
    const auto stepsBefore = steps().size();

    spline->setSelection ({0}, 0); // the left end: up moves it
    ASSERT_TRUE (spline->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    // The nudge is held open in a transaction until it commits, so it counts as an edit in
    // progress until something records it.
    ASSERT_TRUE (spline->hasPendingNudge());

    // Ctrl+Z first records the pending nudge and then undoes it. The step count is unchanged and
    // "Nudge Anchors" waits to be redone.
    EXPECT_TRUE (press ('z', ctrl()));
    EXPECT_FALSE (spline->hasPendingNudge());
    EXPECT_FALSE (controller().isTransactionOpen());
    EXPECT_EQ (steps().size(), stepsBefore) << "the nudge was recorded, then undone";
    EXPECT_EQ (undoManager().getRedoDescription(), "Nudge Anchors");

    ASSERT_TRUE (spline->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    // This time the nudge is recorded and stays: grid snap lands on top, with the nudge just below
    // it.
    EXPECT_TRUE (press ('g', ctrl()));
    EXPECT_EQ (steps()[0], "Enable Grid Snap");
    EXPECT_EQ (steps()[1], "Nudge Anchors");
}
