/*
 * Tests the render thread on its own. The static renderRequest turns one RenderRequest into a
 * slot's table, using a scratch LayeredTransferFunction, and returns the scalar it applied. The
 * thread holds a queue of three requests, and processPendingRequests renders only the newest and
 * publishes it to the triple buffer's back slot. A queued request older than the last published
 * version is dropped, so stale work cannot overwrite a synchronous renderAndPublish. Most tests
 * never start the thread and act as its consumer; one starts it, waits for a table and stops it.
 */
#include "engine/LUTRendererThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using dsp_core::LayeredTransferFunction;
using dsp_core::LUTRendererThread;
using dsp_core::LUTTripleBuffer;
using Request = LUTRendererThread::RenderRequest;

constexpr int tableSize = LUTTripleBuffer::tableSize;

double tableX (int k)
{
    return (double)k / (double)(tableSize - 1) * 2.0 - 1.0;
}

// A request for y = sum of coefficients[n] * harmonic n, base weight 0, in Harmonics mode.
std::unique_ptr<Request> harmonicRequest (std::initializer_list<std::pair<int, double>> amounts, int64_t version)
{
    // The base layer is tanh(2x), so a BaseLayer render is easy to tell from the harmonic sum.
    auto request = std::make_unique<Request>();
    for (int k = 0; k < tableSize; ++k)
        request->baseLayer[(size_t)k] = std::tanh (2.0 * tableX (k));
    for (const auto& [n, amount] : amounts)
        request->coefficients[(size_t)n] = amount;
    // Every other field keeps its default: scalar 1, normalisation off, no paint stroke, trig
    // algorithm.
    request->renderMode = (int32_t)LayeredTransferFunction::RenderMode::Harmonics;
    request->version = version;
    return request;
}

double maxAbsDifference (const LUTTripleBuffer::LUTSlot& slot, const std::function<double (double)>& expected)
{
    double worst = 0.0;
    for (int k = 0; k < tableSize; ++k)
        worst = std::max (worst, std::abs (slot.table[(size_t)k] - expected (tableX (k))));
    return worst;
}

class RenderRequestTest : public ::testing::Test
{
protected:
    // A scratch function sized like the table over [-1, 1], which renderRequest overwrites with
    // each request.
    LayeredTransferFunction work{tableSize, -1.0, 1.0};
    std::unique_ptr<LUTTripleBuffer::LUTSlot> slot = std::make_unique<LUTTripleBuffer::LUTSlot>();
};

//==============================================================================
TEST (RenderRequest, DefaultsToScalarOneAndNoAnchors)
{
    const auto request = std::make_unique<Request>();
    EXPECT_EQ (request->normalizationScalar, 1.0);
    EXPECT_TRUE (request->anchors.empty());
    EXPECT_FALSE (request->normalizationEnabled);
    EXPECT_FALSE (request->paintStrokeActive);
    EXPECT_EQ (request->renderMode, 0);
    EXPECT_EQ (request->extrapolationMode, 0);
    EXPECT_EQ (request->harmonicAlgorithm, 0);
    EXPECT_EQ (request->version, 0);
}

TEST_F (RenderRequestTest, NormalisesTheCompositeToPeakOneOutsideAStroke)
{
    // 2x has a peak of 2, so the scalar is 0.5 and the table becomes x.
    auto request = harmonicRequest ({{1, 2.0}}, 5);
    request->normalizationEnabled = true;
    request->extrapolationMode = 1;

    const auto scalar = LUTRendererThread::renderRequest (work, *request, *slot);

    EXPECT_NEAR (scalar, 0.5, 1e-12);
    EXPECT_LT (maxAbsDifference (*slot, [] (double x) { return x; }), 1e-9);
    EXPECT_EQ (slot->version, 5);
    // The extrapolation mode is copied into the slot along with the version.
    EXPECT_EQ (slot->extrapolationMode, 1);
}

TEST_F (RenderRequestTest, ScalarFollowsTheNormalisationSwitchAndTheStroke)
{
    struct Case
    {
        bool normalizationEnabled;
        bool paintStrokeActive;
        double expectedScalar;
    };
    const Case cases[] = {
        {false, false, 1.0}, // off: 1
        {false, true, 1.0},  // off wins over a stroke
        {true, true, 0.25},  // stroke: the request's frozen scalar
        {true, false, 0.5},  // otherwise measured: peak of 2x is 2
    };

    // Each case renders 2x, so the last point reads 2 times the scalar: 2, 2, 0.5 and 1.
    for (const auto& c : cases)
    {
        auto request = harmonicRequest ({{1, 2.0}}, 1);
        request->normalizationEnabled = c.normalizationEnabled;
        request->paintStrokeActive = c.paintStrokeActive;
        request->normalizationScalar = 0.25;

        EXPECT_NEAR (LUTRendererThread::renderRequest (work, *request, *slot), c.expectedScalar, 1e-12);
        EXPECT_NEAR (slot->table[(size_t)tableSize - 1], 2.0 * c.expectedScalar, 1e-9);
    }
}

TEST_F (RenderRequestTest, RendersWithTheRequestsHarmonicAlgorithm)
{
    // Harmonic 3 is -T3 (x) = 3x - 4x^3 with the trigonometric basis and T3 (x) = 4x^3 - 3x as a
    // Chebyshev polynomial.
    for (auto algorithm : {dsp_core::HarmonicLayer::Algorithm::Trig, dsp_core::HarmonicLayer::Algorithm::Polynomial})
    {
        auto request = harmonicRequest ({{3, 1.0}}, 2);
        // The thread reads the algorithm from the request, whatever the scratch function held
        // before.
        request->harmonicAlgorithm = (int32_t)algorithm;

        LUTRendererThread::renderRequest (work, *request, *slot);

        const double sign = algorithm == dsp_core::HarmonicLayer::Algorithm::Polynomial ? 1.0 : -1.0;
        EXPECT_LT (maxAbsDifference (*slot, [sign] (double x) { return sign * (4.0 * x * x * x - 3.0 * x); }), 1e-9)
            << (int)algorithm;
    }
}

TEST_F (RenderRequestTest, RendersTheBaseTableAndTheSplineByRenderMode)
{
    // Even with normalisation on, BaseLayer mode yields the stored tanh(2x) unscaled and ignores
    // the harmonics.
    auto request = harmonicRequest ({{1, 1.0}}, 3);
    request->normalizationEnabled = true;
    request->renderMode = (int32_t)LayeredTransferFunction::RenderMode::BaseLayer;

    LUTRendererThread::renderRequest (work, *request, *slot);
    EXPECT_LT (maxAbsDifference (*slot, [] (double x) { return std::tanh (2.0 * x); }), 1e-9);

    request->renderMode = (int32_t)LayeredTransferFunction::RenderMode::Spline;
    // Two anchors at height 0.5 give a flat spline at 0.5 across the table.
    request->anchors = {{-1.0, 0.5, false, 0.0}, {1.0, 0.5, false, 0.0}};
    LUTRendererThread::renderRequest (work, *request, *slot);
    EXPECT_LT (maxAbsDifference (*slot, [] (double) { return 0.5; }), 1e-9);
}

//==============================================================================
TEST (LUTRendererThread, QueueHoldsThreeRequestsAndOnlyTheNewestIsRendered)
{
    auto buffer = std::make_unique<LUTTripleBuffer>();
    LUTRendererThread thread (*buffer); // not started: the test is the consumer

    // Three requests fit; the fourth is refused and the queue keeps its three.
    for (int v = 1; v <= 3; ++v)
        EXPECT_TRUE (thread.pushRequest (*harmonicRequest ({{1, (double)v}}, v)));

    EXPECT_FALSE (thread.pushRequest (*harmonicRequest ({{1, 4.0}}, 4)));
    EXPECT_EQ (thread.getNumQueuedRequests(), 3);
    // Pushing only queues; nothing is rendered until the queue is processed.
    EXPECT_FALSE (buffer->isLutReady());

    // Only version 3 is rendered; with normalisation off, 3x reads 3 at x = 1.
    thread.processPendingRequests();

    EXPECT_EQ (thread.getNumQueuedRequests(), 0);
    ASSERT_TRUE (buffer->isLutReady());
    const auto& rendered = buffer->getSlot (buffer->getBackIndex());
    EXPECT_EQ (rendered.version, 3);
    EXPECT_NEAR (rendered.table.back(), 3.0, 1e-9);

    // Nothing queued: nothing rendered, the waiting table stays.
    thread.processPendingRequests();
    EXPECT_EQ (buffer->getSlot (buffer->getBackIndex()).version, 3);

    // The queue wraps and keeps accepting after being drained.
    for (int round = 0; round < 5; ++round)
    {
        EXPECT_TRUE (thread.pushRequest (*harmonicRequest ({{1, 1.0}}, 10 + round)));
        thread.processPendingRequests();
        EXPECT_EQ (buffer->getSlot (buffer->getBackIndex()).version, 10 + round);
    }
}

TEST (LUTRendererThread, AQueuedRenderOlderThanTheLastPublishedOneIsDropped)
{
    auto buffer = std::make_unique<LUTTripleBuffer>();
    LUTRendererThread thread (*buffer);

    // The start-up request is still queued when a restore renders the newer state synchronously.
    ASSERT_TRUE (thread.pushRequest (*harmonicRequest ({{1, 1.0}}, 0)));
    // Renders version 5 at once and publishes it, so the queued version 0 is older and gets
    // dropped.
    thread.renderAndPublish (*harmonicRequest ({{1, 0.25}}, 5));

    thread.processPendingRequests();
    ASSERT_TRUE (buffer->isLutReady());
    EXPECT_EQ (buffer->getSlot (buffer->getBackIndex()).version, 5);
    EXPECT_NEAR (buffer->getSlot (buffer->getBackIndex()).table.back(), 0.25, 1e-9);

    // Equal or newer versions are still rendered.
    ASSERT_TRUE (thread.pushRequest (*harmonicRequest ({{1, 0.5}}, 5)));
    thread.processPendingRequests();
    ASSERT_TRUE (buffer->isLutReady());
    EXPECT_NEAR (buffer->getSlot (buffer->getBackIndex()).table.back(), 0.5, 1e-9);
}

TEST (LUTRendererThread, RunningThreadRendersAQueuedRequestAndStopsWhenAsked)
{
    auto buffer = std::make_unique<LUTTripleBuffer>();
    LUTRendererThread thread (*buffer);
    EXPECT_EQ (thread.getThreadName(), "LUTRendererThread");
    // From here on the thread is the consumer.
    ASSERT_TRUE (thread.startThread());

    ASSERT_TRUE (thread.pushRequest (*harmonicRequest ({{1, 0.5}}, 9)));

    // Polls for about 2000 ms at most, in steps of 1 ms.
    for (int i = 0; i < 2000 && !buffer->isLutReady(); ++i)
        juce::Thread::sleep (1);

    ASSERT_TRUE (buffer->isLutReady());
    EXPECT_EQ (buffer->getSlot (buffer->getBackIndex()).version, 9);

    // The thread is now waiting on its 1000 ms request timeout; stopping wakes it, so it is gone
    // well before that wait would have ended.
    EXPECT_TRUE (thread.stopRendering (900));
    // The thread has ended within the 900 ms given, less than its 1000 ms wait.
    EXPECT_FALSE (thread.isThreadRunning());
}
} // namespace
