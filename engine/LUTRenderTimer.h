#pragma once

#include "engine/LUTRendererThread.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>

namespace dsp_core
{
class LUTRenderer;

// Message thread, every 50 ms once its owner starts it (startTimer (intervalMs)): queues a render
// when the live function's version changed.
class LUTRenderTimer : public juce::Timer
{
public:
    static constexpr int intervalMs = 50;

    LUTRenderTimer (LUTRenderer& renderer, LUTRendererThread* rendererThread);
    ~LUTRenderTimer() override;

    void timerCallback() override;

    // Queues a request for the current state whatever the version says.
    void requestImmediateRender();

    void createRenderRequest (LUTRendererThread::RenderRequest& out) const;

    // The snapshot of `function` a render needs (shared with the synchronous render).
    static void fillRenderRequest (const LayeredTransferFunction& function, LUTRendererThread::RenderRequest& out);

    int64_t getLastSeenVersion() const noexcept { return lastSeenVersion; }
    int64_t getLastRequestedVersion() const noexcept { return lastRequestedVersion; }

private:
    bool pushCurrentState();

    LUTRenderer& renderer;
    LUTRendererThread* rendererThread;
    int64_t lastSeenVersion = 0;
    int64_t lastRequestedVersion = 0;
    std::unique_ptr<LUTRendererThread::RenderRequest> scratchRequest; // allocated once
};
} // namespace dsp_core
