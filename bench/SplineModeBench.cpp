#include "editor/modes/spline/SplineMode.h"

#include "core/editing/TransferFunctionController.h"
#include "engine/LayeredTransferFunction.h"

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

// One processed drag event of Spline mode under odd symmetry: 64 anchors in 32 mirrored pairs, 8 of
// them selected (4 on each side). Each event limits the positions, mirrors the partners and hands
// the list to the controller, which computes the tangents, stores the layer and republishes it.
void BM_SplineModeDragStep (benchmark::State& state)
{
    juce::UndoManager undoManager;
    dsp_core::LayeredTransferFunction function (16384, -1.0, 1.0);
    Controller controller (function, &undoManager);
    controller.oddSymmetryEnabled = true;

    std::vector<dsp_core::SplineAnchor> anchors;
    for (int i = 0; i < 32; ++i)
    {
        const double x = -1.0 + i * (0.95 / 31.0); // -1 .. -0.05
        anchors.push_back ({x, std::tanh (2.0 * x), false, 0.0});
    }
    for (int i = 31; i >= 0; --i)
        anchors.push_back ({-anchors[(size_t)i].x, -anchors[(size_t)i].y, false, 0.0});
    function.setSplineAnchors (anchors);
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
