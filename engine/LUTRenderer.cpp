#include "engine/LUTRenderer.h"

namespace dsp_core
{
namespace
{
double curveX (int i) noexcept
{
    return (double)i / (double)(LUTRenderer::visualizerCurveSize - 1) * 2.0 - 1.0;
}
} // namespace

LUTRenderer::LUTRenderer() : transferFunction (tableSize, -1.0, 1.0)
{
    for (int i = 0; i < visualizerCurveSize; ++i)
        visualizerCurve[(size_t)i] = curveX (i);
}

LUTRenderer::~LUTRenderer()
{
    if (visualizerTimer != nullptr)
        visualizerTimer->stopTimer();

    if (renderTimer != nullptr)
        renderTimer->stopTimer();

    if (rendererThread != nullptr)
        rendererThread->stopRendering (stopTimeoutMs);
}

void LUTRenderer::start()
{
    // The timers refer to the thread, so they go before a previous thread does.
    renderTimer.reset();
    visualizerTimer.reset();

    if (rendererThread != nullptr)
        rendererThread->stopRendering (stopTimeoutMs);

    rendererThread = std::make_unique<LUTRendererThread> (tripleBuffer);
    rendererThread->startThread (juce::Thread::Priority::normal);

    renderTimer = std::make_unique<LUTRenderTimer> (*this, rendererThread.get());
    visualizerTimer = std::make_unique<VisualizerUpdateTimer> (*this);
    visualizerTimer->setOutput (visualizerCurve.data(), visualizerCallback);

    renderTimer->requestImmediateRender();

    VisualizerUpdateTimer::computeCurve (transferFunction, visualizerCurve.data());
    if (visualizerCallback)
        visualizerCallback();

    visualizerTimer->setLastVersion (transferFunction.getVersion());

    // The timers start last. A VST3 host on Linux that brings no run loop of its own constructs the
    // plug-in on its own thread while the plug-in's message thread already runs timers: a timer
    // started earlier would read the fields above while they are written.
    renderTimer->startTimer (LUTRenderTimer::intervalMs);
    visualizerTimer->startTimer (VisualizerUpdateTimer::intervalMs);
}

void LUTRenderer::setVisualizerCallback (VisualizerCallback callback)
{
    visualizerCallback = std::move (callback);

    if (visualizerTimer != nullptr)
        visualizerTimer->setOutput (visualizerCurve.data(), visualizerCallback);
}

void LUTRenderer::renderImmediately()
{
    auto request = std::make_unique<LUTRendererThread::RenderRequest>();
    LUTRenderTimer::fillRenderRequest (transferFunction, *request);
    // A restored state is rendered with its own peak, never a stroke's frozen scalar.
    request->paintStrokeActive = false;

    const auto drawCurve = [this] (const LayeredTransferFunction& function, double scalar)
    {
        for (int i = 0; i < visualizerCurveSize; ++i)
            visualizerCurve[(size_t)i] = function.evaluateForRendering (curveX (i), scalar);
    };

    if (rendererThread != nullptr)
    {
        // Shares the thread's working copy under its lock: no second 16384-point function, and the
        // thread never writes the back slot at the same time.
        rendererThread->renderAndPublish (*request, drawCurve);
    }
    else
    {
        LayeredTransferFunction work (tableSize, -1.0, 1.0);
        double scalar = 1.0;
        tripleBuffer.writeBackSlot ([&] (LUTTripleBuffer::LUTSlot& slot)
                                    { scalar = LUTRendererThread::renderRequest (work, *request, slot); });
        drawCurve (work, scalar);
    }

    if (visualizerCallback)
        visualizerCallback();
}
} // namespace dsp_core
