#include "engine/LUTRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using dsp_core::LayeredTransferFunction;
using dsp_core::LUTRenderer;
using dsp_core::LUTRendererThread;
using dsp_core::LUTTripleBuffer;

// Every harmonic present (amplitude 1 / n, alternating sign) and the base table weighted in, so
// that the render takes its full path: normalisation peak pass plus 16384 evaluations.
void setAllHarmonics (LayeredTransferFunction& function)
{
    function.setCoefficient (0, 0.5);
    for (int n = 1; n < LayeredTransferFunction::numCoefficients; ++n)
        function.setCoefficient (n, (n % 2 == 0 ? -1.0 : 1.0) / n);
}

// One lookup-table render on the renderer thread's side: a queued request with all 40 harmonics
// turned into a 16384-point table.
void lookupTableRenderWithAllHarmonics (benchmark::State& state)
{
    auto live = std::make_unique<LayeredTransferFunction> (LUTTripleBuffer::tableSize, -1.0, 1.0);
    auto work = std::make_unique<LayeredTransferFunction> (LUTTripleBuffer::tableSize, -1.0, 1.0);
    setAllHarmonics (*live);

    auto request = std::make_unique<LUTRendererThread::RenderRequest>();
    dsp_core::LUTRenderTimer::fillRenderRequest (*live, *request);
    auto slot = std::make_unique<LUTTripleBuffer::LUTSlot>();

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (LUTRendererThread::renderRequest (*work, *request, *slot));
        benchmark::ClobberMemory();
    }
}
BENCHMARK (lookupTableRenderWithAllHarmonics)->Unit (benchmark::kMillisecond);

// The synchronous render after a state restore: table, display curve and callback, on the
// message thread of a started renderer.
void renderImmediately (benchmark::State& state)
{
    auto renderer = std::make_unique<LUTRenderer>();
    renderer->start();
    setAllHarmonics (renderer->getTransferFunction());

    for (auto _ : state)
    {
        renderer->renderImmediately();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (renderImmediately)->Unit (benchmark::kMillisecond);
} // namespace
