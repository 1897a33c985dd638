#include "core/editing/TransferFunctionController.h"
#include "editor/modes/ModeCoordinator.h"
#include "engine/LayeredTransferFunction.h"
#include "engine/VisualizerUpdateTimer.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <benchmark/benchmark.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
using Controller = transfer_function_editor::Controllers::TransferFunctionController;
using BrushSettings = transfer_function_editor::Services::BrushSettings;

juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1,
                             false);
}

// One step of a paint stroke as the user makes it in Paint mode at the Large brush size, with odd
// symmetry on: the curve view's drag event through the mode coordinator (brush window applied and
// mirrored into the base table), then the 1024-point display curve recomputed and handed to the
// curve view, as the 8 ms visualiser update does after every change. The drag moves vertically at
// one x, so that every brush (the standard one draws line segments between distinct x) applies its
// window on each step. Argument: the brush type.
void paintStrokeStep (benchmark::State& state)
{
    const int brushType = static_cast<int> (state.range (0));

    auto function = std::make_unique<dsp_core::LayeredTransferFunction> (16384, -1.0, 1.0);
    juce::UndoManager undoManager;
    Controller controller (*function, &undoManager);
    controller.brushSettings->noiseSeedSource = [] { return 42u; };
    controller.brushSettings->brushType = brushType;
    controller.brushSettings->createStrategy();
    controller.brushSettings->applySizePreset (BrushSettings::largeSize);

    ui_core::WaveformVisualizer visualizer;
    visualizer.setBounds (0, 0, 518, 400);
    auto coordinator = std::make_unique<transfer_function_editor::ModeCoordinator> (controller, &visualizer);
    controller.modeCoordinator = coordinator.get();
    controller.setEditingModeForUser (transfer_function_editor::Paint, "Switch to Paint Mode");

    const auto plot = visualizer.getPlotArea();
    const float x = plot.getX() + 0.3f * plot.getWidth();
    std::array<juce::MouseEvent, 8> drags{
        mouseEventAt (visualizer, {x, plot.getY() + 0.20f * plot.getHeight()}),
        mouseEventAt (visualizer, {x, plot.getY() + 0.30f * plot.getHeight()}),
        mouseEventAt (visualizer, {x, plot.getY() + 0.40f * plot.getHeight()}),
        mouseEventAt (visualizer, {x, plot.getY() + 0.50f * plot.getHeight()}),
        mouseEventAt (visualizer, {x, plot.getY() + 0.60f * plot.getHeight()}),
        mouseEventAt (visualizer, {x, plot.getY() + 0.50f * plot.getHeight()}),
        mouseEventAt (visualizer, {x, plot.getY() + 0.40f * plot.getHeight()}),
        mouseEventAt (visualizer, {x, plot.getY() + 0.30f * plot.getHeight()}),
    };

    std::vector<double> curve (dsp_core::VisualizerUpdateTimer::curveSize);
    std::vector<juce::Point<double>> points (curve.size());

    coordinator->handleVisualizerMouseEvent (drags[0], "mouseDown");
    std::size_t step = 0;

    for (auto _ : state)
    {
        coordinator->handleVisualizerMouseEvent (drags[++step % drags.size()], "mouseDrag");

        dsp_core::VisualizerUpdateTimer::computeCurve (*function, curve.data());
        for (std::size_t i = 0; i < curve.size(); ++i)
            points[i] = {static_cast<double> (i) / (curve.size() - 1) * 2.0 - 1.0, curve[i]};
        visualizer.setCurvePoints (points);

        benchmark::ClobberMemory();
    }

    coordinator->handleVisualizerMouseEvent (drags[step % drags.size()], "mouseUp");
    controller.modeCoordinator = nullptr;
    coordinator.reset();
}
BENCHMARK (paintStrokeStep)
    ->ArgName ("brush")
    ->Arg (BrushSettings::standardBrush)
    ->Arg (BrushSettings::rollerBrush)
    ->Arg (BrushSettings::sprayBrush)
    ->Arg (BrushSettings::smudgeBrush)
    ->Arg (BrushSettings::textureBrush)
    ->Unit (benchmark::kMicrosecond);
} // namespace
