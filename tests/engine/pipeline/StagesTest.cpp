/*
 * Checks four pipeline stages against exact expectations. It covers the soft clipper's curve and
 * that process applies it, and the gain and dry/wet ramps that start at each prepare. It also
 * compares the DC blocker with JUCE's first-order high-pass at 5 Hz. The dry/wet tests wrap a
 * ProbeStage, so the inner stage's calls and output are known exactly.
 */
#include "StageTestSupport.h"
#include "engine/pipeline/DCBlockingFilter.h"
#include "engine/pipeline/DryWetMixStage.h"
#include "engine/pipeline/GainStage.h"
#include "engine/pipeline/SoftClippingStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace dsp_core::audio_pipeline;
using pipeline_test::filledBuffer;
using pipeline_test::ProbeStage;

constexpr double pi = juce::MathConstants<double>::pi;

//==============================================================================
TEST (SoftClippingStage, IsTheIdentityBelowTheKneeAndOneBeyondIt)
{
    SoftClippingStage clipper;
    // The knee runs from 0.95 to 0.95 + pi/40 (about 1.0285) along 0.95 + 0.05*sin(20*(x - 0.95)).
    // At its end the sine's argument is pi/2, so the output is exactly 1.0. For x = 1.0 the
    // argument is 20*0.05 = 1 radian.
    const double kneeEnd = 0.95 + pi / 40.0;

    const std::pair<double, double> cases[] = {
        {0.0, 0.0},
        {0.5, 0.5},
        {0.95, 0.95},
        {-0.95, -0.95},
        {kneeEnd, 1.0},
        {-kneeEnd, -1.0},
        {1.5, 1.0},
        {-2.0, -1.0},
        {1.0e9, 1.0},
        {1.0, 0.95 + 0.05 * std::sin (20.0 * 0.05)},
        {-0.99, -(0.95 + 0.05 * std::sin (20.0 * 0.04))},
    };

    for (const auto& [x, y] : cases)
        EXPECT_NEAR (clipper.clipSample (x), y, 1e-12) << x;

    EXPECT_EQ (clipper.clipSample (std::numeric_limits<double>::infinity()), 1.0);
}

TEST (SoftClippingStage, KneeJoinsWithSlopeOneAndLevelsOutAtItsEnd)
{
    SoftClippingStage clipper;
    const double h = 1e-7;
    const double kneeEnd = 0.95 + pi / 40.0;

    // The knee's slope is 0.05*20*cos(20*(x - 0.95)). It is 1 at the start, matching the linear
    // part on both sides of 0.95, and 0 at the end, where cos(pi/2) = 0.
    EXPECT_NEAR ((clipper.clipSample (0.95 + h) - clipper.clipSample (0.95)) / h, 1.0, 1e-5);
    EXPECT_NEAR ((clipper.clipSample (0.95) - clipper.clipSample (0.95 - h)) / h, 1.0, 1e-5);
    EXPECT_NEAR ((clipper.clipSample (kneeEnd) - clipper.clipSample (kneeEnd - h)) / h, 0.0, 1e-5);
    EXPECT_NEAR (clipper.clipSample (kneeEnd - h), 1.0, 1e-12);

    // Steps of 0.001 from 0.9 to 1.1 cross both ends of the knee, so a join that dipped or jumped
    // would fail here.
    for (double x = 0.9; x < 1.1; x += 0.001) // monotonic through the knee
        EXPECT_LE (clipper.clipSample (x), clipper.clipSample (x + 0.001)) << x;
}

TEST (SoftClippingStage, ProcessesEveryChannelOnlyWhileEnabled)
{
    SoftClippingStage clipper;
    auto block = filledBuffer (2, 8, 1.5);
    clipper.process (block);
    EXPECT_EQ (block.getSample (1, 7), 1.0);

    clipper.setEnabled (false);
    block = filledBuffer (2, 8, 1.5);
    clipper.process (block);
    EXPECT_EQ (block.getSample (0, 0), 1.5);
    EXPECT_EQ (clipper.getName(), "SoftClipping");
}

TEST (SoftClippingStage, ProcessGivesClipSampleOfEverySample)
{
    // Blocks wholly below the knee, with a few samples in and beyond it, and with NaN.
    const double scales[] = {0.5, 0.97, 1.2, 3.0};

    for (const auto scale : scales)
    {
        SoftClippingStage clipper;
        juce::AudioBuffer<double> block (2, 700);
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < 700; ++f)
                block.setSample (c, f, scale * std::sin (0.05 * f + c));
        if (scale > 2.0)
            block.setSample (1, 333, std::numeric_limits<double>::quiet_NaN());
        const auto input = block;

        clipper.process (block);

        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < 700; ++f)
            {
                const auto expected = clipper.clipSample (input.getSample (c, f));
                // NaN never compares equal, so a NaN expectation is checked with isnan instead.
                if (std::isnan (expected))
                    EXPECT_TRUE (std::isnan (block.getSample (c, f)));
                else
                    ASSERT_EQ (block.getSample (c, f), expected) << scale << ", frame " << f;
            }
    }
}

//==============================================================================
TEST (GainStage, PassesAudioUnchangedUntilPrepared)
{
    GainStage gain;
    gain.setGainLinear (4.0);
    auto block = filledBuffer (2, 32, 0.25);
    gain.process (block);
    EXPECT_EQ (block.getSample (1, 31), 0.25);
    EXPECT_EQ (gain.getName(), "Gain");
}

TEST (GainStage, FirstBlockAfterPrepareRampsFromZeroOverTenMilliseconds)
{
    GainStage gain;
    gain.prepare (48000.0, 1024);
    gain.setGainLinear (2.0);

    auto block = filledBuffer (2, 600, 1.0);
    gain.process (block);

    const int ramp = 480; // floor (48000 * 0.01)
    for (int f = 0; f < ramp; ++f)
    {
        // The ramp starts at zero and steps once per frame, so frame 0 already reads 2*1/480 and
        // frame 479 reaches 2.0. The second channel must read the same value at each frame.
        EXPECT_NEAR (block.getSample (0, f), 2.0 * (f + 1) / ramp, 1e-12) << f;
        EXPECT_EQ (block.getSample (1, f), block.getSample (0, f)) << "one value per frame";
    }
    for (int f = ramp; f < 600; ++f)
        EXPECT_EQ (block.getSample (0, f), 2.0);
}

TEST (GainStage, RampsBetweenTargetsAndJumpsOnReset)
{
    GainStage gain;
    gain.prepare (1000.0, 64); // 10-frame ramps
    gain.setGainLinear (1.0);
    auto block = filledBuffer (1, 20, 1.0);
    gain.process (block);

    gain.setGainLinear (0.0);
    block = filledBuffer (1, 20, 1.0);
    gain.process (block);
    // Going from 1 to 0 over ten frames, each frame drops 0.1: frame 0 reads 0.9, frame 4 reads
    // 0.5, and from frame 9 on the output is 0.
    EXPECT_NEAR (block.getSample (0, 0), 0.9, 1e-12);
    EXPECT_NEAR (block.getSample (0, 4), 0.5, 1e-12);
    EXPECT_EQ (block.getSample (0, 10), 0.0);

    gain.setGainLinear (3.0);
    // reset after setGainLinear jumps straight to the new target, so the very first frame is 3.0
    // with no ramp.
    gain.reset();
    block = filledBuffer (1, 4, 1.0);
    gain.process (block);
    EXPECT_EQ (block.getSample (0, 0), 3.0);
}

//==============================================================================
// Dry input 0 and a wet stage that outputs 1: the output is the mix value itself.
struct MixFixture
{
    MixFixture()
    {
        auto inner = std::make_unique<ProbeStage> ("Probe");
        // The raw pointer stays valid while stage, which takes ownership of the ProbeStage, lives;
        // tests read the probe's counters through it.
        probe = inner.get();
        probe->transform = [] (double) { return 1.0; };
        stage = std::make_unique<DryWetMixStage> (std::move (inner));
    }

    juce::AudioBuffer<double> run (int frames, int channels = 2)
    {
        auto block = filledBuffer (channels, frames, 0.0);
        stage->process (block);
        return block;
    }

    ProbeStage* probe = nullptr;
    std::unique_ptr<DryWetMixStage> stage;
};

TEST (DryWetMixStage, AfterPrepareMovesLinearlyFromFullyWetToTheTarget)
{
    MixFixture fixture;
    fixture.stage->prepare (48000.0, 1024);
    EXPECT_EQ (fixture.probe->preparedRate, 48000.0);
    EXPECT_EQ (fixture.probe->preparedBlockSize, 1024);

    fixture.stage->setMix (0.25);
    const auto out = fixture.run (600);

    const int ramp = 480;
    for (int f = 0; f < ramp; ++f)
    {
        // After the first prepare the mix starts fully wet and reaches 0.25 in 480 frames. Frame f
        // reads 1 - 0.75*(f + 1)/480, so frame 0 is 0.9984375 and frame 479 is 0.25.
        EXPECT_NEAR (out.getSample (0, f), 1.0 - 0.75 * (f + 1) / ramp, 1e-12) << f;
        EXPECT_EQ (out.getSample (1, f), out.getSample (0, f));
    }
    EXPECT_EQ (out.getSample (0, ramp), 0.25);
    EXPECT_EQ (out.getSample (1, 599), 0.25);
    EXPECT_EQ (fixture.stage->getName(), "DryWetMix(Probe)");
}

TEST (DryWetMixStage, APrepareKeepsAFullyDryMixDry)
{
    MixFixture fixture;
    fixture.stage->prepare (48000.0, 512);
    fixture.stage->setMix (0.0);
    fixture.run (600);

    // The first prepare starts the mix fully wet, but a later prepare keeps the mix already
    // reached. A dry mix therefore stays at 0, with no ramp from wet.
    fixture.stage->prepare (96000.0, 1024); // a new rate or oversampling factor
    fixture.stage->setMix (0.0);
    const auto out = fixture.run (64);
    for (int f = 0; f < 64; ++f)
        EXPECT_EQ (out.getSample (0, f), 0.0) << "no burst of wet signal";
}

TEST (DryWetMixStage, ClampsTheMixAndTakesNaNAsFullyWet)
{
    const std::pair<double, double> cases[] = {
        {0.5, 0.5},
        {-0.5, 0.0},
        {2.0, 1.0},
        {std::numeric_limits<double>::quiet_NaN(), 1.0},
        {std::numeric_limits<double>::infinity(), 1.0},
    };

    for (const auto& [mix, expected] : cases)
    {
        MixFixture fixture;
        // At 100 Hz a ramp is one frame, floor(100*0.01), so frame 3 of the next run shows the
        // clamped target already reached.
        fixture.stage->prepare (100.0, 64); // one-frame ramp
        fixture.stage->setMix (0.3);
        fixture.run (4);
        fixture.stage->setMix (mix);
        // Values below 0 clamp to 0, values above 1 and +infinity clamp to 1, and NaN counts as
        // fully wet. getTargetMix reports the clamped value, not the one passed in.
        EXPECT_EQ (fixture.stage->getTargetMix(), expected) << mix;
        EXPECT_EQ (fixture.run (4).getSample (0, 3), expected) << mix;
    }
}

TEST (DryWetMixStage, MixesBlocksLongerThanThePreparedMaximumInSlices)
{
    auto inner = std::make_unique<ProbeStage>();
    inner->transform = [] (double x) { return -x; };
    DryWetMixStage stage (std::move (inner));
    stage.prepare (100.0, 64);
    stage.setMix (0.25);

    juce::AudioBuffer<double> block (2, 200);
    for (int f = 0; f < 200; ++f)
        for (int c = 0; c < 2; ++c)
            block.setSample (c, f, 0.01 * f + c);
    const auto input = block;
    // The 200-frame block is longer than the prepared 64, so it is mixed in pieces. The probe
    // negates, so each pass gives 0.75*x - 0.25*x = 0.5*x.
    stage.process (block);
    stage.process (block); // second pass: the ramp is over

    for (int f = 0; f < 200; f += 13)
        for (int c = 0; c < 2; ++c)
        {
            const auto once = 0.75 * input.getSample (c, f) - 0.25 * input.getSample (c, f);
            // Two passes halve twice: for frame 13, channel 1, the input 1.13 becomes 0.565 and
            // then 0.2825. Stepping by 13 samples frames in all four 64-frame slices.
            EXPECT_NEAR (block.getSample (c, f), 0.5 * once, 1e-12) << f;
        }
}

TEST (DryWetMixStage, ResetClearsTheInnerStageButKeepsTheMix)
{
    MixFixture fixture;
    fixture.stage->prepare (100.0, 64);
    fixture.stage->setMix (0.4);
    fixture.run (4);
    // reset reaches the inner stage once. The current mix, already 0.4 after the one-frame ramp,
    // is not sent back to fully wet.
    fixture.stage->reset();
    EXPECT_EQ (fixture.probe->resetCount, 1);
    EXPECT_EQ (fixture.stage->getCurrentMix(), 0.4);
}

//==============================================================================
TEST (DCBlockingFilter, CoefficientsAreAFirstOrderHighPassAtFiveHertzForEveryRate)
{
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0})
    {
        DCBlockingFilter filter;
        filter.prepare (rate, 512);

        // The coefficients must match JUCE's first-order high-pass bit for bit at every rate, up
        // to 768 kHz.
        const auto expected = juce::dsp::IIR::Coefficients<double>::makeFirstOrderHighPass (rate, 5.0);
        const auto actual = filter.getCoefficients();
        ASSERT_EQ (actual.size(), expected->coefficients.size());
        for (int i = 0; i < actual.size(); ++i)
            EXPECT_EQ (actual[i], expected->coefficients[i]) << rate;

        // With n = tan(pi*5/rate), the stored values are b0 = 1/(n + 1), b1 = -b0 and a1 = (n -
        // 1)/(n + 1). At 48 kHz, n is about 3.27e-4, so b0 is about 0.99967.
        const auto n = std::tan (pi * 5.0 / rate);
        EXPECT_NEAR (actual[0], 1.0 / (n + 1.0), 1e-15);
        EXPECT_NEAR (actual[1], -1.0 / (n + 1.0), 1e-15);
        EXPECT_NEAR (actual[2], (n - 1.0) / (n + 1.0), 1e-15);
    }
}

TEST (DCBlockingFilter, AnOffsetDecaysWhileEnabledAndPassesWhileDisabled)
{
    DCBlockingFilter filter;
    filter.prepare (48000.0, 4800);
    EXPECT_EQ (filter.getName(), "DCBlockingFilter");

    auto block = filledBuffer (2, 4800, 0.5);
    filter.process (block);
    EXPECT_NEAR (block.getSample (0, 0), 0.5 / (1.0 + std::tan (pi * 5.0 / 48000.0)), 1e-12);
    // After 4800 frames (0.1 s), the offset must be below its value at 0.09 s on an exponential
    // with the 5 Hz time constant of about 31.8 ms.
    EXPECT_LT (block.getSample (1, 4799), 0.5 * std::exp (-2.0 * pi * 5.0 * 0.09)) << "tau = 1 / (2 pi 5 Hz)";

    for (int i = 0; i < 10; ++i)
    {
        block = filledBuffer (2, 4800, 0.5);
        filter.process (block);
    }
    // Ten more 0.1 s blocks bring the offset under 1e-6 only if the filter keeps its state across
    // process calls. Restarting from zero each block would leave frame 4799 near its first-block
    // value.
    EXPECT_LT (std::abs (block.getSample (0, 4799)), 1e-6);

    filter.setEnabled (false);
    block = filledBuffer (2, 64, 0.5);
    filter.process (block);
    EXPECT_EQ (block.getSample (1, 63), 0.5);
}

// Every channel count, across blocks and through a disabled stretch: the same output, to the bit, as
// juce::dsp::IIR::Filter run sample by sample with makeFirstOrderHighPass at 5 Hz.
TEST (DCBlockingFilter, MatchesJucesFirstOrderFilterSampleForSample)
{
    for (int channels = 1; channels <= 3; ++channels)
    {
        DCBlockingFilter filter;
        filter.prepare (96000.0, 512);

        std::vector<juce::dsp::IIR::Filter<double>> reference ((size_t)channels);
        for (auto& r : reference)
            r.coefficients = juce::dsp::IIR::Coefficients<double>::makeFirstOrderHighPass (96000.0, 5.0);

        for (int blockIndex = 0; blockIndex < 6; ++blockIndex)
        {
            // Block 3 runs disabled and the reference filters are not fed during it. The filter
            // must pass that block through and keep its state, resuming in block 4 where block 2
            // ended.
            const auto enabled = blockIndex != 3;
            filter.setEnabled (enabled);

            juce::AudioBuffer<double> block (channels, 300 + 37 * blockIndex);
            for (int c = 0; c < channels; ++c)
                for (int f = 0; f < block.getNumSamples(); ++f)
                    block.setSample (c, f, 0.3 + 0.6 * std::sin (0.01 * (f + 1000 * blockIndex) * (c + 1)));
            const auto input = block;

            filter.process (block);

            for (int c = 0; c < channels; ++c)
                for (int f = 0; f < block.getNumSamples(); ++f)
                {
                    const auto x = input.getSample (c, f);
                    const auto expected = enabled ? reference[(size_t)c].processSample (x) : x;
                    ASSERT_EQ (block.getSample (c, f), expected)
                        << channels << " channels, block " << blockIndex << ", channel " << c << ", frame " << f;
                }
        }
    }
}

TEST (DCBlockingFilter, IgnoresANonPositiveRate)
{
    DCBlockingFilter filter;
    filter.prepare (48000.0, 64);
    const auto before = filter.getCoefficients();

    filter.prepare (0.0, 64);
    filter.prepare (-1.0, 64);
    // Zero and negative rates are ignored: the rate and coefficients from the 48 kHz prepare stay
    // exactly as they were.
    EXPECT_EQ (filter.getSampleRate(), 48000.0);
    EXPECT_EQ (filter.getCoefficients(), before);
}
} // namespace
