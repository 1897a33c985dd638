/*
 * Checks OversamplingWrapper around a ProbeStage, which records the rate, block sizes, frame
 * counts and resets it sees. Expected latencies come from a reference juce::dsp::Oversampling, so
 * the wrapper must report the same filter latency for each factor index. The order tested is
 * construct with an index, prepare, then process. setFactorIndex changes the reported index,
 * latency and name at once. The inner stage is only prepared for a new factor when the next
 * process call runs.
 */
#include "engine/pipeline/OversamplingWrapper.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace dsp_core::audio_pipeline;
using pipeline_test::ProbeStage;

// Two channels with 2^index oversampling, half-band polyphase IIR filters, maximum quality and
// non-integer latency; index 0 is 1x.
juce::dsp::Oversampling<double> referenceOversampler (int index)
{
    return juce::dsp::Oversampling<double> (2, (size_t)index,
                                            juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
}

struct WrapperFixture
{
    // The raw probe pointer is taken before ownership moves into the wrapper, and it stays valid
    // only while the wrapper lives.
    explicit WrapperFixture (int index, int innerLatency = 0)
    {
        auto inner = std::make_unique<ProbeStage> ("Probe", innerLatency);
        probe = inner.get();
        wrapper = std::make_unique<OversamplingWrapper> (std::move (inner), index);
    }

    ProbeStage* probe = nullptr;
    std::unique_ptr<OversamplingWrapper> wrapper;
};

TEST (OversamplingWrapper, LatencyIsTheOversamplersPlusTheInnerLatencyAtTheInputRate)
{
    for (int index = 0; index < OversamplingWrapper::numFactors; ++index)
    {
        WrapperFixture fixture (index, 32);
        // Inner latency is counted at the oversampled rate, so it is divided by the factor with
        // integer division: index 2 gives 32 / 4 = 8 input samples on top of the filters' own
        // latency.
        const auto expected = (int)referenceOversampler (index).getLatencyInSamples() + 32 / (1 << index);
        EXPECT_EQ (fixture.wrapper->getLatencySamples(), expected) << index;
    }

    // At 1x with no inner latency nothing is added, so the 1x path carries no filter delay.
    WrapperFixture plain (0);
    EXPECT_EQ (plain.wrapper->getLatencySamples(), 0);
}

TEST (OversamplingWrapper, FactorChangeShowsInLatencyAtOnceAndReachesTheInnerChainAtTheNextBlock)
{
    WrapperFixture fixture (0);
    fixture.wrapper->prepare (48000.0, 256);
    EXPECT_EQ (fixture.probe->preparedRate, 48000.0);
    EXPECT_EQ (fixture.probe->preparedBlockSize, 256);

    // The request shows in getFactorIndex and latency at once, but the active factor and the
    // probe's rate stay at 1x until audio runs.
    fixture.wrapper->setFactorIndex (3);
    EXPECT_EQ (fixture.wrapper->getFactorIndex(), 3);
    EXPECT_EQ (fixture.wrapper->getLatencySamples(), (int)referenceOversampler (3).getLatencyInSamples());
    EXPECT_EQ (fixture.wrapper->getActiveFactorIndex(), 0) << "taken up by the audio thread";
    EXPECT_EQ (fixture.probe->preparedRate, 48000.0);

    auto block = pipeline_test::filledBuffer (2, 100, 0.1);
    // 100 host frames at 8x: the probe is re-prepared at 48000 * 8 = 384000 Hz with 256 * 8 = 2048
    // frames and processes 100 * 8 = 800 frames.
    fixture.wrapper->process (block);
    EXPECT_EQ (fixture.wrapper->getActiveFactorIndex(), 3);
    EXPECT_EQ (fixture.probe->preparedRate, 384000.0);
    EXPECT_EQ (fixture.probe->preparedBlockSize, 2048);
    EXPECT_EQ (fixture.probe->framesProcessed, 800);

    // Out-of-range requests clamp to the ends, 0 and 4.
    fixture.wrapper->setFactorIndex (9); // clamped
    EXPECT_EQ (fixture.wrapper->getFactorIndex(), 4);
    fixture.wrapper->setFactorIndex (-3);
    EXPECT_EQ (fixture.wrapper->getFactorIndex(), 0);
}

TEST (OversamplingWrapper, PrepareSizesTheInnerChainForTheLargestFactorFirst)
{
    WrapperFixture fixture (1);
    fixture.wrapper->prepare (44100.0, 128);

    // The probe sees every factor's block size from 16x down (128 * 16 = 2048) to 1x, then 2x
    // again. It therefore last holds the requested factor's rate, 44100 * 2.
    const std::vector<int> expected{2048, 1024, 512, 256, 128, 256}; // 16x down to 1x, then 2x
    EXPECT_EQ (fixture.probe->preparedBlockSizes, expected);
    EXPECT_EQ (fixture.probe->preparedRate, 88200.0) << "ends at the requested factor";
}

TEST (OversamplingWrapper, BlocksLongerThanThePreparedMaximumAreProcessedInSlices)
{
    WrapperFixture fixture (2);
    fixture.wrapper->prepare (48000.0, 64);

    auto block = pipeline_test::filledBuffer (2, 1000, 0.0);
    for (int f = 0; f < 1000; ++f)
        block.setSample (0, f, 0.5 * std::sin (0.01 * f));
    // With a prepared maximum of 64, the 1000 frames go through in slices, so no inner block
    // exceeds 64 * 4 = 256 frames. All 1000 * 4 = 4000 frames are still processed.
    fixture.wrapper->process (block);

    EXPECT_EQ (fixture.probe->framesProcessed, 4000);
    EXPECT_LE (fixture.probe->largestBlock, 256);
    for (int f = 0; f < 1000; ++f)
        ASSERT_TRUE (std::isfinite (block.getSample (0, f)));
}

TEST (OversamplingWrapper, AnIdentityInnerStageGivesTheInputBackDelayedByTheLatency)
{
    for (int index = 0; index < OversamplingWrapper::numFactors; ++index)
    {
        WrapperFixture fixture (index);
        fixture.wrapper->prepare (48000.0, 512);
        const auto latency = fixture.wrapper->getLatencySamples();

        // A slow sine survives the filters; compare after the start-up transient.
        juce::AudioBuffer<double> block (2, 4096);
        for (int f = 0; f < 4096; ++f)
            for (int c = 0; c < 2; ++c)
                block.setSample (c, f, 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 200.0 * f / 48000.0));
        const auto input = block;

        for (int start = 0; start < 4096; start += 512)
        {
            // This buffer refers to block's memory rather than copying it, so each processed slice
            // writes straight back into block.
            juce::AudioBuffer<double> slice (block.getArrayOfWritePointers(), 2, start, 512);
            fixture.wrapper->process (slice);
        }

        // From frame 2048 on, channel 1 must equal the input shifted by the reported latency to
        // within 0.02, which ties the latency figure to the real delay.
        for (int f = 2048; f < 4096; f += 37)
            EXPECT_NEAR (block.getSample (1, f), input.getSample (1, f - latency), 0.02) << index << " " << f;
    }
}

TEST (OversamplingWrapper, NamesItsFactorAndResetsItsInnerStage)
{
    WrapperFixture fixture (2);
    // The name is the factor followed by the inner stage's name in parentheses.
    EXPECT_EQ (fixture.wrapper->getName(), "4x(Probe)");
    fixture.wrapper->reset();
    EXPECT_EQ (fixture.probe->resetCount, 1);
}
} // namespace
