/*
 * Tests a three-slot lookup-table buffer. A writer fills the back slot through writeBackSlot, and
 * processBlock picks that slot up as the new active table, fading from the old table with
 * smoothstep weights over a length set by prepare. Lookups are cubic interpolation over tableSize
 * entries spanning x in [-1, 1], with extrapolation mode 0 clamping and any other mode continuing
 * the end slope. The block path must match the scalar lookup and lookupCrossfaded bit for bit. A
 * writer thread must never hand the audio thread a half-written table.
 */
#include "engine/LUTTripleBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
using dsp_core::LUTTripleBuffer;
using Slot = LUTTripleBuffer::LUTSlot;

// Index of the entry at x = +1. tableX spreads indices evenly over [-1, 1]: k = 0 gives -1 and k =
// lastIndex gives +1.
constexpr int lastIndex = LUTTripleBuffer::tableSize - 1;

double tableX (int k)
{
    return (double)k / (double)lastIndex * 2.0 - 1.0;
}

// A constant table gives the same output for every input, so the output value alone shows which
// table, or which mix of tables, was played.
void fillConstant (Slot& slot, double value, int64_t version = 0)
{
    slot.table.fill (value);
    slot.version = version;
    slot.extrapolationMode = 0;
}

// Goes through writeBackSlot, which makes isLutReady true until a processBlock consumes the
// waiting table.
void writeConstant (LUTTripleBuffer& buffer, double value, int64_t version = 0)
{
    buffer.writeBackSlot ([&] (Slot& slot) { fillConstant (slot, value, version); });
}

juce::AudioBuffer<double> constantBlock (int channels, int frames, double value)
{
    juce::AudioBuffer<double> block (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int f = 0; f < frames; ++f)
            block.setSample (c, f, value);
    return block;
}

// Cubic 3t² − 2t³ with values 0, 0.5 and 1 at t = 0, 0.5 and 1. It is the weight the buffer is
// expected to give the incoming table at frame n of a fade, with t = n / length.
double smoothstep (double t)
{
    return t * t * (3.0 - 2.0 * t);
}

//==============================================================================
TEST (CubicInterpolate, PassesThroughTheInnerPointsAndKeepsStraightLinesStraight)
{
    // Arguments are four points and a position t. The result equals the second point at t = 0 and
    // the third at t = 1, and equally spaced points 1, 2, 3, 4 give 2 + t.
    EXPECT_DOUBLE_EQ (dsp_core::cubicInterpolate (3.0, -1.0, 5.0, 2.0, 0.0), -1.0);
    EXPECT_DOUBLE_EQ (dsp_core::cubicInterpolate (3.0, -1.0, 5.0, 2.0, 1.0), 5.0);

    for (double t : {0.1, 0.25, 0.5, 0.9})
        EXPECT_NEAR (dsp_core::cubicInterpolate (1.0, 2.0, 3.0, 4.0, t), 2.0 + t, 1e-12);
}

// Before any prepare or write, the slots are active 0, previous 1 and back 2, and all of them hold
// the identity from -1 to 1. Audio therefore passes through unchanged to 1e-12.
TEST (LUTTripleBuffer, StartsWithTheIdentityInEverySlotAndPassesAudioThrough)
{
    LUTTripleBuffer buffer;
    EXPECT_EQ (buffer.getActiveIndex(), 0);
    EXPECT_EQ (buffer.getPreviousIndex(), 1);
    EXPECT_EQ (buffer.getBackIndex(), 2);
    EXPECT_FALSE (buffer.isLutReady());
    EXPECT_FALSE (buffer.isCrossfading());
    EXPECT_EQ (buffer.getCrossfadeSamples(), 441);

    for (int s = 0; s < 3; ++s)
    {
        EXPECT_EQ (buffer.getSlot (s).table.front(), -1.0);
        EXPECT_EQ (buffer.getSlot (s).table.back(), 1.0);
        EXPECT_EQ (buffer.getSlot (s).version, 0);
    }

    juce::AudioBuffer<double> block (2, 256);
    for (int f = 0; f < 256; ++f)
    {
        block.setSample (0, f, std::sin (f * 0.1) * 0.99);
        block.setSample (1, f, -0.5 + f / 256.0);
    }
    const auto input = block;

    buffer.processBlock (block);

    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < 256; ++f)
            EXPECT_NEAR (block.getSample (c, f), input.getSample (c, f), 1e-12);
}

// The expected length is 0.05 s of frames, truncated. 22050 gives 1102.5, so 1102, and 10 Hz gives
// 0.5, which is raised to the minimum of one frame.
TEST (LUTTripleBuffer, PrepareDerivesTheCrossfadeFromTheHostRate)
{
    struct Case
    {
        double rate;
        int expected;
    };
    const Case cases[] = {
        {44100.0, 2205}, {48000.0, 2400}, {96000.0, 4800}, {22050.0, 1102}, {10.0, 1} /* 0.5 frames: at least one */};

    for (const auto& c : cases)
    {
        LUTTripleBuffer buffer;
        buffer.prepare (c.rate);
        EXPECT_EQ (buffer.getCrossfadeSamples(), c.expected) << c.rate;
        EXPECT_EQ (buffer.getSampleRate(), c.rate);
    }
}

// A rate of zero or less, or NaN, leaves both the rate and the crossfade length from the last
// valid prepare.
TEST (LUTTripleBuffer, PrepareIgnoresRatesOfZeroOrLessAndNaN)
{
    LUTTripleBuffer buffer;
    buffer.prepare (48000.0);

    for (double rate : {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN()})
    {
        buffer.prepare (rate);
        EXPECT_EQ (buffer.getCrossfadeSamples(), 2400);
        EXPECT_EQ (buffer.getSampleRate(), 48000.0);
    }
}

// After 100 frames of a 2400-frame fade, prepare(1000) makes the length 50. Position 100 is
// already past 50, so the fade ends and the next block plays only the new 0.5 table.
TEST (LUTTripleBuffer, PrepareEndsARunningCrossfadeThatIsAlreadyPastTheNewLength)
{
    LUTTripleBuffer buffer;
    buffer.prepare (48000.0);
    writeConstant (buffer, 0.5);

    auto block = constantBlock (1, 100, 0.0);
    buffer.processBlock (block);
    ASSERT_TRUE (buffer.isCrossfading());
    ASSERT_EQ (buffer.getCrossfadePosition(), 100);

    buffer.prepare (1000.0); // 50 frames
    EXPECT_FALSE (buffer.isCrossfading());

    buffer.processBlock (block);
    EXPECT_NEAR (block.getSample (0, 0), 0.5, 1e-12);
}

// The new table (0.8) fades in over 20 frames. At frame 0 the weight is 0, so the output is the
// identity's 0.3. At frame 10 the weight is 0.5, so the output is 0.55. From frame 20 on the
// output is 0.8.
TEST (LUTTripleBuffer, CrossfadeLastsExactlyItsLengthWithSmoothstepWeights)
{
    LUTTripleBuffer buffer;
    buffer.prepare (400.0); // 20 frames
    const int length = buffer.getCrossfadeSamples();
    ASSERT_EQ (length, 20);

    const double x = 0.3; // old (identity) table: 0.3; new table: 0.8 everywhere
    writeConstant (buffer, 0.8, 7);
    ASSERT_TRUE (buffer.isLutReady());

    // Split over blocks of 7 frames: the fade is counted in frames, not blocks.
    std::vector<double> left, right;
    for (int block = 0; block < 5; ++block)
    {
        auto audio = constantBlock (2, 7, x);
        buffer.processBlock (audio);
        for (int f = 0; f < 7; ++f)
        {
            left.push_back (audio.getSample (0, f));
            right.push_back (audio.getSample (1, f));
        }
    }

    // Consuming the write rotates the roles: the old back slot 2 becomes active, the old active 0
    // becomes previous, and slot 1 becomes the new back slot.
    EXPECT_EQ (buffer.getActiveIndex(), 2);
    EXPECT_EQ (buffer.getPreviousIndex(), 0);
    EXPECT_EQ (buffer.getBackIndex(), 1);
    EXPECT_EQ (buffer.getSlot (buffer.getActiveIndex()).version, 7);
    EXPECT_FALSE (buffer.isLutReady());
    EXPECT_FALSE (buffer.isCrossfading());

    EXPECT_NEAR (left[0], x, 1e-12); // the first crossfaded frame is the old table's value
    for (int n = 0; n < length; ++n)
    {
        const auto w = smoothstep ((double)n / length);
        EXPECT_NEAR (left[(size_t)n], (1.0 - w) * x + w * 0.8, 1e-12) << n;
        // Both channels share one weight per frame, so identical inputs must give bit-identical
        // outputs.
        EXPECT_EQ (left[(size_t)n], right[(size_t)n]) << "one weight per frame";
    }
    for (size_t n = (size_t)length; n < left.size(); ++n)
        EXPECT_NEAR (left[n], 0.8, 1e-12) << n;
}

// The tables for versions 2 and 3 are overwritten in the back slot before they are ever played.
// Only version 4 reaches the audio, and only after the first fade finishes.
TEST (LUTTripleBuffer, RendersDuringAFadeCauseOneLaterSwapToTheNewest)
{
    LUTTripleBuffer buffer;
    buffer.prepare (1000.0); // 50 frames

    writeConstant (buffer, 0.1, 1);
    auto audio = constantBlock (1, 10, 0.0);
    buffer.processBlock (audio);
    ASSERT_TRUE (buffer.isCrossfading());
    const auto fadingIn = buffer.getActiveIndex();

    // Three more tables land while the fade runs: each replaces the one waiting in the back slot.
    for (int v = 2; v <= 4; ++v)
    {
        writeConstant (buffer, 0.1 * v, v);
        audio = constantBlock (1, 10, 0.0);
        buffer.processBlock (audio);
        EXPECT_EQ (buffer.getActiveIndex(), fadingIn) << "no swap during a crossfade";
    }

    audio = constantBlock (1, 10, 0.0); // frames 40..49 end the first fade
    buffer.processBlock (audio);
    EXPECT_FALSE (buffer.isCrossfading());
    // The old table is the identity at x = 0, so the output is only the incoming 0.1 times the
    // weight at frame 49.
    EXPECT_NEAR (audio.getSample (0, 9), 0.1 * smoothstep (49.0 / 50.0), 1e-12);
    // Version 4 is still waiting, so a new fade starts with the next block instead of during this
    // one.
    EXPECT_TRUE (buffer.isLutReady());

    audio = constantBlock (1, 60, 0.0);
    buffer.processBlock (audio);
    EXPECT_EQ (buffer.getSlot (buffer.getActiveIndex()).version, 4);
    // The next fade runs from the 0.1 table to the 0.4 table over 50 of these 60 frames. Frame 0
    // has weight 0 and frame 59 is past the fade.
    EXPECT_NEAR (audio.getSample (0, 0), 0.1, 1e-12);
    EXPECT_NEAR (audio.getSample (0, 59), 0.4, 1e-12);
    EXPECT_FALSE (buffer.isLutReady());

    // Nothing else waits: the following blocks play the newest table without another fade.
    audio = constantBlock (1, 60, 0.0);
    buffer.processBlock (audio);
    EXPECT_FALSE (buffer.isCrossfading());
    EXPECT_NEAR (audio.getSample (0, 0), 0.4, 1e-12);
}

TEST (LUTTripleBuffer, LookupHitsTheEndEntriesAndExtrapolatesByMode)
{
    Slot slot;
    for (int k = 0; k < LUTTripleBuffer::tableSize; ++k)
        slot.table[(size_t)k] = 0.5 * tableX (k) + 0.25; // a straight line: Catmull-Rom keeps it

    const auto firstSlope = slot.table[1] - slot.table[0];

    for (int mode : {0, 1})
    {
        slot.extrapolationMode = mode;
        EXPECT_DOUBLE_EQ (LUTTripleBuffer::lookup (slot, -1.0), slot.table.front());
        EXPECT_DOUBLE_EQ (LUTTripleBuffer::lookup (slot, 1.0), slot.table.back());
        EXPECT_NEAR (LUTTripleBuffer::lookup (slot, 0.37), 0.5 * 0.37 + 0.25, 1e-12);
    }

    slot.extrapolationMode = 0;
    EXPECT_DOUBLE_EQ (LUTTripleBuffer::lookup (slot, -3.0), slot.table.front());
    EXPECT_DOUBLE_EQ (LUTTripleBuffer::lookup (slot, 2.5), slot.table.back());

    for (int mode : {1, 5}) // any non-zero mode is Linear
    {
        slot.extrapolationMode = mode;
        EXPECT_NEAR (LUTTripleBuffer::lookup (slot, -3.0), 0.5 * -3.0 + 0.25, 1e-9);
        EXPECT_NEAR (LUTTripleBuffer::lookup (slot, 2.5), 0.5 * 2.5 + 0.25, 1e-9);
    }

    // Just outside the left end, the left-most segment's slope continues.
    const auto p = -0.5;
    // p is measured in table steps: half a step to the left of x = -1. The expected value
    // continues the first segment's slope per step from table[0].
    const auto xJustOutside = p / (0.5 * lastIndex) - 1.0;
    EXPECT_NEAR (LUTTripleBuffer::lookup (slot, xJustOutside), slot.table[0] + p * firstSlope, 1e-12);
}

// lookupCrossfaded takes both tables, x, and the two weights. The incoming table's extrapolation
// mode is applied to both tables.
TEST (LUTTripleBuffer, CrossfadedLookupUsesTheIncomingTablesExtrapolation)
{
    Slot from, to;
    for (int k = 0; k < LUTTripleBuffer::tableSize; ++k)
    {
        from.table[(size_t)k] = tableX (k);
        to.table[(size_t)k] = 2.0 * tableX (k);
    }
    from.extrapolationMode = 0;
    to.extrapolationMode = 1;

    // Linear for both: at x = 2 the tables continue to 2 and 4.
    EXPECT_NEAR (LUTTripleBuffer::lookupCrossfaded (from, to, 2.0, 0.75, 0.25), 0.75 * 2.0 + 0.25 * 4.0, 1e-9);

    from.extrapolationMode = 1;
    to.extrapolationMode = 0;
    // With Clamp the two tables hold their ends, 1 and 2, so 0.75 + 0.5 = 1.25, even though the
    // outgoing table's own mode is Linear.
    EXPECT_NEAR (LUTTripleBuffer::lookupCrossfaded (from, to, 2.0, 0.75, 0.25), 0.75 * 1.0 + 0.25 * 2.0, 1e-12);

    EXPECT_NEAR (LUTTripleBuffer::lookupCrossfaded (from, to, 0.4, 0.5, 0.5), 0.6, 1e-12);
}

// NaN and ±infinity are read as x = 0 in both modes and in both lookups. Huge finite inputs stay
// finite, and under Clamp they hit the end entries.
TEST (LUTTripleBuffer, NonFiniteAndHugeInputsGiveFiniteOutput)
{
    Slot slot;
    for (int k = 0; k < LUTTripleBuffer::tableSize; ++k)
        slot.table[(size_t)k] = std::tanh (3.0 * tableX (k)) + 0.1;

    const auto atZero = LUTTripleBuffer::lookup (slot, 0.0);
    const double inf = std::numeric_limits<double>::infinity();

    for (int mode : {0, 1})
    {
        slot.extrapolationMode = mode;
        for (double x : {std::numeric_limits<double>::quiet_NaN(), inf, -inf})
        {
            EXPECT_EQ (LUTTripleBuffer::lookup (slot, x), atZero) << x;
            EXPECT_EQ (LUTTripleBuffer::lookupCrossfaded (slot, slot, x, 0.5, 0.5), atZero) << x;
        }

        for (double x : {1.0e300, -1.0e300, 4.0e9, -4.0e9})
            EXPECT_TRUE (std::isfinite (LUTTripleBuffer::lookup (slot, x))) << x;
    }

    slot.extrapolationMode = 0;
    EXPECT_EQ (LUTTripleBuffer::lookup (slot, 1.0e300), slot.table.back());
    EXPECT_EQ (LUTTripleBuffer::lookup (slot, -1.0e300), slot.table.front());
}

// Inputs for the block paths: long stretches inside the table, which take the vectorised path, and
// stretches with samples at or beyond the ends and non-finite ones, which take the general lookup.
juce::AudioBuffer<double> mixedInput (int channels, int frames)
{
    // The edge values are exact ends, points just inside or just past the ends, far-out values and
    // non-finite values.
    const double inf = std::numeric_limits<double>::infinity();
    const double edges[] = {-1.0, 1.0, -0.99995, 0.99995, -1.00004, 1.3, -7.0, 1.0e300, std::nan (""), inf, -inf};

    juce::AudioBuffer<double> block (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int f = 0; f < frames; ++f)
        {
            // Frames 300–599, 900–1199 and so on are edge stretches. In these, channel c takes an
            // edge value on frames where f % 5 == c, stepping through the edges every five frames.
            // All other samples are a sine inside the table.
            const auto inEdgeStretch = (f / 300) % 2 == 1;
            block.setSample (c, f,
                             inEdgeStretch && f % 5 == c ? edges[(size_t)(f / 5) % std::size (edges)]
                                                         : 0.97 * std::sin (0.037 * f + c));
        }
    return block;
}

// The table is tanh(steepness·x) plus a small linear tilt. A negative steepness gives a falling
// curve, so tables built with 2.0 and -4.0 differ everywhere.
void fillCurve (Slot& slot, int extrapolationMode, double steepness)
{
    for (int k = 0; k < LUTTripleBuffer::tableSize; ++k)
        slot.table[(size_t)k] = std::tanh (steepness * tableX (k)) + 0.05 * tableX (k);
    slot.extrapolationMode = extrapolationMode;
}

// The test parameter is the extrapolation mode of the table under test.
class LUTTripleBufferBlock : public ::testing::TestWithParam<int> // extrapolation mode
{
};

// The first block is exactly one crossfade long, so it finishes the fade from the identity. The
// checked block then uses the active table alone. ASSERT_EQ demands exact equality, so the
// vectorised path must do the same arithmetic as lookup.
TEST_P (LUTTripleBufferBlock, GivesTheLookupsValuesBitForBit)
{
    LUTTripleBuffer buffer;
    buffer.prepare (48000.0);
    buffer.writeBackSlot ([] (Slot& slot) { fillCurve (slot, GetParam(), 3.0); });

    // Ends the crossfade to this table first.
    juce::AudioBuffer<double> silence (2, buffer.getCrossfadeSamples());
    silence.clear();
    buffer.processBlock (silence);
    ASSERT_FALSE (buffer.isCrossfading());

    auto block = mixedInput (2, 1500);
    const auto input = block;
    buffer.processBlock (block);

    const auto& slot = buffer.getSlot (buffer.getActiveIndex());
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < block.getNumSamples(); ++f)
            ASSERT_EQ (block.getSample (c, f), LUTTripleBuffer::lookup (slot, input.getSample (c, f)))
                << "channel " << c << ", frame " << f << ", x " << input.getSample (c, f);
}

// The incoming table's extrapolation mode decides for both tables, also when the outgoing one has
// the other mode.
TEST_P (LUTTripleBufferBlock, CrossfadesWithTheCrossfadedLookupsValuesBitForBit)
{
    // Both outgoing modes are tried, to show that only the incoming table's mode counts.
    for (int fromMode : {0, 1})
    {
        LUTTripleBuffer buffer;
        // 20000 × 0.05 = 1000 frames. Blocks of 370 cover frames 0–369, 370–739 and 740–1109, so
        // the fade ends at frame 1000 inside the third block.
        buffer.prepare (20000.0); // 1000-frame fades
        const auto length = buffer.getCrossfadeSamples();
        buffer.writeBackSlot ([&] (Slot& slot) { fillCurve (slot, fromMode, 2.0); });
        juce::AudioBuffer<double> silence (2, length);
        silence.clear();
        buffer.processBlock (silence);

        buffer.writeBackSlot ([] (Slot& slot) { fillCurve (slot, GetParam(), -4.0); });
        const auto input = mixedInput (2, 1500);
        juce::AudioBuffer<double> output (2, 1500);

        // Blocks of 370 frames: the fade ends inside the third.
        for (int start = 0; start < 1500; start += 370)
        {
            const auto frames = std::min (370, 1500 - start);
            juce::AudioBuffer<double> block (2, frames);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, start, frames);
            buffer.processBlock (block);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, block, c, 0, frames);
        }

        // After the fade ends, the previous slot still holds the outgoing table, which is what
        // makes the reference values computable here.
        const auto& from = buffer.getSlot (buffer.getPreviousIndex());
        const auto& to = buffer.getSlot (buffer.getActiveIndex());
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < 1500; ++f)
            {
                const auto x = input.getSample (c, f);
                // The expected weight at frame f is smoothstep(f / 1000). Frames from 1000 on use
                // the plain lookup of the new table.
                const auto w = smoothstep (std::clamp ((double)f / length, 0.0, 1.0));
                const auto expected = f < length ? LUTTripleBuffer::lookupCrossfaded (from, to, x, 1.0 - w, w)
                                                 : LUTTripleBuffer::lookup (to, x);
                ASSERT_EQ (output.getSample (c, f), expected)
                    << "from mode " << fromMode << ", channel " << c << ", frame " << f << ", x " << x;
            }
    }
}

// Runs each block test with mode 0 (Clamp) and mode 1 (Linear).
INSTANTIATE_TEST_SUITE_P (ClampAndLinear, LUTTripleBufferBlock, ::testing::Values (0, 1));

// A writer renders constant tables as fast as it can, pausing half-way through each, while the
// "audio thread" reads two far-apart table regions in every frame. A slot read while being written
// would show different values in the two regions.
TEST (LUTTripleBuffer, ConcurrentRendersNeverReachTheAudioThreadHalfWritten)
{
    LUTTripleBuffer buffer;
    // 400 Hz × 0.05 gives 20-frame fades, so an 8-frame block loop swaps tables often.
    buffer.prepare (400.0); // 20-frame crossfades, so that swaps are frequent

    // Two constant tables first, so that the identity tables of construction are out of play.
    for (int warmUp = 0; warmUp < 2; ++warmUp)
    {
        // Each warm-up block of 40 frames is longer than the 20-frame fade, so every fade
        // completes.
        writeConstant (buffer, 0.0);
        auto audio = constantBlock (1, 40, 0.0);
        buffer.processBlock (audio);
        ASSERT_FALSE (buffer.isCrossfading());
    }

    constexpr int renders = 2000;
    std::atomic<bool> writerDone{false};

    std::thread writer (
        [&]
        {
            for (int v = 1; v <= renders; ++v)
            {
                buffer.writeBackSlot (
                    [&] (Slot& slot)
                    {
                        const auto value = v / (double)renders;
                        // The first half is filled, then the thread yields, then the second half.
                        // A read in between sees two different constants, and x = -0.9 and x = 0.9
                        // fall in different halves. Fades between constant tables give both
                        // channels the same value.
                        std::fill (slot.table.begin(), slot.table.begin() + LUTTripleBuffer::tableSize / 2, value);
                        std::this_thread::yield();
                        std::fill (slot.table.begin() + LUTTripleBuffer::tableSize / 2, slot.table.end(), value);
                        slot.version = v;
                    });
            }
            writerDone = true;
        });

    int mismatches = 0;
    int swaps = 0;
    int64_t lastVersion = 0;
    juce::AudioBuffer<double> audio (2, 8);

    // Bounded by time, not by a count of blocks: on a loaded machine the writer may not run at all
    // during many thousands of blocks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    // The loop keeps running after the writer finishes until no table waits and no fade runs, so
    // the final render is played before the check.
    while ((!writerDone || buffer.isLutReady() || buffer.isCrossfading()) &&
           std::chrono::steady_clock::now() < deadline)
    {
        for (int f = 0; f < 8; ++f)
        {
            audio.setSample (0, f, -0.9);
            audio.setSample (1, f, 0.9);
        }

        buffer.processBlock (audio);

        for (int f = 0; f < 8; ++f)
            if (std::abs (audio.getSample (0, f) - audio.getSample (1, f)) > 1e-12)
                ++mismatches;

        const auto version = buffer.getSlot (buffer.getActiveIndex()).version;
        if (version != lastVersion)
        {
            // Versions only rise: a dropped intermediate table is allowed, but an older one must
            // never replace a newer one.
            EXPECT_GT (version, lastVersion) << "tables arrive in render order";
            lastVersion = version;
            ++swaps;
        }
    }

    writer.join();

    EXPECT_EQ (mismatches, 0);
    EXPECT_GT (swaps, 0);
    EXPECT_EQ (lastVersion, renders) << "the last render is always played";
}
} // namespace
