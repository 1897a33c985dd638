// What the editor window costs: opening it (construction to the first full paint), one full paint at
// the default and the largest size, and an open, idle window (silent input, no edits) over two
// seconds of the message loop: how often it paints and the message thread's share of one core.
#include "core/PluginAudioProcessor.h"
#include "editor/window/PluginProcessorEditor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WindowManagerAtoms.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sys/resource.h>

namespace
{
// Static initialisation runs before JUCE connects to the X server.
[[maybe_unused]] const bool windowManagerAtomsCreated = test_support::createWindowManagerAtoms();

using Clock = std::chrono::steady_clock;

double threadCpuSeconds()
{
    rusage usage{};
    getrusage (RUSAGE_THREAD, &usage);
    return (double)usage.ru_utime.tv_sec + (double)usage.ru_stime.tv_sec +
           1.0e-6 * (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

void paintWhole (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    benchmark::DoNotOptimize (image.getPixelAt (0, 0));
}

// Construction of the window (at 518 x 647) and its first paint of every child.
void BM_EditorOpen (benchmark::State& state)
{
    PluginAudioProcessor processor;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        auto editor = std::make_unique<PluginProcessorEditor> (processor);
        paintWhole (*editor);
        state.SetIterationTime (std::chrono::duration<double> (Clock::now() - start).count());

        editor.reset();
        test_support::pumpMessages (1); // posted work of the closed window drains outside the timing
    }
}
BENCHMARK (BM_EditorOpen)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);

void BM_EditorFullPaint (benchmark::State& state)
{
    PluginAudioProcessor processor;
    PluginProcessorEditor editor (processor);
    editor.setSize ((int)state.range (0), (int)state.range (1));
    test_support::pumpMessages (50); // the first display curve reaches the view

    for (auto _ : state)
        paintWhole (editor);
}
BENCHMARK (BM_EditorFullPaint)->Args ({518, 647})->Args ({1600, 2000})->Unit (benchmark::kMillisecond);

// A desktop window around the editor that counts every paint that reaches the screen.
struct PaintCountingHost : juce::Component
{
    void paintOverChildren (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

void BM_EditorIdleWindow (benchmark::State& state)
{
    PluginAudioProcessor processor;
    auto editor = std::make_unique<PluginProcessorEditor> (processor);
    PaintCountingHost host;
    host.setBounds (40, 40, editor->getWidth(), editor->getHeight());
    host.addAndMakeVisible (*editor);
    host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    host.setVisible (true);

    // No audio reaches the ring buffer: the meter reads silence, and the thread's time is the
    // message loop's alone (renderer timers, the window's timers and any painting).
    const auto runFor = [] (double seconds) { test_support::pumpMessages ((int)(seconds * 1000.0)); };
    runFor (1.0); // first paints, first render, meter at rest

    for (auto _ : state)
    {
        host.paints = 0;
        const auto cpuBefore = threadCpuSeconds();
        const auto start = Clock::now();
        runFor (2.0);
        const auto wall = std::chrono::duration<double> (Clock::now() - start).count();

        state.counters["paints"] = host.paints;
        state.counters["cpu_share_percent"] = 100.0 * (threadCpuSeconds() - cpuBefore) / wall;
    }

    host.removeFromDesktop();
    host.removeChildComponent (editor.get());
}
BENCHMARK (BM_EditorIdleWindow)->Iterations (1)->Unit (benchmark::kMillisecond);

// The same two seconds with the processor alone (its renderer timers run, no window): the share the
// message loop and the test's pumping cost without any editor, to set the figure above against.
void BM_MessageLoopWithoutEditor (benchmark::State& state)
{
    PluginAudioProcessor processor;
    test_support::pumpMessages (1000);

    for (auto _ : state)
    {
        const auto cpuBefore = threadCpuSeconds();
        const auto start = Clock::now();
        test_support::pumpMessages (2000);
        const auto wall = std::chrono::duration<double> (Clock::now() - start).count();
        state.counters["cpu_share_percent"] = 100.0 * (threadCpuSeconds() - cpuBefore) / wall;
    }
}
BENCHMARK (BM_MessageLoopWithoutEditor)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
