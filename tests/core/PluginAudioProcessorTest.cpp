// The processor as its host uses it: gains and mix, buses, latency, bypass and precision.
#include "tests/core/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

using namespace processor_test;

//======================================================================================================
struct GainCase
{
    const char* parameterId;
    float decibels;
    double expectedFactor;
};

class ProcessorGain : public ::testing::TestWithParam<GainCase>
{
};

TEST_P (ProcessorGain, ScalesTheSignalByTheParameterInDecibels)
{
    PluginAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    setParameter (processor, GetParam().parameterId, GetParam().decibels);

    // Small enough that +36 dB of output gain stays clear of the soft clipper and the curve's ends.
    const double amplitude = 0.001;
    const auto rms = outputRmsOfSine (processor, amplitude);
    EXPECT_NEAR (rms / (amplitude / std::sqrt (2.0)), GetParam().expectedFactor, GetParam().expectedFactor * 1e-3);
}

INSTANTIATE_TEST_SUITE_P (Cases, ProcessorGain,
                          ::testing::Values (GainCase{ParameterIds::inputGain, 0.0f, 1.0},
                                             GainCase{ParameterIds::inputGain, -36.0f, std::pow (10.0, -1.8)},
                                             GainCase{ParameterIds::outputGain, -36.0f, std::pow (10.0, -1.8)},
                                             GainCase{ParameterIds::outputGain, 36.0f, std::pow (10.0, 1.8)}));

TEST (Processor, NanGainSilencesAndNanMixIsFullyWet)
{
    PluginAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    auto* mix = processor.getParameters().getParameter (ParameterIds::dryWetMix);
    mix->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    auto* gain = processor.getParameters().getParameter (ParameterIds::outputGain);
    gain->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    if (!std::isnan (rawParameter (processor, ParameterIds::outputGain)) ||
        !std::isnan (rawParameter (processor, ParameterIds::dryWetMix)))
        GTEST_SKIP() << "the parameter refused NaN";

    // Fully wet and silent output gain: nothing of the dry signal remains.
    EXPECT_EQ (outputRmsOfSine (processor, 0.5), 0.0);
}

// The chain trusts some stages with samples a stage before has checked (the meter feed, an output
// gain of at most 1): whatever the host sends, at any factor, gain and mix, a NaN, infinite or
// overflowing sample plays as silence in its place, on the output and on the level meter alike, and
// the next clean block plays as it would have. Each case runs beside a processor that is given the
// same blocks with silence in place of those samples.
TEST (Processor, HostInputOfNaNInfinityOrOverflowReachesNeitherTheOutputNorTheMeter)
{
    struct Settings
    {
        float inputDb, outputDb, mixPercent;
    };
    // Below 100 % a share of each sample reaches the output without passing the input gain; at
    // -36 dB the input gain scales 1e9 into the safe range on its way to the meter.
    const Settings settingsCases[] = {{0.0f, 0.0f, 100.0f},   {-6.0f, -6.0f, 100.0f}, {24.0f, 12.0f, 100.0f},
                                      {-36.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 95.0f},    {-36.0f, 6.0f, 95.0f}};
    const double badValues[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -1.0e300, 1.0e9};
    constexpr int numBlocks = (int)std::size (badValues) + 1; // the last one is clean

    for (int index = 0; index <= PluginAudioProcessor::maxOversamplingIndex; ++index)
    {
        for (const auto& settings : settingsCases)
        {
            PluginAudioProcessor processor, reference;
            for (auto* p : {&processor, &reference})
            {
                p->setOversamplingIndex (index);
                p->prepareToPlay (sampleRate, blockSize);
                setParameter (*p, ParameterIds::inputGain, settings.inputDb);
                setParameter (*p, ParameterIds::outputGain, settings.outputDb);
                setParameter (*p, ParameterIds::dryWetMix, settings.mixPercent);
                // Both fade in their first table from the same block on.
                waitForFirstTable (*p);
            }
            juce::AudioBuffer<double> buffer (2, blockSize), expected (2, blockSize);
            juce::MidiBuffer midi;
            for (int block = 0; block < numBlocks; ++block)
            {
                fillSine (buffer, (int64_t)block * blockSize, 0.5);
                fillSine (expected, (int64_t)block * blockSize, 0.5);
                const auto isClean = block == numBlocks - 1;
                if (!isClean)
                {
                    buffer.setSample (0, 100, badValues[block]);
                    buffer.setSample (1, 300, badValues[block]);
                    expected.setSample (0, 100, 0.0);
                    expected.setSample (1, 300, 0.0);
                }
                std::ostringstream what;
                what << (1 << index) << "x, gains " << settings.inputDb << " / " << settings.outputDb << " dB, mix "
                     << settings.mixPercent << " %, ";
                if (isClean)
                    what << "the clean block after";
                else
                    what << "input " << badValues[block];

                processor.processBlock (buffer, midi);
                reference.processBlock (expected, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i))
                            << what.str() << ", frame " << i;
                ASSERT_EQ (processor.getAudioRingBuffer().readPeakAndConsume(),
                           reference.getAudioRingBuffer().readPeakAndConsume())
                    << what.str() << ", meter";
            }
        }
    }
}

struct MixCase
{
    float percent;
    double dryShare;
};

class ProcessorMix : public ::testing::TestWithParam<MixCase>
{
};

TEST_P (ProcessorMix, BlendsTheDrySignalWithTheShapedOne)
{
    PluginAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    // A curve that is 0 everywhere: the wet signal is silent, so the output is the dry share alone.
    restore (processor, blobOf ({constantTableFunction (processor, 0.0)}));
    setParameter (processor, ParameterIds::dryWetMix, GetParam().percent);

    const double amplitude = 0.5;
    const auto rms = outputRmsOfSine (processor, amplitude);
    EXPECT_NEAR (rms / (amplitude / std::sqrt (2.0)), GetParam().dryShare, 1e-3);
}

INSTANTIATE_TEST_SUITE_P (Cases, ProcessorMix,
                          ::testing::Values (MixCase{100.0f, 0.0}, MixCase{50.0f, 0.5}, MixCase{0.0f, 1.0}));

TEST (Processor, CrossfadeLengthFollowsTheHostRateAtEveryFactor)
{
    PluginAudioProcessor processor;
    for (int index = 0; index <= 4; ++index)
    {
        processor.setOversamplingIndex (index);
        processor.prepareToPlay (44100.0, blockSize);
        EXPECT_EQ (processor.getLUTRenderer().getTripleBuffer().getCrossfadeSamples(), 2205) << index;
        processor.prepareToPlay (96000.0, blockSize);
        EXPECT_EQ (processor.getLUTRenderer().getTripleBuffer().getCrossfadeSamples(), 4800) << index;
    }
}

// Prepares a fresh processor with each (rate, block size) in turn, then plays a loud sine through it
// in host blocks of 512 at 4x oversampling; returns the left channel.
std::vector<double> outputAfterPreparing (std::initializer_list<std::pair<double, int>> preparations)
{
    PluginAudioProcessor processor;
    processor.setOversamplingIndex (2);
    for (auto [rate, block] : preparations)
        processor.prepareToPlay (rate, block);
    waitForFirstTable (processor);

    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<double> output;
    for (int block = 0; block < 8; ++block)
    {
        fillSine (buffer, (int64_t)block * blockSize, 0.9, 3000.0);
        processor.processBlock (buffer, midi);
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    return output;
}

TEST (Processor, ARateOrBlockSizeItCannotUseKeepsTheLastSaneOne)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr int largest = PluginAudioProcessor::maxPreparedBlockSize;
    struct Case
    {
        double rate;
        int block;
        double rateAfterFresh, rateAfterEarlier; // -1: the rate asked for
        int blockAfterFresh, blockAfterEarlier;  // -1: the block size asked for
    };
    // The earlier preparation is at 96 kHz with blocks of 256; a fresh processor has the defaults.
    constexpr auto defaultRate = PluginAudioProcessor::defaultSampleRate;
    constexpr auto defaultBlock = PluginAudioProcessor::defaultBlockSize;
    const Case cases[] = {
        {inf, 128, defaultRate, 96000.0, -1, -1},
        {-inf, 128, defaultRate, 96000.0, -1, -1},
        {std::numeric_limits<double>::quiet_NaN(), 128, defaultRate, 96000.0, -1, -1},
        {0.0, 128, defaultRate, 96000.0, -1, -1},
        {-48000.0, 128, defaultRate, 96000.0, -1, -1},
        {1.0e300, 128, defaultRate, 96000.0, -1, -1},
        {std::numeric_limits<double>::denorm_min(), 128, defaultRate, 96000.0, -1, -1},
        {48000.0, 0, -1, -1, defaultBlock, 256},
        {48000.0, -512, -1, -1, defaultBlock, 256},
        {48000.0, std::numeric_limits<int>::max(), -1, -1, largest, largest},
        {inf, std::numeric_limits<int>::min(), defaultRate, 96000.0, defaultBlock, 256},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << ", block " << c.block);
        const auto rateOr = [&c] (double expected) { return expected < 0.0 ? c.rate : expected; };
        const auto blockOr = [&c] (int expected) { return expected < 0 ? c.block : expected; };

        {
            PluginAudioProcessor processor;
            processor.prepareToPlay (c.rate, c.block);
            EXPECT_EQ (processor.getLUTRenderer().getTripleBuffer().getSampleRate(), rateOr (c.rateAfterFresh));
        }

        const auto fresh = outputAfterPreparing ({{c.rate, c.block}});
        for (const auto sample : fresh)
            ASSERT_TRUE (std::isfinite (sample));
        EXPECT_EQ (fresh, outputAfterPreparing ({{rateOr (c.rateAfterFresh), blockOr (c.blockAfterFresh)}}));
        EXPECT_EQ (outputAfterPreparing ({{96000.0, 256}, {c.rate, c.block}}),
                   outputAfterPreparing ({{rateOr (c.rateAfterEarlier), blockOr (c.blockAfterEarlier)}}));
    }
}

TEST (Processor, AcceptsMatchingMonoOrStereoBusesOnly)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    const Case cases[] = {
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::mono(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::create5point1(), Set::create5point1(), false},
        {Set::stereo(), Set::disabled(), false},
        {Set::disabled(), Set::stereo(), false},
    };

    PluginAudioProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

// Hosts list the one program by name, and the VST3 validator refuses an unnamed one.
TEST (Processor, TheOneProgramIsNamedDefault)
{
    PluginAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");

    processor.changeProgramName (0, "Renamed");
    processor.setCurrentProgram (0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

TEST (Processor, OversamplingIndexIsClampedAnnouncedAndSetsTheLatency)
{
    PluginAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    CountingListener listener;
    processor.settingsBroadcaster.addChangeListener (&listener);

    const std::pair<int, int> requests[] = {{2, 2}, {2, 2}, {7, 4}, {-1, 0}, {1, 1}, {3, 3}};
    int expectedMessages = 0;
    for (auto [requested, stored] : requests)
    {
        processor.setOversamplingIndex (requested);
        test_support::pumpMessages (20);
        EXPECT_EQ (processor.getOversamplingIndex(), stored);
        EXPECT_EQ (listener.count, ++expectedMessages) << "one change message per call, also without a change";
        EXPECT_EQ (processor.getLatencySamples(), oversamplerLatency (stored)) << stored;
    }

    processor.settingsBroadcaster.removeChangeListener (&listener);
}

TEST (Processor, BypassedAudioIsDelayedByTheReportedLatency)
{
    for (int index = 0; index <= 4; ++index)
    {
        SCOPED_TRACE (index);
        PluginAudioProcessor processor;
        processor.setOversamplingIndex (index);
        processor.prepareToPlay (sampleRate, 64);
        const auto latency = processor.getLatencySamples();
        EXPECT_EQ (latency, oversamplerLatency (index));
        EXPECT_EQ (latency > 0, index > 0);

        // A ramp through blocks of the host's size, in both precisions.
        juce::AudioBuffer<float> floats (2, 64);
        juce::AudioBuffer<double> doubles (2, 64);
        juce::MidiBuffer midi;
        for (int block = 0; block < 4; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                {
                    floats.setSample (ch, i, (float)(block * 64 + i + 1 + ch));
                    doubles.setSample (ch, i, (double)(block * 64 + i + 1 + ch));
                }
            if (block % 2 == 0)
                processor.processBlockBypassed (floats, midi);
            else
                processor.processBlockBypassed (doubles, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                {
                    const auto frame = block * 64 + i;
                    const auto expected = frame < latency ? 0.0 : (double)(frame - latency + 1 + ch);
                    const auto actual = block % 2 == 0 ? (double)floats.getSample (ch, i) : doubles.getSample (ch, i);
                    ASSERT_EQ (actual, expected) << frame;
                }
        }
    }
}

//======================================================================================================
TEST (ProcessorPrecision, SingleAndDoublePrecisionGiveTheSameAudio)
{
    PluginAudioProcessor single, twice;
    for (auto* p : {&single, &twice})
    {
        p->prepareToPlay (sampleRate, blockSize);
        setParameter (*p, ParameterIds::inputGain, 9.0f);
        setParameter (*p, ParameterIds::dryWetMix, 70.0f);
        waitForFirstTable (*p);
    }

    juce::AudioBuffer<double> doubles (2, blockSize);
    juce::AudioBuffer<float> floats (2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 50; ++block)
    {
        fillSine (doubles, (int64_t)block * blockSize, 0.8, 330.0);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = (float)doubles.getSample (ch, i);
                floats.setSample (ch, i, sample);
                doubles.setSample (ch, i, sample);
            }

        single.processBlock (floats, midi);
        twice.processBlock (doubles, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (floats.getSample (ch, i), (float)doubles.getSample (ch, i)) << block << " " << i;
    }
}

TEST (ProcessorPrecision, BlocksLongerThanPreparedAreProcessedInSlices)
{
    constexpr int preparedBlock = 256, hostBlock = 4096;
    PluginAudioProcessor whole, sliced;
    for (auto* p : {&whole, &sliced})
    {
        p->setOversamplingIndex (2);
        p->prepareToPlay (sampleRate, preparedBlock);
        waitForFirstTable (*p);
    }

    juce::AudioBuffer<double> big (2, hostBlock), small (2, preparedBlock);
    juce::MidiBuffer midi;
    fillSine (big, 0, 0.9, 2000.0);
    std::vector<double> expected;
    for (int start = 0; start < hostBlock; start += preparedBlock)
    {
        for (int ch = 0; ch < 2; ++ch)
            small.copyFrom (ch, 0, big, ch, start, preparedBlock);
        sliced.processBlock (small, midi);
        for (int i = 0; i < preparedBlock; ++i)
            expected.push_back (small.getSample (1, i));
    }

    whole.processBlock (big, midi);
    for (int i = 0; i < hostBlock; ++i)
        ASSERT_EQ (big.getSample (1, i), expected[(size_t)i]) << i;
}

// After the host's reset, silence in gives silence out at once: no filter, smoother or delay line
// keeps the earlier signal.
TEST (Processor, ResetLeavesNothingOfTheEarlierSignal)
{
    for (const auto oversampling : {0, 2})
    {
        PluginAudioProcessor processor;
        processor.setOversamplingIndex (oversampling);
        processor.prepareToPlay (sampleRate, blockSize);
        // The first table must be in place before the signal runs: a table still fading in after
        // the reset leaves rounding residue (around -400 dB) that would hide nothing but fail the
        // exact comparison below at random.
        waitForFirstTable (processor);

        juce::AudioBuffer<double> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < 8; ++block)
        {
            fillSine (buffer, (int64_t)block * blockSize, 0.8);
            processor.processBlock (buffer, midi);
        }
        const auto& tables = processor.getLUTRenderer().getTripleBuffer();
        ASSERT_FALSE (tables.isLutReady() || tables.isCrossfading()) << "oversampling " << oversampling;

        processor.reset();
        buffer.clear();
        processor.processBlock (buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            for (int frame = 0; frame < blockSize; ++frame)
                ASSERT_EQ (buffer.getSample (channel, frame), 0.0)
                    << "oversampling " << oversampling << ", frame " << frame;
    }
}
