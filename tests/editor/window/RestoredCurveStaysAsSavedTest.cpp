// A curve shaped in Spline mode with odd symmetry off comes back from the host as it was saved: in a
// new instance whose window opens after the restore, as when a project is reopened, and in a window
// that is open in any mode when the host restores. Spline mode makes the anchors odd-symmetric when
// it is activated with odd symmetry on, so the setting has to come back with the state; and the
// window, which follows every restore, may show it but must not act on it: no curve change, no undo
// step, nothing told to the host. That holds also while the user is in the middle of a drag or a
// nudge series in Spline mode when the host restores.
#include "tests/editor/window/HostedEditorWindow.h"

#include "core/editing/EditingMode.h"
#include "core/editing/TransferFunctionController.h"
#include "editor/modes/HarmonicMode.h"
#include "editor/modes/ModeCoordinator.h"
#include "editor/modes/spline/SplineMode.h"
#include "editor/panel/TransferFunctionPanel.h"
#include "engine/LayeredTransferFunction.h"
#include "support/HostChangeListener.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace tfe = transfer_function_editor;
using hosted_window_test::findChildNamed;
using hosted_window_test::HostedEditorWindow;
using Anchors = std::vector<dsp_core::SplineAnchor>;
using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;

class ARestoredCurveStaysAsSaved : public HostedEditorWindow
{
protected:
    ARestoredCurveStaysAsSaved() { processor->addListener (&host); }
    ~ARestoredCurveStaysAsSaved() override { processor->removeListener (&host); }

    window_test::Controller& controller() { return *processor->getController(); }
    dsp_core::LayeredTransferFunction& function() { return processor->getLUTRenderer().getTransferFunction(); }
    Anchors anchors() { return function().getSplineLayer().getAnchors(); }
    juce::StringArray steps() { return processor->getUndoManager().getUndoDescriptions(); }
    tfe::ModeCoordinator& coordinator() { return *editor->getTransferFunctionPanel()->getModeCoordinator(); }

    juce::Button& oddSymmetryToggle()
    {
        auto* toggle = dynamic_cast<juce::Button*> (findChildNamed (*editor, "oddSymmetry"));
        EXPECT_NE (toggle, nullptr);
        return *toggle;
    }

    void clickNamed (const char* name)
    {
        auto* target = findChildNamed (*editor, name);
        ASSERT_NE (target, nullptr) << name;
        click (*target);
    }

    // As the user does it in the window: Spline mode, odd symmetry off, then three anchors that
    // draw a lopsided curve, handed over as Spline mode hands them after a drag. Then the host saves.
    juce::MemoryBlock shapeALopsidedCurveAndSave()
    {
        clickNamed ("splineEditor");
        clickNamed ("oddSymmetry");
        EXPECT_EQ (coordinator().currentMode(), tfe::Spline);
        EXPECT_FALSE (controller().oddSymmetryEnabled);

        moveAnchorsTo ({{-1.0, -0.9}, {0.35, 0.7}, {1.0, 0.75}});
        const auto saved = saveNow();
        EXPECT_EQ (savedAnchors.size(), 3u);
        return saved;
    }

    // One step "Move Anchor" that hands Spline mode's anchors over as a finished drag does.
    void moveAnchorsTo (const Anchors& moved)
    {
        const auto& fitConfig = coordinator().getSplineMode()->getFitConfig();
        controller().executeWithUndo ("Move Anchor", [&] { controller().setSplineAnchors (moved, fitConfig); });
    }

    // What the host saves now; the function's anchors are kept to compare with.
    juce::MemoryBlock saveNow()
    {
        savedAnchors = anchors();
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        return saved;
    }

    // The host's next instance of the plug-in; its window is not open.
    void startANewInstance()
    {
        closeWindow();
        processor->removeListener (&host);
        processor = std::make_unique<PluginAudioProcessor>();
        processor->addListener (&host);
    }

    void restore (const juce::MemoryBlock& state)
    {
        processor->setStateInformation (state.getData(), (int)state.getSize());
    }

    // The curve and the history as the save left them, and the window in Spline mode showing odd
    // symmetry off. What the host was told is counted by the caller.
    void expectTheSavedCurveShownAsSaved()
    {
        EXPECT_EQ (anchors(), savedAnchors);
        EXPECT_EQ (function().getRenderMode(), RenderMode::Spline);
        EXPECT_TRUE (steps().isEmpty()) << steps().joinIntoString (", ");
        EXPECT_FALSE (controller().oddSymmetryEnabled);

        EXPECT_EQ (coordinator().currentMode(), tfe::Spline);
        EXPECT_EQ (coordinator().getSplineMode()->getAnchors(), savedAnchors) << "what the next edit starts from";
        EXPECT_TRUE (oddSymmetryToggle().isShowing());
        EXPECT_FALSE (oddSymmetryToggle().getToggleState());
        EXPECT_TRUE (coordinator().getSplineMode()->getSymmetryPartners().empty());
    }

    // What another instance saves in Harmonic mode, with these harmonic amounts and odd symmetry; its
    // spline layer holds no anchors.
    static juce::MemoryBlock savedInHarmonicMode (const std::vector<std::pair<int, double>>& coefficients,
                                                  bool oddSymmetry)
    {
        PluginAudioProcessor source;
        for (const auto& [index, amount] : coefficients)
            source.getLUTRenderer().getTransferFunction().setCoefficient (index, amount);
        source.getController()->oddSymmetryEnabled = oddSymmetry;
        juce::MemoryBlock state;
        source.getStateInformation (state);
        return state;
    }

    test_support::HostChangeListener host;
    Anchors savedAnchors;
};

TEST_F (ARestoredCurveStaysAsSaved, InANewInstanceWhoseWindowOpensAfterTheRestore)
{
    const auto saved = shapeALopsidedCurveAndSave();

    EXPECT_EQ (host.toldDuring (
                   [&]
                   {
                       startANewInstance();
                       restore (saved);
                       openWindow();
                   }),
               0);
    expectTheSavedCurveShownAsSaved();
}

TEST_F (ARestoredCurveStaysAsSaved, InAWindowOpenInAnyModeWhenTheHostRestores)
{
    const auto saved = shapeALopsidedCurveAndSave();

    for (const int mode : {tfe::Paint, tfe::Harmonic, tfe::Equation, tfe::Spline})
    {
        SCOPED_TRACE ("a window open in mode " + std::to_string (mode));
        startANewInstance();
        processor->editingMode = mode;
        openWindow();
        ASSERT_EQ (coordinator().currentMode(), mode);
        ASSERT_TRUE (controller().oddSymmetryEnabled);
        if (mode == tfe::Spline)
        {
            ASSERT_FALSE (coordinator().getSplineMode()->getSymmetryPartners().empty()) << "the fitted curve's pairs";
        }

        EXPECT_EQ (host.toldDuring ([&] { restore (saved); }), 0);
        expectTheSavedCurveShownAsSaved();
    }
}

// Harmonic mode hides the even harmonics' sliders under odd symmetry; a restore into the open mode
// shows or hides them by the restored setting and leaves the even harmonics' amounts alone.
TEST_F (ARestoredCurveStaysAsSaved, HarmonicModeShowsTheEvenHarmonicsByTheRestoredSetting)
{
    ASSERT_EQ (coordinator().currentMode(), tfe::Harmonic);
    auto& harmonicMode = *coordinator().getHarmonicMode();

    for (const bool oddSymmetry : {false, true, false})
    {
        SCOPED_TRACE (oddSymmetry ? "restored on" : "restored off");
        EXPECT_EQ (host.toldDuring ([&] { restore (savedInHarmonicMode ({{2, 0.5}}, oddSymmetry)); }), 0);

        EXPECT_EQ (controller().oddSymmetryEnabled, oddSymmetry);
        EXPECT_EQ (oddSymmetryToggle().getToggleState(), oddSymmetry);
        EXPECT_EQ (harmonicMode.getSlider (2).isVisible(), !oddSymmetry);
        EXPECT_TRUE (harmonicMode.getSlider (3).isVisible());
        EXPECT_EQ (function().getCoefficients()[2], 0.5);
        EXPECT_TRUE (steps().isEmpty()) << steps().joinIntoString (", ");
    }
}

//======================================================================================================
// The host restores a state saved in Harmonic mode, which holds no spline anchors, into the instance
// whose window showed the lopsided curve in Spline mode: open during the restore, or closed then and
// opened after it. The user then clicks Spline. The earlier project's anchors are gone: Spline mode
// fits the restored curve, as in a new instance given the same state, and the restore itself
// recorded no step.
struct RestoreBeforeSpline
{
    const char* name;
    bool windowOpen;
    bool oddSymmetry; // as the restored state has it
};

void PrintTo (const RestoreBeforeSpline& row, std::ostream* out)
{
    *out << row.name;
}

class ARestoreOfAStateWithoutAnchors : public ARestoredCurveStaysAsSaved,
                                       public ::testing::WithParamInterface<RestoreBeforeSpline>
{
protected:
    // The curve as the audio plays it, at evenly spaced points.
    std::vector<double> playedCurve()
    {
        std::vector<double> values;
        for (int i = 0; i <= 100; ++i)
            values.push_back (function().evaluateForRendering (-1.0 + i * 0.02, function().getNormalizationScalar()));
        return values;
    }

    // What Spline mode makes of `state` in a new instance whose window opens after the restore.
    Anchors anchorsOfANewInstance (const juce::MemoryBlock& state)
    {
        startANewInstance();
        restore (state);
        openWindow();
        clickNamed ("splineEditor");
        return anchors();
    }
};

TEST_P (ARestoreOfAStateWithoutAnchors, LeavesSplineModeToFitTheRestoredCurve)
{
    const auto& row = GetParam();
    const auto state = savedInHarmonicMode ({{3, 0.6}, {5, -0.25}}, row.oddSymmetry);
    const auto expectedAnchors = anchorsOfANewInstance (state);
    ASSERT_GE (expectedAnchors.size(), 2u);

    startANewInstance();
    openWindow();
    shapeALopsidedCurveAndSave();
    if (!row.windowOpen)
        closeWindow();

    EXPECT_EQ (host.toldDuring ([&] { restore (state); }), 0);
    EXPECT_TRUE (anchors().empty()) << "the earlier project's anchors";
    EXPECT_TRUE (steps().isEmpty()) << steps().joinIntoString (", ");
    if (!row.windowOpen)
        openWindow();
    ASSERT_EQ (coordinator().currentMode(), tfe::Harmonic);
    EXPECT_EQ (controller().oddSymmetryEnabled, row.oddSymmetry);
    const auto restoredCurve = playedCurve();

    clickNamed ("splineEditor");
    ASSERT_EQ (coordinator().currentMode(), tfe::Spline);
    EXPECT_EQ (anchors(), expectedAnchors);
    EXPECT_EQ (coordinator().getSplineMode()->getAnchors(), expectedAnchors);
    const auto splineCurve = playedCurve();
    double farthest = 0.0;
    for (size_t i = 0; i < splineCurve.size(); ++i)
        farthest = std::max (farthest, std::abs (splineCurve[i] - restoredCurve[i]));
    EXPECT_LT (farthest, 0.05) << "the spline's distance from the restored curve";
    EXPECT_EQ (steps().size(), 1) << "only the switch to Spline mode: " << steps().joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (HostRestore, ARestoreOfAStateWithoutAnchors,
                          ::testing::Values (RestoreBeforeSpline{"WindowOpenOddSymmetryOff", true, false},
                                             RestoreBeforeSpline{"WindowOpenOddSymmetryOn", true, true},
                                             RestoreBeforeSpline{"WindowClosedOddSymmetryOff", false, false},
                                             RestoreBeforeSpline{"WindowClosedOddSymmetryOn", false, true}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//======================================================================================================
// The host restores while a drag or a nudge series in Spline mode is open. The gesture was editing a
// curve that is gone, in the history the restore clears: the restore ends it, nothing of it becomes
// a step or reaches the host, and the function keeps the restored anchors, also when the restored
// mode is another one and Spline mode goes.
enum class Gesture
{
    drag,
    nudge
};

struct GestureAtRestore
{
    const char* name;
    Gesture gesture;
    int savedMode; // the mode shown when the host saved
};

void PrintTo (const GestureAtRestore& row, std::ostream* out)
{
    *out << row.name;
}

class ARestoreDuringASplineGesture : public ARestoredCurveStaysAsSaved,
                                     public ::testing::WithParamInterface<GestureAtRestore>
{
protected:
    SplineMode& spline() { return *coordinator().getSplineMode(); }

    // The lopsided curve saved with `mode` as the mode to show; the window stays in Spline mode. (A
    // state saved in another mode usually holds no anchors; this one keeps them, so that a restore
    // that handed the dragged ones over would show.) Then the user moves the anchors on, so that the
    // gesture starts from another curve than the saved one.
    juce::MemoryBlock saveInModeAndMoveOn (int mode)
    {
        shapeALopsidedCurveAndSave();
        const auto shownMode = processor->editingMode.exchange (mode);
        const auto saved = saveNow();
        processor->editingMode = shownMode;

        moveAnchorsTo ({{-1.0, -0.5}, {-0.2, 0.1}, {1.0, 0.9}});
        return saved;
    }

    juce::Point<float> middleAnchorInWindow()
    {
        const auto middle = (int)spline().getAnchors().size() / 2;
        return editor->getLocalPoint (&spline(), spline().getAnchorScreenPosition (middle));
    }

    // The middle anchor pressed and moved down; the button stays down.
    void startADrag()
    {
        dragStart = middleAnchorInWindow();
        sendMouse (dragStart, {});
        sendMouse (dragStart, juce::ModifierKeys::leftButtonModifier);
        sendMouse (dragStart + juce::Point<float> (0.0f, 40.0f), juce::ModifierKeys::leftButtonModifier);
        ASSERT_TRUE (spline().isDraggingAnchor());
    }

    // The middle anchor clicked, which selects it, then the down arrow: the nudge waits for its commit.
    void nudgeDown()
    {
        clickAt (middleAnchorInWindow());
        ASSERT_FALSE (spline().getSelection().empty());
        focusThroughThePeer (spline());
        ASSERT_TRUE (spline().hasKeyboardFocus (false));
        ASSERT_TRUE (editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey)));
        ASSERT_TRUE (spline().hasPendingNudge());
    }

    // Runs the calls posted until now, among them the host notice of a step just recorded.
    static void runPostedCalls()
    {
        auto hasRun = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([hasRun] { *hasRun = true; });
        ASSERT_TRUE (test_support::pumpMessagesUntil ([hasRun] { return *hasRun; }, 30000))
            << "the message loop never ran the calls posted before";
    }

    juce::Point<float> dragStart;
};

TEST_P (ARestoreDuringASplineGesture, EndsItWithoutAStepOrAHostNotice)
{
    const auto& row = GetParam();
    const auto saved = saveInModeAndMoveOn (row.savedMode);
    ASSERT_EQ (coordinator().currentMode(), tfe::Spline);
    ASSERT_NE (anchors(), savedAnchors) << "the curve on screen is not the saved one";
    runPostedCalls();

    if (row.gesture == Gesture::drag)
        startADrag();
    else
        nudgeDown();
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_TRUE (controller().isTransactionOpen());

    host.told = 0;
    restore (saved);
    runPostedCalls();
    if (row.gesture == Gesture::drag)
        sendMouse (dragStart + juce::Point<float> (0.0f, 40.0f), {});

    EXPECT_EQ (anchors(), savedAnchors) << "the function's spline layer";
    EXPECT_EQ (coordinator().currentMode(), row.savedMode);
    if (row.savedMode == tfe::Spline)
    {
        EXPECT_EQ (spline().getAnchors(), savedAnchors) << "what the next edit starts from";
    }
    EXPECT_TRUE (steps().isEmpty()) << steps().joinIntoString (", ");
    EXPECT_EQ (host.told.load(), 0) << "host notices";
    EXPECT_FALSE (controller().isTransactionOpen());
    EXPECT_FALSE (spline().hasPendingNudge());
    EXPECT_FALSE (spline().isDraggingAnchor());
}

INSTANTIATE_TEST_SUITE_P (SplineMode, ARestoreDuringASplineGesture,
                          ::testing::Values (GestureAtRestore{"DragInProgress", Gesture::drag, tfe::Spline},
                                             GestureAtRestore{"NudgeAwaitingItsCommit", Gesture::nudge, tfe::Spline},
                                             GestureAtRestore{"DragInProgressIntoPaintMode", Gesture::drag, tfe::Paint},
                                             GestureAtRestore{"NudgeAwaitingItsCommitIntoPaintMode", Gesture::nudge,
                                                              tfe::Paint}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
