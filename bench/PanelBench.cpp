#include "core/editing/TransferFunctionController.h"
#include "editor/panel/TransferFunctionPanel.h"
#include "engine/LayeredTransferFunction.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <benchmark/benchmark.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// One full repaint of the transfer-function panel (surface, toolbar, Harmonic mode's sliders and the
// curve view with a 1024-point curve) into an image of the panel's size, as the window does when the
// whole panel is invalidated. Sizes: the editor's default (518 x 543) and its largest (1600 x 1896).
void panelFullRepaint (benchmark::State& state)
{
    const auto width = (int)state.range (0);
    const auto height = (int)state.range (1);

    auto undoManager = std::make_unique<juce::UndoManager>();
    auto function = std::make_unique<dsp_core::LayeredTransferFunction> (16384, -1.0, 1.0);
    auto controller = std::make_unique<transfer_function_editor::Controllers::TransferFunctionController> (
        *function, undoManager.get());
    auto panel = std::make_unique<transfer_function_editor::TransferFunctionPanel> (*controller);
    panel->layoutStyle.margin = 2;
    panel->layoutStyle.visualizerGap = 0;
    panel->layoutStyle.minHarmonicHeight = 96;
    panel->setSize (width, height);

    std::vector<juce::Point<double>> curve;
    for (int i = 0; i < 1024; ++i)
    {
        const auto x = -1.0 + 2.0 * i / 1023.0;
        curve.emplace_back (x, std::tanh (2.0 * x));
    }
    panel->getVisualizer()->setCurvePoints (curve);

    juce::Image image (juce::Image::ARGB, width, height, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    panel.reset();
    controller->modeCoordinator = nullptr;
}
BENCHMARK (panelFullRepaint)->Args ({518, 543})->Args ({1600, 1896})->Unit (benchmark::kMillisecond);
} // namespace
