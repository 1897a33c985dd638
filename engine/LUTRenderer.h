#pragma once

#include "engine/LUTRenderTimer.h"
#include "engine/LUTRendererThread.h"
#include "engine/LUTTripleBuffer.h"
#include "engine/LayeredTransferFunction.h"
#include "engine/VisualizerUpdateTimer.h"

#include <array>
#include <functional>
#include <memory>

namespace dsp_core
{
// Owns the live transfer function and turns each changed version of it into a lookup table for the
// audio thread (through the renderer thread and the triple buffer) and into the display curve.
// Created, started, used and destroyed on the message thread.
class LUTRenderer
{
public:
    static constexpr int tableSize = LUTTripleBuffer::tableSize;
    static constexpr int visualizerCurveSize = VisualizerUpdateTimer::curveSize;
    static constexpr int stopTimeoutMs = 2000;

    using VisualizerCallback = std::function<void()>;

    LUTRenderer(); // no thread and no timers yet
    ~LUTRenderer();

    LUTRenderer (const LUTRenderer&) = delete;
    LUTRenderer& operator= (const LUTRenderer&) = delete;

    // Starts the renderer thread and both timers and queues a first render.
    void start();

    LayeredTransferFunction& getTransferFunction() noexcept { return transferFunction; }
    const LayeredTransferFunction& getTransferFunction() const noexcept { return transferFunction; }
    LUTTripleBuffer& getTripleBuffer() noexcept { return tripleBuffer; }
    const std::array<double, visualizerCurveSize>& getVisualizerCurve() const noexcept { return visualizerCurve; }

    // An empty function object removes the callback.
    void setVisualizerCallback (VisualizerCallback callback);

    // Renders the live function into the back slot on the calling (message) thread, refreshes the
    // display curve and calls the visualiser callback. The timers' versions are left alone.
    void renderImmediately();

    LUTRendererThread* getRendererThread() noexcept { return rendererThread.get(); }
    LUTRenderTimer* getRenderTimer() noexcept { return renderTimer.get(); }
    VisualizerUpdateTimer* getVisualizerTimer() noexcept { return visualizerTimer.get(); }

private:
    LayeredTransferFunction transferFunction;
    LUTTripleBuffer tripleBuffer;
    std::unique_ptr<LUTRendererThread> rendererThread;
    std::unique_ptr<LUTRenderTimer> renderTimer;
    std::unique_ptr<VisualizerUpdateTimer> visualizerTimer;
    std::array<double, visualizerCurveSize> visualizerCurve;
    VisualizerCallback visualizerCallback;
};
} // namespace dsp_core
