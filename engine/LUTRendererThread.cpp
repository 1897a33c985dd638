/*
 * Runs the renderer thread: it sleeps on an auto-reset event woken by pushRequest or a 1000 ms
 * timeout, drains the single-producer, single-consumer queue keeping only the newest request, and
 * renders it with renderAndPublish. renderAndPublish holds renderLock, drops requests older than
 * the last published version, loads the snapshot into the private function, fills the triple
 * buffer's back slot and may then call afterRender on that same function. renderRequest is static
 * so the synchronous render can also use it with its own function.
 */
#include "engine/LUTRendererThread.h"

#include <algorithm>
#include <cmath>

namespace dsp_core
{
namespace
{
constexpr int lastIndex = LUTRendererThread::tableSize - 1;
constexpr int requestTimeoutMs = 1000;
constexpr int stopTimeoutMs = 2000;

double tableX (int k) noexcept
{
    // Maps index k linearly onto [-1, 1]: k = 0 gives -1 and k = lastIndex gives 1.
    return (double)k / (double)lastIndex * 2.0 - 1.0;
}

void loadRequest (LayeredTransferFunction& work, const LUTRendererThread::RenderRequest& request)
{
    // One version step instead of one per value: nobody watches this copy's version.
    const LayeredTransferFunction::ScopedBatchUpdate batch (work);

    const auto size = std::min (work.getTableSize(), LUTRendererThread::tableSize);
    for (int k = 0; k < size; ++k)
        work.setBaseLayerValue (k, request.baseLayer[(size_t)k]);

    for (int j = 0; j < LayeredTransferFunction::numCoefficients; ++j)
        work.setCoefficient (j, request.coefficients[(size_t)j]);

    work.setSplineAnchors (request.anchors);
    work.setNormalizationEnabled (request.normalizationEnabled);
    work.setExtrapolationMode (static_cast<LayeredTransferFunction::ExtrapolationMode> (request.extrapolationMode));
    work.setRenderMode (static_cast<LayeredTransferFunction::RenderMode> (request.renderMode));
    // Any stored value other than Polynomial's number selects Trig.
    work.getHarmonicLayer().setAlgorithm (request.harmonicAlgorithm == (int32_t)HarmonicLayer::Algorithm::Polynomial
                                              ? HarmonicLayer::Algorithm::Polynomial
                                              : HarmonicLayer::Algorithm::Trig);
}

// 1 / the peak of |base * c[0] + harmonic sum| over the table points, or 1 for a silent composite.
double measureNormalizationScalar (const LayeredTransferFunction& work)
{
    const auto& base = work.getBaseLayer();
    const auto& coefficients = work.getCoefficients();
    const auto& harmonics = work.getHarmonicLayer();
    const auto size = work.getTableSize();
    const auto points = std::min ((int)base.size(), LUTRendererThread::tableSize);

    double peak = 0.0;
    for (int k = 0; k < points; ++k)
    {
        // Coefficient 0 weights the base layer; the harmonic layer adds the terms from coefficient
        // 1 up.
        const auto value = base[(size_t)k] * coefficients[0] + harmonics.evaluate (tableX (k), coefficients, size);
        peak = std::max (peak, std::abs (value));
    }

    // A peak of 0.5 gives a scalar of 2; a near-silent composite keeps 1 rather than an enormous
    // gain.
    return peak > 1.0e-12 ? 1.0 / peak : 1.0;
}
} // namespace

LUTRendererThread::LUTRendererThread (LUTTripleBuffer& buffer)
    : juce::Thread ("LUTRendererThread"), requestEvent (false),
      privateFunction (std::make_unique<LayeredTransferFunction> (tableSize, -1.0, 1.0)), tripleBuffer (buffer)
{
}

LUTRendererThread::~LUTRendererThread()
{
    stopRendering (stopTimeoutMs);
}

bool LUTRendererThread::stopRendering (int timeoutMs)
{
    // The flag is set before the wake-up, so run sees it at the check right after wait and exits.
    signalThreadShouldExit();
    requestEvent.signal();
    return stopThread (timeoutMs);
}

void LUTRendererThread::run()
{
    while (!threadShouldExit())
    {
        requestEvent.wait (requestTimeoutMs);

        if (threadShouldExit())
            break;

        processPendingRequests();
    }
}

bool LUTRendererThread::pushRequest (const RenderRequest& request)
{
    {
        // The write scope commits when it closes at the brace, before the signal, so a woken
        // thread finds the request.
        const auto scope = requestFifo.write (1);

        // One item lands in exactly one of the two blocks; both empty means the queue is full.
        if (scope.blockSize1 > 0)
            requests[(size_t)scope.startIndex1] = request;
        else if (scope.blockSize2 > 0)
            requests[(size_t)scope.startIndex2] = request;
        else
            return false;
    }

    requestEvent.signal();
    return true;
}

void LUTRendererThread::processPendingRequests()
{
    bool popped = false;

    for (;;)
    {
        // Each read scope frees its slot as the iteration ends, giving the producer room again.
        const auto scope = requestFifo.read (1);

        if (scope.blockSize1 > 0)
            newestRequest = requests[(size_t)scope.startIndex1];
        else if (scope.blockSize2 > 0)
            newestRequest = requests[(size_t)scope.startIndex2];
        else
            break;

        popped = true;
    }

    // Every request is a full snapshot, so skipping older ones loses no edits.
    if (popped)
        renderAndPublish (newestRequest);
}

void LUTRendererThread::renderAndPublish (const RenderRequest& request, const AfterRenderFunction& afterRender)
{
    const std::scoped_lock lock (renderLock);

    // An equal version still renders. A queued version 7 arriving after a synchronous render of 8
    // is dropped.
    if (request.version < lastPublishedVersion)
        return;
    lastPublishedVersion = request.version;

    double scalar = 1.0;
    tripleBuffer.writeBackSlot ([&] (LUTTripleBuffer::LUTSlot& slot)
                                { scalar = renderRequest (*privateFunction, request, slot); });

    // Still under renderLock, so the other thread cannot overwrite the function while it is read.
    if (afterRender)
        afterRender (*privateFunction, scalar);
}

double LUTRendererThread::renderRequest (LayeredTransferFunction& work, const RenderRequest& request,
                                         LUTTripleBuffer::LUTSlot& target)
{
    loadRequest (work, request);

    double scalar = 1.0;
    // Without normalization the scalar stays 1; during a stroke the request's frozen scalar is
    // used, otherwise the peak is measured.
    if (request.normalizationEnabled)
        scalar = request.paintStrokeActive ? request.normalizationScalar : measureNormalizationScalar (work);

    for (int k = 0; k < tableSize; ++k)
        target.table[(size_t)k] = work.evaluateForRendering (tableX (k), scalar);

    // The version and extrapolation mode travel with the table, since lookups read the mode from
    // the slot.
    target.version = request.version;
    target.extrapolationMode = request.extrapolationMode;
    return scalar;
}
} // namespace dsp_core
