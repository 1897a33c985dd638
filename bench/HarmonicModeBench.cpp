#include "editor/modes/HarmonicMode.h"

#include "core/editing/TransferFunctionController.h"
#include "engine/LayeredTransferFunction.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// A Harmonic mode with all 41 sliders shown (odd symmetry off), every harmonic present, at the
// width given by the benchmark's argument and the editor's default height for the mode.
struct HarmonicModeBench
{
    explicit HarmonicModeBench (int width)
    {
        controller.setOddSymmetryEnabled (false);
        for (int n = 1; n < dsp_core::LayeredTransferFunction::numCoefficients; ++n)
            function.setCoefficient (n, 1.0 / n);

        mode = std::make_unique<HarmonicMode> (controller);
        mode->setSize (width, height);
        mode->activate (controller.captureSnapshot());
    }

    ~HarmonicModeBench() { mode.reset(); }

    static constexpr int height = 180;

    juce::UndoManager undoManager;
    dsp_core::LayeredTransferFunction function{16384, -1.0, 1.0};
    transfer_function_editor::Controllers::TransferFunctionController controller{function, &undoManager};
    std::unique_ptr<HarmonicMode> mode;
};

// A resize: the viewport, the slider container and all 41 columns laid out again. The height
// alternates by one pixel, so every slider gets new bounds in every iteration (at 518 pixels the
// columns are held at their 24-pixel minimum whatever the width).
void harmonicModeRelayout (benchmark::State& state)
{
    const auto width = (int)state.range (0);
    HarmonicModeBench bench (width);
    auto step = 0;

    for (auto _ : state)
    {
        bench.mode->setSize (width, HarmonicModeBench::height + (++step & 1));
        benchmark::ClobberMemory();
    }
}
BENCHMARK (harmonicModeRelayout)->Arg (518)->Arg (1600)->Unit (benchmark::kMicrosecond);

// One full repaint of the mode and its 41 sliders into an image of the mode's size.
void harmonicModeRepaint (benchmark::State& state)
{
    const auto width = (int)state.range (0);
    HarmonicModeBench bench (width);
    juce::Image image (juce::Image::ARGB, width, HarmonicModeBench::height, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        bench.mode->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (harmonicModeRepaint)->Arg (518)->Arg (1600)->Unit (benchmark::kMicrosecond);

// Both together, as a window resize does it.
void harmonicModeRelayoutAndRepaint (benchmark::State& state)
{
    const auto width = (int)state.range (0);
    HarmonicModeBench bench (width);
    juce::Image image (juce::Image::ARGB, width, HarmonicModeBench::height + 1, true);
    auto step = 0;

    for (auto _ : state)
    {
        bench.mode->setSize (width, HarmonicModeBench::height + (++step & 1));
        juce::Graphics g (image);
        bench.mode->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (harmonicModeRelayoutAndRepaint)->Arg (518)->Arg (1600)->Unit (benchmark::kMicrosecond);
} // namespace
