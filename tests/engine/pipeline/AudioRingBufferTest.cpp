/*
 * Tests a fixed-capacity ring of audio frames that keeps at most one frame fewer than its capacity
 * and drops whatever does not fit. readPeakAndConsume returns the largest absolute sample over all
 * unread frames and channels, then marks them read. setNumChannels and clear discard unread
 * frames, while channel storage stays sized for the first request. AudioInputWriter copies blocks
 * into the ring unchanged. The final test has one thread writing and clearing while another
 * drains.
 */
#include "engine/pipeline/AudioRingBuffer.h"
#include "StageTestSupport.h"
#include "engine/pipeline/AudioInputWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace dsp_core::audio_pipeline;
using pipeline_test::filledBuffer;

// Sample f is scale·f/frames, so the largest magnitude sits at the last frame. For example, 20000
// frames at scale 1 peak at 19999/20000.
juce::AudioBuffer<double> rampBlock (int channels, int frames, double scale)
{
    juce::AudioBuffer<double> block (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int f = 0; f < frames; ++f)
            block.setSample (c, f, scale * f / frames);
    return block;
}

TEST (AudioRingBuffer, HoldsOneSampleLessThanItsCapacityAndDropsTheRest)
{
    AudioRingBuffer ring;
    ring.setNumChannels (2);
    // The capacity is 48000 frames, with no sample rate given.
    EXPECT_EQ (ring.getCapacity(), 48000);

    auto block = filledBuffer (2, 48000, 0.25);
    block.setSample (1, 47998, -0.5); // the last sample kept
    block.setSample (0, 47999, 0.9);  // dropped
    ring.write (block);

    // Frame 47998 is the last one kept. Its -0.5 gives a peak of 0.5, because magnitudes are
    // compared across channels, and the 0.9 in frame 47999 is never stored.
    EXPECT_EQ (ring.getNumUnread(), 47999);
    EXPECT_EQ (ring.readPeakAndConsume(), 0.5);
    EXPECT_EQ (ring.readPeakAndConsume(), 0.0);
    EXPECT_EQ (ring.getNumUnread(), 0);
}

TEST (AudioRingBuffer, ReadsAcrossTheWrapAndDropsWhatDoesNotFit)
{
    AudioRingBuffer ring;
    ring.setNumChannels (1);

    // The write position is left at 40000, so the next block crosses the end of storage.
    ring.write (filledBuffer (1, 40000, 0.1));
    EXPECT_NEAR (ring.readPeakAndConsume(), 0.1, 0.0);

    auto wrapping = rampBlock (1, 20000, 1.0); // 8000 frames before the end, 12000 after
    ring.write (wrapping);
    EXPECT_EQ (ring.getNumUnread(), 20000);
    EXPECT_EQ (ring.readPeakAndConsume(), wrapping.getSample (0, 19999));

    ring.write (filledBuffer (1, 30000, 0.2));
    // After 30000 unread frames, 17999 free frames remain. The peak of 0.7 shows that part of this
    // block was stored rather than all of it being refused.
    ring.write (filledBuffer (1, 30000, 0.7)); // only 17999 fit
    EXPECT_EQ (ring.getNumUnread(), 47999);
    EXPECT_EQ (ring.readPeakAndConsume(), 0.7);
}

TEST (AudioRingBuffer, WritesOnlyTheChannelsTheBlockHas)
{
    AudioRingBuffer ring;
    ring.setNumChannels (2);

    // A mono block fills only channel 0 and still counts 100 frames. The peak reports the
    // magnitude 0.3.
    ring.write (filledBuffer (1, 100, -0.3));
    EXPECT_EQ (ring.getNumUnread(), 100);
    EXPECT_EQ (ring.readPeakAndConsume(), 0.3);

    // A block with more channels than the buffer: the extra ones are ignored.
    auto wide = filledBuffer (4, 10, 0.1);
    for (int f = 0; f < 10; ++f)
        wide.setSample (3, f, 0.9);
    ring.write (wide);
    EXPECT_EQ (ring.readPeakAndConsume(), 0.1);
}

TEST (AudioRingBuffer, SetNumChannelsAndClearEmptyItWithoutLosingLaterSamples)
{
    AudioRingBuffer ring;
    ring.setNumChannels (2);
    ring.write (filledBuffer (2, 500, 0.8));

    // Changing the channel count drops the 500 unread frames.
    ring.setNumChannels (1);
    EXPECT_EQ (ring.getNumChannels(), 1);
    EXPECT_EQ (ring.getNumUnread(), 0);
    EXPECT_EQ (ring.readPeakAndConsume(), 0.0);

    ring.write (filledBuffer (2, 500, 0.8));
    ring.clear();
    ring.write (filledBuffer (2, 10, 0.2));
    EXPECT_EQ (ring.getNumUnread(), 10);
    EXPECT_EQ (ring.readPeakAndConsume(), 0.2) << "only what came after the clear";

    // A request for 7 channels is clamped to the 2 the storage was first made for.
    ring.setNumChannels (7);
    EXPECT_EQ (ring.getNumChannels(), ring.getMaxChannels()) << "storage is made once, for two channels";
    EXPECT_EQ (ring.getMaxChannels(), 2);
}

TEST (AudioInputWriter, FeedsTheRingBufferWithoutChangingTheAudioAndEmptiesItOnReset)
{
    AudioRingBuffer ring;
    ring.setNumChannels (2);
    AudioInputWriter writer (&ring);
    EXPECT_EQ (writer.getName(), "AudioInputWriter");

    auto block = rampBlock (2, 64, -0.6);
    const auto input = block;
    // process must leave the block unchanged while copying its 64 frames into the ring.
    writer.process (block);

    for (int f = 0; f < 64; ++f)
        EXPECT_EQ (block.getSample (1, f), input.getSample (1, f));
    EXPECT_EQ (ring.getNumUnread(), 64);

    writer.reset();
    EXPECT_EQ (ring.readPeakAndConsume(), 0.0);

    // A writer with no ring is allowed; process and reset must run without touching anything.
    AudioInputWriter detached (nullptr);
    detached.process (block);
    detached.reset();
}

// The audio thread writes an ever-rising level and clears the buffer now and then while the meter
// drains it: every peak read is a level that was written, and peaks never go back in time.
TEST (AudioRingBuffer, ConcurrentWritesClearsAndReadsStayConsistent)
{
    AudioRingBuffer ring;
    ring.setNumChannels (2);

    constexpr int blocks = 20000;
    std::atomic<bool> done{false};

    std::thread producer (
        [&]
        {
            juce::AudioBuffer<double> block (2, 37);
            for (int b = 1; b <= blocks; ++b)
            {
                // Block b carries level b/blocks, so any genuine peak times blocks is a whole
                // number. Channel 1 is negated, so the peak relies on magnitudes.
                const double level = (double)b / blocks;
                for (int c = 0; c < 2; ++c)
                    for (int f = 0; f < 37; ++f)
                        block.setSample (c, f, c == 0 ? level : -level);
                ring.write (block);
                // Clears every 97 blocks, so the reader often finds nothing. Zero peaks are
                // skipped below.
                if (b % 97 == 0)
                    ring.clear();
            }
            done = true;
        });

    double lastPeak = 0.0;
    int badPeaks = 0;
    while (!done)
    {
        const auto peak = ring.readPeakAndConsume();
        if (peak != 0.0)
        {
            const auto scaled = peak * blocks;
            // A peak lower than the last one, off the b/blocks grid, or above 1 would mean a read
            // mixed stale, torn or unwritten samples.
            if (peak < lastPeak || std::abs (scaled - std::round (scaled)) > 1e-6 || peak > 1.0)
                ++badPeaks;
            lastPeak = peak;
        }
    }
    producer.join();

    EXPECT_EQ (badPeaks, 0);
}
} // namespace
