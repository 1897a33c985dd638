/*
 * Polls the live transfer function's version on each message-thread tick and, when it differs from
 * the last version queued, snapshots the function into one reused request and pushes it to the
 * renderer thread's queue. lastSeenVersion records what was last read, while lastRequestedVersion
 * moves only after a successful push, so a push refused by a full queue or a missing thread is
 * retried on the next tick. fillRenderRequest is static so the synchronous render builds identical
 * snapshots.
 */
#include "engine/LUTRenderTimer.h"

#include "engine/LUTRenderer.h"

namespace dsp_core
{
LUTRenderTimer::LUTRenderTimer (LUTRenderer& ownerRenderer, LUTRendererThread* thread)
    : renderer (ownerRenderer), rendererThread (thread),
      scratchRequest (std::make_unique<LUTRendererThread::RenderRequest>())
{
}

LUTRenderTimer::~LUTRenderTimer()
{
    stopTimer();
}

void LUTRenderTimer::timerCallback()
{
    const auto version = renderer.getTransferFunction().getVersion();

    if (version != lastSeenVersion)
        lastSeenVersion = version;

    // A request the full queue refused does not count: the next tick tries again, so the last
    // edit is always rendered.
    if (version != lastRequestedVersion && pushCurrentState())
        lastRequestedVersion = lastSeenVersion;
}

void LUTRenderTimer::requestImmediateRender()
{
    const auto pushed = pushCurrentState();
    lastSeenVersion = renderer.getTransferFunction().getVersion();

    if (pushed)
        lastRequestedVersion = lastSeenVersion;
}

void LUTRenderTimer::createRenderRequest (LUTRendererThread::RenderRequest& out) const
{
    fillRenderRequest (renderer.getTransferFunction(), out);
}

bool LUTRenderTimer::pushCurrentState()
{
    // With no thread, false leaves lastRequestedVersion behind, so every tick tries again.
    if (rendererThread == nullptr)
        return false;

    // The request is reused because it holds a full table; pushRequest copies it into the queue.
    createRenderRequest (*scratchRequest);
    return rendererThread->pushRequest (*scratchRequest);
}

void LUTRenderTimer::fillRenderRequest (const LayeredTransferFunction& function, LUTRendererThread::RenderRequest& out)
{
    const auto& base = function.getBaseLayer();
    // Missing base-layer entries and coefficients are zero-filled; extra ones are cut to the
    // request's fixed sizes.
    for (size_t k = 0; k < out.baseLayer.size(); ++k)
        out.baseLayer[k] = k < base.size() ? base[k] : 0.0;

    const auto& coefficients = function.getCoefficients();
    for (size_t j = 0; j < out.coefficients.size(); ++j)
        out.coefficients[j] = j < coefficients.size() ? coefficients[j] : 0.0;

    out.anchors = function.getSplineLayer().getAnchors();
    out.normalizationEnabled = function.isNormalizationEnabled();
    out.paintStrokeActive = function.isPaintStrokeActive();

    const auto mode = function.getRenderMode();
    const auto isHarmonics =
        mode != LayeredTransferFunction::RenderMode::BaseLayer && mode != LayeredTransferFunction::RenderMode::Spline;
    // Only harmonic modes carry the function's scalar; renderRequest uses it only while a paint
    // stroke is active.
    out.normalizationScalar = isHarmonics ? function.getNormalizationScalar() : 1.0;
    out.extrapolationMode = (int32_t)function.getExtrapolationMode();
    out.renderMode = (int32_t)mode;
    out.harmonicAlgorithm = (int32_t)function.getHarmonicLayer().getAlgorithm();
    out.version = function.getVersion();
}
} // namespace dsp_core
