#include "engine/LayeredTransferFunction.h"
#include "engine/SplineFitter.h"
#include "engine/UnifiedExpressionHandler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using dsp_core::LayeredTransferFunction;
namespace fitter = dsp_core::SplineFitter;

constexpr int tableSize = 16384;

// A wandering curve with many bends, too rough for 128 anchors to meet the tolerance, so every fit
// spends its whole anchor budget. Fixed seed: every run fits the same curve. With `odd`, the right
// half mirrors the left, so the fit inserts symmetric pairs.
std::unique_ptr<LayeredTransferFunction> makeRoughCurve (bool odd)
{
    auto function = std::make_unique<LayeredTransferFunction> (tableSize, -1.0, 1.0);

    uint32_t state = 12345u;
    std::vector<double> noise (tableSize);
    for (auto& n : noise)
    {
        state = state * 1664525u + 1013904223u;
        n = static_cast<double> (state >> 8) / static_cast<double> (1u << 24) * 2.0 - 1.0;
    }

    std::vector<double> curve (tableSize, 0.0);
    constexpr int window = 96;
    for (int i = 0; i < tableSize; ++i)
    {
        double sum = 0.0;
        for (int j = std::max (0, i - window); j <= std::min (tableSize - 1, i + window); ++j)
            sum += noise[(size_t)j];
        curve[(size_t)i] = 6.0 * sum / (2 * window + 1) + 0.5 * function->indexToX (i);
    }
    if (odd)
        for (int i = 0; i < tableSize / 2; ++i)
            curve[(size_t)(tableSize - 1 - i)] = -curve[(size_t)i];

    function->setCoefficient (0, 1.0);
    for (int k = 1; k < LayeredTransferFunction::numCoefficients; ++k)
        function->setCoefficient (k, 0.0);
    for (int i = 0; i < tableSize; ++i)
        function->setBaseLayerValue (i, std::clamp (curve[(size_t)i], -1.0, 1.0));
    return function;
}

void runFit (benchmark::State& state, bool odd, bool detectFeatures)
{
    const auto function = makeRoughCurve (odd);
    fitter::FitConfig config;
    config.detectFeatures = detectFeatures;

    fitter::FitResult result;
    for (auto _ : state)
    {
        result = fitter::fit (*function, config);
        benchmark::DoNotOptimize (result.anchors.data());
    }
    state.counters["anchors"] = result.numAnchors;
    state.counters["maxError"] = result.maxError;
}

// The budget for a fit placing 128 anchors on a 16384-point curve is 20 ms.
void BM_FitRoughCurve (benchmark::State& state)
{
    runFit (state, false, true);
}

void BM_FitRoughCurveWithoutFeatures (benchmark::State& state)
{
    runFit (state, false, false);
}

void BM_FitOddRoughCurveInPairs (benchmark::State& state)
{
    runFit (state, true, false);
}

void BM_ApplyUnifiedExpression (benchmark::State& state)
{
    LayeredTransferFunction function (tableSize, -1.0, 1.0);
    transfer_function_editor::Handlers::UnifiedExpressionHandler handler (function, [] { return false; });

    for (auto _ : state)
        benchmark::DoNotOptimize (handler.apply ("tanh(2x) ; 1/n^2").success);
}
} // namespace

BENCHMARK (BM_FitRoughCurve)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FitRoughCurveWithoutFeatures)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FitOddRoughCurveInPairs)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ApplyUnifiedExpression)->Unit (benchmark::kMillisecond);
