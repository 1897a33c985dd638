/*
 * Follows an edit from LayeredTransferFunction towards the audio. LUTRenderTimer compares the
 * function's version with the last one it saw and queues a RenderRequest copy on
 * LUTRendererThread, which renders into the back slot of LUTTripleBuffer; processBlock then
 * crossfades to that slot, while VisualizerUpdateTimer draws the display curve separately. The
 * fixture ticks the timer by hand against a thread that is never started and drains the queue
 * itself, while the LUTRenderer tests call start and pump messages until a table is ready. The
 * normalisation scalar's rules (frozen during a paint stroke, 1 when normalisation is off) are
 * checked on both the table and the curve.
 */
#include "engine/LUTRenderer.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using dsp_core::LayeredTransferFunction;
using dsp_core::LUTRenderer;
using dsp_core::LUTRendererThread;
using dsp_core::LUTRenderTimer;
using dsp_core::LUTTripleBuffer;
using dsp_core::VisualizerUpdateTimer;
using RenderMode = LayeredTransferFunction::RenderMode;

constexpr int tableSize = LUTTripleBuffer::tableSize;
constexpr int curveSize = LUTRenderer::visualizerCurveSize;

// Maps index k in 0..tableSize-1 evenly onto [-1, 1]: k = 0 gives -1 and the last index gives 1;
// curveX does the same for the display curve.
double tableX (int k)
{
    return (double)k / (double)(tableSize - 1) * 2.0 - 1.0;
}
double curveX (int i)
{
    return (double)i / (double)(curveSize - 1) * 2.0 - 1.0;
}

// The slot the renderer last wrote, which processBlock has not yet taken.
const LUTTripleBuffer::LUTSlot& backSlot (LUTRenderer& renderer)
{
    auto& buffer = renderer.getTripleBuffer();
    return buffer.getSlot (buffer.getBackIndex());
}

double maxTableError (const LUTTripleBuffer::LUTSlot& slot, const std::function<double (double)>& expected)
{
    double worst = 0.0;
    for (int k = 0; k < tableSize; ++k)
        worst = std::max (worst, std::abs (slot.table[(size_t)k] - expected (tableX (k))));
    return worst;
}

//==============================================================================
// The render timer driven by hand against a thread that is never started: the test pops the queue.
class RenderTimerTest : public ::testing::Test
{
protected:
    // Stopped so that only the explicit timerCallback calls below tick it.
    void SetUp() override { timer.stopTimer(); }

    LayeredTransferFunction& function() { return renderer->getTransferFunction(); }

    // Members are built in the order they are declared, so the renderer must come before the
    // thread and the timer, which take references into it.
    std::unique_ptr<LUTRenderer> renderer = std::make_unique<LUTRenderer>();
    LUTRendererThread thread{renderer->getTripleBuffer()};
    LUTRenderTimer timer{*renderer, &thread};
};

TEST_F (RenderTimerTest, QueuesOneRequestPerNewVersion)
{
    EXPECT_EQ (thread.getNumQueuedRequests(), 0);

    function().setCoefficient (1, 0.5);
    // The coefficient edit raised the version, so one tick queues one request and records that
    // version.
    timer.timerCallback();
    EXPECT_EQ (thread.getNumQueuedRequests(), 1);
    EXPECT_EQ (timer.getLastRequestedVersion(), function().getVersion());

    timer.timerCallback(); // unchanged: nothing more
    EXPECT_EQ (thread.getNumQueuedRequests(), 1);

    // A burst of edits between two ticks costs one request.
    for (int k = 0; k < 100; ++k)
        function().setBaseLayerValue (k, 0.0);
    timer.timerCallback();
    EXPECT_EQ (thread.getNumQueuedRequests(), 2);

    // Renders the newest queued request into the back slot, carrying its version.
    thread.processPendingRequests();
    EXPECT_EQ (backSlot (*renderer).version, function().getVersion());
}

TEST_F (RenderTimerTest, ARequestTheFullQueueDroppedIsRetriedAtTheNextTick)
{
    // Three requests fill the thread's queue.
    for (int v = 1; v <= 3; ++v)
    {
        function().setCoefficient (1, 1.0 + v);
        timer.timerCallback();
    }
    ASSERT_EQ (thread.getNumQueuedRequests(), 3);
    const auto requestedBefore = timer.getLastRequestedVersion();

    function().setCoefficient (1, 0.75); // the last edit, while the queue is full
    timer.timerCallback();
    EXPECT_EQ (thread.getNumQueuedRequests(), 3);
    // The timer records the version as seen but not as requested, which is what makes the next
    // tick try it again.
    EXPECT_EQ (timer.getLastSeenVersion(), function().getVersion());
    EXPECT_EQ (timer.getLastRequestedVersion(), requestedBefore) << "a dropped request is not requested";

    thread.processPendingRequests();
    timer.timerCallback(); // no further edit: still queued again
    // After the queue was drained, the retry adds exactly one request.
    EXPECT_EQ (thread.getNumQueuedRequests(), 1);
    thread.processPendingRequests();

    EXPECT_EQ (backSlot (*renderer).version, function().getVersion());
    EXPECT_NEAR (backSlot (*renderer).table.back(), 1.0, 1e-9) << "0.75 x normalised to peak 1";
}

TEST_F (RenderTimerTest, ImmediateRequestIsQueuedWhateverTheVersion)
{
    // Two calls at the same version still give two requests: the version check is skipped.
    timer.requestImmediateRender();
    timer.requestImmediateRender();
    EXPECT_EQ (thread.getNumQueuedRequests(), 2);
    EXPECT_EQ (timer.getLastSeenVersion(), function().getVersion());
    EXPECT_EQ (timer.getLastRequestedVersion(), function().getVersion());
}

TEST_F (RenderTimerTest, RequestCopiesTheFunctionWithItsHarmonicAlgorithm)
{
    function().setCoefficient (3, 0.5);
    function().setExtrapolationMode (LayeredTransferFunction::ExtrapolationMode::Linear);
    function().setSplineAnchors ({{-1.0, -1.0, false, 1.0}, {1.0, 1.0, true, 1.0}});
    function().getHarmonicLayer().setAlgorithm (dsp_core::HarmonicLayer::Algorithm::Polynomial);
    // Computed after all the edits, so the request's copy matches the current peak.
    function().updateNormalizationScalar();

    auto request = std::make_unique<LUTRendererThread::RenderRequest>();
    timer.createRenderRequest (*request);

    EXPECT_EQ (request->baseLayer[100], function().getBaseLayer()[100]);
    EXPECT_EQ (request->coefficients[3], 0.5);
    EXPECT_EQ (request->anchors, function().getSplineLayer().getAnchors());
    // The mode travels as its integer value; Linear is 1 here.
    EXPECT_EQ (request->extrapolationMode, 1);
    EXPECT_EQ (request->renderMode, (int32_t)RenderMode::Harmonics);
    EXPECT_EQ (request->harmonicAlgorithm, (int32_t)dsp_core::HarmonicLayer::Algorithm::Polynomial);
    EXPECT_EQ (request->normalizationScalar, function().getNormalizationScalar());
    EXPECT_EQ (request->version, function().getVersion());

    // Outside Harmonics mode the request carries 1 in place of the stored scalar.
    function().setRenderMode (RenderMode::BaseLayer);
    timer.createRenderRequest (*request);
    EXPECT_EQ (request->normalizationScalar, 1.0) << "the stored scalar only travels in Harmonics mode";
}

TEST_F (RenderTimerTest, APaintStrokeKeepsTheScalarItStartedWith)
{
    function().updateNormalizationScalar(); // y = x: scalar 1
    function().setPaintStrokeActive (true);
    function().setCoefficient (1, 2.0); // peak 2 now, but the stroke keeps scalar 1

    // The table is rendered with the frozen scalar 1, so it holds 2x.
    timer.timerCallback();
    thread.processPendingRequests();
    EXPECT_LT (maxTableError (backSlot (*renderer), [] (double x) { return 2.0 * x; }), 1e-9);

    std::array<double, curveSize> curve{};
    // The display curve also uses the frozen scalar and ends at 2.
    VisualizerUpdateTimer::computeCurve (function(), curve.data());
    EXPECT_NEAR (curve.back(), 2.0, 1e-9);

    function().setPaintStrokeActive (false);
    // Still 2x in effect, but measured again, so its peak of 2 normalises it back to x.
    function().setCoefficient (1, 2.0 + 1e-12); // a new version after the stroke
    timer.timerCallback();
    thread.processPendingRequests();
    EXPECT_LT (maxTableError (backSlot (*renderer), [] (double x) { return x; }), 1e-9);

    VisualizerUpdateTimer::computeCurve (function(), curve.data());
    EXPECT_NEAR (curve.back(), 1.0, 1e-9);
}

TEST_F (RenderTimerTest, NormalisationOffRendersAndDisplaysWithScalarOne)
{
    // With normalisation off the scalar is 1, so 3x reads 3 at x = 1 and -3 at x = -1.
    function().setNormalizationEnabled (false);
    function().setCoefficient (1, 3.0);

    timer.timerCallback();
    thread.processPendingRequests();
    EXPECT_NEAR (backSlot (*renderer).table.back(), 3.0, 1e-9);

    std::array<double, curveSize> curve{};
    VisualizerUpdateTimer::computeCurve (function(), curve.data());
    EXPECT_NEAR (curve.front(), -3.0, 1e-9);
}

//==============================================================================
TEST (LUTRenderer, ConstructionStartsNothingAndShowsTheIdentity)
{
    // Before start there is no thread and no timer, and the curve holds the identity, so each
    // point equals its own x exactly.
    auto renderer = std::make_unique<LUTRenderer>();
    EXPECT_EQ (renderer->getRendererThread(), nullptr);
    EXPECT_EQ (renderer->getRenderTimer(), nullptr);
    EXPECT_EQ (renderer->getVisualizerTimer(), nullptr);
    EXPECT_EQ (renderer->getTransferFunction().getTableSize(), tableSize);

    const auto& curve = renderer->getVisualizerCurve();
    for (int i = 0; i < curveSize; ++i)
        EXPECT_EQ (curve[(size_t)i], curveX (i));
}

TEST (LUTRenderer, StartRendersTheFirstTableAndTheDisplay)
{
    auto renderer = std::make_unique<LUTRenderer>();
    auto& function = renderer->getTransferFunction();
    // Harmonic 1 is zeroed so only harmonic 2 remains; its peak magnitude is 1, so normalising
    // leaves it unchanged and x = -1 reads 2 - 1 = 1.
    function.setCoefficient (1, 0.0);
    function.setCoefficient (2, 1.0); // y = cos (2 acos x) = 2x^2 - 1

    int calls = 0;
    renderer->setVisualizerCallback ([&] { ++calls; });
    renderer->start();

    EXPECT_EQ (calls, 1) << "start draws the curve and calls back at once";
    EXPECT_NEAR (renderer->getVisualizerCurve().front(), 1.0, 1e-9);
    EXPECT_NEAR (renderer->getVisualizerCurve()[curveSize / 2], 2.0 * std::pow (curveX (curveSize / 2), 2) - 1.0, 1e-6);
    EXPECT_EQ (renderer->getVisualizerTimer()->getLastVersion(), function.getVersion());

    auto& buffer = renderer->getTripleBuffer();
    // The thread renders asynchronously; this waits up to 5000 ms for it to publish.
    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return buffer.isLutReady(); }, 5000));
    EXPECT_EQ (backSlot (*renderer).version, function.getVersion());
    EXPECT_LT (maxTableError (backSlot (*renderer), [] (double x) { return 2.0 * x * x - 1.0; }), 1e-3);
}

TEST (LUTRenderer, AnEditReachesTheAudioThroughOneCrossfade)
{
    auto renderer = std::make_unique<LUTRenderer>();
    auto& buffer = renderer->getTripleBuffer();
    buffer.prepare (1000.0); // 50-frame fades
    renderer->start();
    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return buffer.isLutReady(); }, 5000));

    juce::AudioBuffer<double> audio (1, 100);
    // Plays 100 frames of a constant 0.5 through the current table.
    const auto play = [&]
    {
        audio.clear();
        for (int f = 0; f < 100; ++f)
            audio.setSample (0, f, 0.5);
        buffer.processBlock (audio);
    };
    // Playing takes the first table, so the wait below can only be ended by the edit's table.
    play(); // the first table (identity) fades in

    auto& function = renderer->getTransferFunction();
    // With normalisation off, 0.5x maps the input 0.5 to 0.25.
    function.setNormalizationEnabled (false);
    function.setCoefficient (1, 0.5);
    ASSERT_TRUE (test_support::pumpMessagesUntil (
        [&] { return buffer.isLutReady() && backSlot (*renderer).version == function.getVersion(); }, 5000));

    play();
    // The 50-frame fade begins on the identity (0.5) and is over by frame 99, which reads the new
    // table's 0.25.
    EXPECT_NEAR (audio.getSample (0, 0), 0.5, 1e-12) << "the fade starts at the old table";
    EXPECT_NEAR (audio.getSample (0, 99), 0.25, 1e-12) << "and ends at the new one";
    // The ready table was taken by this block.
    EXPECT_FALSE (buffer.isLutReady());
}

TEST (LUTRenderer, RenderImmediatelyFillsTheBackSlotAndTheDisplayWithTheLiveState)
{
    // Runs once without start and once after start, since renderImmediately must work in both.
    for (bool started : {false, true})
    {
        auto renderer = std::make_unique<LUTRenderer>();
        if (started)
        {
            renderer->start();
            ASSERT_TRUE (
                test_support::pumpMessagesUntil ([&] { return renderer->getTripleBuffer().isLutReady(); }, 5000));
        }

        auto& function = renderer->getTransferFunction();
        function.getHarmonicLayer().setAlgorithm (dsp_core::HarmonicLayer::Algorithm::Polynomial);
        function.setCoefficient (1, 0.0);
        function.setCoefficient (3, 2.0);     // 2 T3 (x): peak 2, normalised to T3 (x)
        function.setPaintStrokeActive (true); // ignored by the synchronous render

        int calls = 0;
        renderer->setVisualizerCallback ([&] { ++calls; });
        // No timer exists before start, so 0 stands in for its version.
        const auto requestedBefore = started ? renderer->getRenderTimer()->getLastRequestedVersion() : 0;

        renderer->renderImmediately();

        const auto t3 = [] (double x) { return 4.0 * x * x * x - 3.0 * x; };
        EXPECT_TRUE (renderer->getTripleBuffer().isLutReady());
        // The call is synchronous: the slot and the curve are already filled when it returns.
        EXPECT_EQ (backSlot (*renderer).version, function.getVersion());
        EXPECT_LT (maxTableError (backSlot (*renderer), t3), 1e-9) << started;
        EXPECT_NEAR (renderer->getVisualizerCurve()[100], t3 (curveX (100)), 1e-9);
        EXPECT_EQ (calls, 1);

        if (started)
        {
            EXPECT_EQ (renderer->getRenderTimer()->getLastRequestedVersion(), requestedBefore)
                << "the timer still queues the restored version";
        }
    }
}

TEST (LUTRenderer, VisualiserCallbackRunsOnEveryTickUntilRemoved)
{
    auto renderer = std::make_unique<LUTRenderer>();
    renderer->start();

    int calls = 0;
    renderer->setVisualizerCallback ([&] { ++calls; });
    // Nothing changes here, yet the callback keeps coming on each tick.
    EXPECT_TRUE (test_support::pumpMessagesUntil ([&] { return calls >= 5; }, 5000)) << "nothing changed, still called";

    // With normalisation off, 0.25x gives 0.25 at the last curve point once a tick redraws it.
    renderer->getTransferFunction().setCoefficient (1, 0.25);
    renderer->getTransferFunction().setNormalizationEnabled (false);
    EXPECT_TRUE (test_support::pumpMessagesUntil (
        [&] { return std::abs (renderer->getVisualizerCurve().back() - 0.25) < 1e-9; }, 5000));

    // An empty function removes the callback; 60 pumped messages then bring no further calls.
    renderer->setVisualizerCallback ({});
    const auto callsBefore = calls;
    test_support::pumpMessages (60);
    EXPECT_EQ (calls, callsBefore);
}
} // namespace
