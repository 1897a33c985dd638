#include "engine/VisualizerUpdateTimer.h"

#include "engine/LUTRenderer.h"

namespace dsp_core
{
VisualizerUpdateTimer::VisualizerUpdateTimer (LUTRenderer& renderer) : transferFunction (renderer.getTransferFunction())
{
}

VisualizerUpdateTimer::~VisualizerUpdateTimer()
{
    stopTimer();
    callback = nullptr;
}

void VisualizerUpdateTimer::setOutput (double* newCurve, std::function<void()> newCallback)
{
    curve = newCurve;
    callback = std::move (newCallback);
}

void VisualizerUpdateTimer::timerCallback()
{
    const auto version = transferFunction.getVersion();

    if (version != lastVersion)
    {
        lastVersion = version;

        if (curve != nullptr)
            computeCurve (transferFunction, curve);
    }

    if (callback)
        callback();
}

void VisualizerUpdateTimer::computeCurve (LayeredTransferFunction& function, double* curve)
{
    double scalar = 1.0;

    if (function.isNormalizationEnabled())
    {
        // A paint stroke keeps the scalar it started with, so the curve does not rescale under the
        // brush; the recomputation does not change the version.
        if (function.getRenderMode() == LayeredTransferFunction::RenderMode::Harmonics &&
            !function.isPaintStrokeActive())
            function.updateNormalizationScalar();

        scalar = function.getNormalizationScalar();
    }

    for (int i = 0; i < curveSize; ++i)
        curve[i] = function.evaluateForRendering ((double)i / (double)(curveSize - 1) * 2.0 - 1.0, scalar);
}
} // namespace dsp_core
