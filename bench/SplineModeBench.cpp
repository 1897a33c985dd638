#include "editor/modes/spline/SplineMode.h"

#include "core/PluginAudioProcessor.h"
#include "core/editing/TransferFunctionController.h"
#include "editor/modes/ModeCoordinator.h"
#include "editor/panel/TransferFunctionPanel.h"
#include "editor/window/PluginProcessorEditor.h"
#include "engine/LayeredTransferFunction.h"
#include "tests/support/MessagePump.h"

#include <benchmark/benchmark.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <vector>

namespace
{
using Controller = transfer_function_editor::Controllers::TransferFunctionController;

// Plot 400 x 400 pixels at (10, 10): one curve unit is 200 pixels.
juce::Point<float> screen (double x, double y)
{
    return {(float)(10.0 + (x + 1.0) / 2.0 * 400.0), (float)(10.0 + (1.0 - (y + 1.0) / 2.0) * 400.0)};
}

juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods)
{
    const auto time = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, time, position, time, 1,
                             false);
}

// 64 anchors on tanh (2x) in 32 mirrored pairs, sorted by x.
std::vector<dsp_core::SplineAnchor> mirroredAnchors()
{
    std::vector<dsp_core::SplineAnchor> anchors;
    for (int i = 0; i < 32; ++i)
    {
        const double x = -1.0 + i * (0.95 / 31.0); // -1 .. -0.05
        anchors.push_back ({x, std::tanh (2.0 * x), false, 0.0});
    }
    for (int i = 31; i >= 0; --i)
        anchors.push_back ({-anchors[(size_t)i].x, -anchors[(size_t)i].y, false, 0.0});
    return anchors;
}

// One processed drag event of Spline mode under odd symmetry: 64 anchors in 32 mirrored pairs, 8 of
// them selected (4 on each side). Each event limits the positions, mirrors the partners and hands
// the list to the controller, which computes the tangents, stores the layer and republishes it.
void BM_SplineModeDragStep (benchmark::State& state)
{
    juce::UndoManager undoManager;
    dsp_core::LayeredTransferFunction function (16384, -1.0, 1.0);
    Controller controller (function, &undoManager);
    controller.oddSymmetryEnabled = true;

    function.setSplineAnchors (mirroredAnchors());
    function.setRenderMode (dsp_core::LayeredTransferFunction::RenderMode::Spline);

    double now = 0.0;
    SplineMode mode (controller);
    mode.setBounds (0, 0, 420, 420);
    mode.setPlotBounds ({10.0f, 10.0f, 400.0f, 400.0f});
    mode.clockMs = [&now] { return now; };
    mode.activate (controller.captureSnapshot());

    // Four neighbouring anchors on the left and, through their partners, four on the right.
    const juce::ModifierKeys ctrl (juce::ModifierKeys::commandModifier);
    for (const int i : {10, 11, 12, 13})
    {
        const auto& a = mode.getAnchors()[(size_t)i];
        mode.mouseDown (eventAt (mode, screen (a.x, a.y), ctrl));
        mode.mouseUp (eventAt (mode, screen (a.x, a.y), ctrl));
    }

    const auto primary = mode.getAnchors()[12];
    mode.mouseDown (eventAt (mode, screen (primary.x, primary.y), {}));
    if (mode.getSelection().size() != 8)
        state.SkipWithError ("the selection does not hold 8 anchors");

    int step = 0;
    for (auto _ : state)
    {
        now += 10.0;
        const double offset = (step++ % 2 == 0) ? 0.01 : -0.01;
        mode.mouseDrag (eventAt (mode, screen (primary.x + offset, primary.y + offset), {}));
    }

    mode.mouseUp (eventAt (mode, screen (primary.x, primary.y), {}));
    mode.deactivate();
}
} // namespace

BENCHMARK (BM_SplineModeDragStep)->Unit (benchmark::kMicrosecond);

namespace
{
// The same drag step in the editor window on the desktop (518 x 647), sent through the window's
// peer: the framework's mouse dispatch, Spline mode, the controller, and the panel's and the curve
// view's reaction to the spline change. The repaints it asks for happen later in the message loop
// and are not timed.
void BM_SplineModeDragStepInWindow (benchmark::State& state)
{
    PluginAudioProcessor processor;
    PluginProcessorEditor editor (processor);
    editor.setTopLeftPosition (40, 40);
    editor.addToDesktop (0);
    editor.setVisible (true);
    if (!test_support::pumpMessagesUntil ([&editor] { return editor.isShowing(); }, 2000))
    {
        state.SkipWithError ("the window is not on a display");
        return;
    }

    auto& controller = *processor.getController();
    if (!controller.oddSymmetryEnabled)
        controller.setOddSymmetryEnabled (true);
    controller.enterSplineMode ("Enter Spline Mode");

    auto* coordinator = editor.getTransferFunctionPanel()->getModeCoordinator();
    auto* mode = coordinator != nullptr ? coordinator->getSplineMode() : nullptr;
    if (mode == nullptr || coordinator->currentMode() != transfer_function_editor::Spline)
    {
        state.SkipWithError ("Spline mode is not shown");
        return;
    }
    controller.setSplineAnchors (mirroredAnchors(), mode->getFitConfig());
    test_support::pumpMessages (50);

    auto* peer = editor.getPeer();
    juce::int64 eventTime = juce::Time::currentTimeMillis();
    const auto sendMouse = [&] (juce::Point<float> inWindow, juce::ModifierKeys mods)
    {
        eventTime += 1000;                           // no two presses make a double click
        juce::ModifierKeys::currentModifiers = mods; // as the window system sets them, keys included
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                eventTime);
    };
    const auto anchorInWindow = [&] (int index)
    { return editor.getLocalPoint (mode, mode->getAnchorScreenPosition (index)); };

    // Four neighbouring anchors on the left and, through their partners, four on the right.
    const auto ctrlDown =
        juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier);
    for (const int i : {10, 11, 12, 13})
    {
        sendMouse (anchorInWindow (i), ctrlDown);
        sendMouse (anchorInWindow (i), juce::ModifierKeys::commandModifier);
    }

    double now = 0.0;
    mode->clockMs = [&now] { return now; };

    const auto press = anchorInWindow (12);
    sendMouse (press, juce::ModifierKeys::leftButtonModifier);
    if (mode->getSelection().size() != 8 || !mode->isDraggingAnchor())
        state.SkipWithError ("the drag does not hold 8 anchors");

    int step = 0;
    for (auto _ : state)
    {
        now += 10.0;
        const float offset = (step++ % 2 == 0) ? 3.0f : -3.0f;
        sendMouse (press + juce::Point<float> (0.0f, offset), juce::ModifierKeys::leftButtonModifier);

        state.PauseTiming();
        test_support::pumpMessages (0); // the repaints and timers the step set off, outside the timing
        state.ResumeTiming();
    }

    sendMouse (press, {});
    editor.removeFromDesktop();
}
} // namespace

BENCHMARK (BM_SplineModeDragStepInWindow)->Unit (benchmark::kMicrosecond);
