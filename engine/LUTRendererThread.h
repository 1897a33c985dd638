#pragma once

#include "engine/LUTTripleBuffer.h"
#include "engine/LayeredTransferFunction.h"
#include "engine/SplineAnchor.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace dsp_core
{
// Background thread that turns queued snapshots of the transfer function into lookup tables in
// the triple buffer's back slot. The render timer (message thread) is the queue's only producer,
// this thread its only consumer; only the newest queued request is rendered.
class LUTRendererThread : public juce::Thread
{
public:
    static constexpr int tableSize = LUTTripleBuffer::tableSize;
    static constexpr int queueCapacity = 4; // holds at most 3 requests

    // A value snapshot of the function, copied by value into and out of the queue.
    struct RenderRequest
    {
        std::array<double, tableSize> baseLayer{};
        std::array<double, LayeredTransferFunction::numCoefficients> coefficients{};
        std::vector<SplineAnchor> anchors;
        bool normalizationEnabled = false;
        bool paintStrokeActive = false;
        double normalizationScalar = 1.0;
        int32_t extrapolationMode = 0;
        int32_t renderMode = 0;
        int32_t harmonicAlgorithm = 0; // HarmonicLayer::Algorithm, so "polynomial" renders as drawn
        int64_t version = 0;
    };

    // Called with the function and scalar a table was rendered from, while the renderer still holds
    // them (the synchronous render draws the display curve from the same state).
    using AfterRenderFunction = std::function<void (const LayeredTransferFunction&, double scalar)>;

    explicit LUTRendererThread (LUTTripleBuffer& tripleBuffer);
    ~LUTRendererThread() override; // stops the thread (see stopRendering)

    void run() override;

    // Producer side (render timer only). Copies the request into the queue and wakes the thread;
    // returns false, and does nothing, when the queue already holds three requests.
    bool pushRequest (const RenderRequest& request);

    // Pops every queued request, keeping only the newest, and renders it into the back slot.
    void processPendingRequests();

    // Renders `request` into the triple buffer's back slot and marks it ready. Used by this thread
    // and by the synchronous render on the message thread; one lock keeps them from sharing the
    // private function or the back slot. A request older than the last one published is dropped,
    // so a queued render that loses the race with a synchronous one never replaces the newer table.
    void renderAndPublish (const RenderRequest& request, const AfterRenderFunction& afterRender = {});

    // Loads `request` into `work` and fills `target`; returns the scalar used.
    static double renderRequest (LayeredTransferFunction& work, const RenderRequest& request,
                                 LUTTripleBuffer::LUTSlot& target);

    // Signals the exit request and wakes the thread before waiting, so that stopping never waits
    // out the 1000 ms request timeout.
    bool stopRendering (int timeoutMs);

    int getNumQueuedRequests() const noexcept { return requestFifo.getNumReady(); }

private:
    juce::WaitableEvent requestEvent; // auto-reset
    juce::AbstractFifo requestFifo{queueCapacity};
    std::array<RenderRequest, queueCapacity> requests;
    RenderRequest newestRequest; // this thread's scratch copy

    std::mutex renderLock; // guards privateFunction; taken before the triple buffer's writer lock
    std::unique_ptr<LayeredTransferFunction> privateFunction;
    int64_t lastPublishedVersion = std::numeric_limits<int64_t>::min(); // guarded by renderLock
    LUTTripleBuffer& tripleBuffer;
};
} // namespace dsp_core
