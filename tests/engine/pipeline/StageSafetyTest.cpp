// What holds for every stage, alone and in the processor's chain: NaN, infinities and overflowing
// values in give only safe samples out; a stage that went wrong starts afresh, so the next clean
// block plays normally; prepare and reset leave no trace of earlier audio. A new stage is covered by
// adding one row to stageRows.

#include "StageTestSupport.h"
#include "engine/LUTRenderer.h"
#include "engine/pipeline/AudioInputWriter.h"
#include "engine/pipeline/AudioRingBuffer.h"
#include "engine/pipeline/DCBlockingFilter.h"
#include "engine/pipeline/DryWetMixStage.h"
#include "engine/pipeline/GainStage.h"
#include "engine/pipeline/OversamplingWrapper.h"
#include "engine/pipeline/PipelineBuilder.h"
#include "engine/pipeline/SampleGuard.h"
#include "engine/pipeline/SoftClippingStage.h"
#include "engine/pipeline/WaveshapingStage.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace dsp_core::audio_pipeline;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr double inf = std::numeric_limits<double>::infinity();

// What a stage needs from outside: the renderer (with its tables) and the ring buffer.
struct StageWorld
{
    StageWorld()
    {
        renderer->getTripleBuffer().prepare (rate);
        ringBuffer.setNumChannels (2);
    }

    std::unique_ptr<dsp_core::LUTRenderer> renderer = std::make_unique<dsp_core::LUTRenderer>();
    AudioRingBuffer ringBuffer;
};

std::unique_ptr<AudioProcessingStage> gainOf (double g)
{
    auto gain = std::make_unique<GainStage>();
    gain->setGainLinear (g); // before prepare: no ramp
    return gain;
}

// The processor's chain, with its gains at +36 dB.
std::unique_ptr<AudioProcessingStage> processorChain (StageWorld& world, int factorIndex)
{
    PipelineBuilder builder;
    builder.wrapWithDryWet = true;
    builder.wrapWithOversampling = true;
    builder.oversamplingIndex = factorIndex;
    builder.addGainStage (StageType::InputGain)
        .addStage (StageType::AudioInputWriter, std::make_unique<AudioInputWriter> (&world.ringBuffer))
        .addStage (StageType::SoftClip, std::make_unique<SoftClippingStage>())
        .addStage (StageType::Waveshaper, std::make_unique<WaveshapingStage> (&world.renderer))
        .addStage (StageType::DCBlock, std::make_unique<DCBlockingFilter>())
        .addGainStage (StageType::OutputGain);
    auto built = builder.build();
    built.getGainStage (StageType::InputGain)->setGainLinear (63.0);
    built.getGainStage (StageType::OutputGain)->setGainLinear (63.0);
    built.stageMap.dryWetStage->setMix (0.5);
    return std::move (built.root);
}

struct StageRow
{
    std::string name;
    std::function<std::unique_ptr<AudioProcessingStage> (StageWorld&)> make;
};

std::vector<StageRow> stageRows()
{
    std::vector<StageRow> rows{
        {"softClip", [] (StageWorld&) { return std::make_unique<SoftClippingStage>(); }},
        {"gain", [] (StageWorld&) { return gainOf (63.0); }},
        {"unityGain", [] (StageWorld&) { return gainOf (1.0); }},
        {"unpreparedGain", [] (StageWorld&) { return std::make_unique<GainStage>(); }},
        {"dcBlock", [] (StageWorld&) { return std::make_unique<DCBlockingFilter>(); }},
        {"dcBlockDisabled",
         [] (StageWorld&)
         {
             auto filter = std::make_unique<DCBlockingFilter>();
             filter->setEnabled (false);
             return filter;
         }},
        {"dryWetMix",
         [] (StageWorld&)
         {
             auto mix = std::make_unique<DryWetMixStage> (gainOf (-2.0));
             mix->setMix (0.3);
             return mix;
         }},
        {"waveshaper", [] (StageWorld& world) { return std::make_unique<WaveshapingStage> (&world.renderer); }},
        {"audioInputWriter", [] (StageWorld& world) { return std::make_unique<AudioInputWriter> (&world.ringBuffer); }},
        {"pipeline",
         [] (StageWorld&)
         {
             auto pipeline = std::make_unique<AudioPipeline>();
             pipeline->addStage (gainOf (10.0));
             pipeline->addStage (std::make_unique<DCBlockingFilter>());
             return pipeline;
         }},
    };

    for (int k = 0; k < OversamplingWrapper::numFactors; ++k)
    {
        const auto factor = std::to_string (1 << k) + "x";
        rows.push_back ({"oversampled" + factor, [k] (StageWorld&)
                         { return std::make_unique<OversamplingWrapper> (std::make_unique<DCBlockingFilter>(), k); }});
        rows.push_back ({"processorChain" + factor, [k] (StageWorld& world) { return processorChain (world, k); }});
    }
    return rows;
}

// Two channels of a 440 Hz sine at half scale with a DC offset, starting `offset` frames in.
juce::AudioBuffer<double> cleanBlock (int offset)
{
    juce::AudioBuffer<double> block (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < blockSize; ++f)
            block.setSample (
                c, f, 0.1 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (offset + f) / rate + c));
    return block;
}

void expectSafe (const juce::AudioBuffer<double>& block, const std::string& context)
{
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int f = 0; f < block.getNumSamples(); ++f)
            ASSERT_TRUE (isSafeSample (block.getSample (c, f)))
                << context << ": channel " << c << ", frame " << f << " is " << block.getSample (c, f);
}

void expectEqual (const juce::AudioBuffer<double>& actual, const juce::AudioBuffer<double>& expected,
                  const std::string& context)
{
    for (int c = 0; c < expected.getNumChannels(); ++c)
        for (int f = 0; f < expected.getNumSamples(); ++f)
            ASSERT_EQ (actual.getSample (c, f), expected.getSample (c, f))
                << context << ": channel " << c << ", frame " << f;
}

class EveryStage : public ::testing::TestWithParam<StageRow>
{
protected:
    std::unique_ptr<AudioProcessingStage> makePrepared (StageWorld& world)
    {
        auto stage = GetParam().make (world);
        if (GetParam().name != "unpreparedGain")
            stage->prepare (rate, blockSize);
        return stage;
    }
};

const double badValues[] = {std::nan (""), inf, -inf, 1.0e300, -1.0e300, DBL_MAX, -DBL_MAX, 1.0e9};

TEST_P (EveryStage, GivesSafeSamplesForNaNInfinityAndHugeValuesAndPlaysTheNextBlockCleanly)
{
    for (const auto bad : badValues)
    {
        StageWorld world;
        auto stage = makePrepared (world);
        const auto context = GetParam().name + " with " + std::to_string (bad);

        auto block = cleanBlock (0);
        stage->process (block);

        // One bad sample early in channel 0, a run of them late in channel 1.
        block = cleanBlock (blockSize);
        block.setSample (0, 5, bad);
        for (int f = 200; f < 210; ++f)
            block.setSample (1, f, bad);
        stage->process (block);
        expectSafe (block, context);

        // A wholly bad block.
        block = pipeline_test::filledBuffer (2, blockSize, bad);
        stage->process (block);
        expectSafe (block, context + ", whole block");

        // Then clean audio plays at its own level again at once: nothing rings out from an
        // overflowed state. (Without the mend a filter held NaN or 1e300 here for good.)
        for (int i = 0; i < 3; ++i)
        {
            block = cleanBlock ((3 + i) * blockSize);
            stage->process (block);
            for (int c = 0; c < 2; ++c)
                for (int f = 0; f < blockSize; ++f)
                    ASSERT_LE (std::abs (block.getSample (c, f)), 100.0)
                        << context << ", clean block " << i << ", channel " << c << ", frame " << f;
        }
    }
}

// After audio of any kind, prepare and reset each leave the stage as a fresh one: the same block
// comes out to the bit.
TEST_P (EveryStage, PrepareAndResetClearEveryState)
{
    const auto expectAsFresh = [this] (bool viaReset)
    {
        StageWorld world, freshWorld;
        auto stage = makePrepared (world);
        auto fresh = makePrepared (freshWorld);

        for (int i = 0; i < 4; ++i)
        {
            auto block = cleanBlock (i * blockSize);
            if (i == 2)
                block.setSample (0, 17, std::nan (""));
            stage->process (block);
        }

        if (viaReset)
        {
            stage->reset();
            fresh->reset();
        }
        else if (GetParam().name != "unpreparedGain")
        {
            stage->prepare (rate, blockSize);
        }

        auto block = cleanBlock (0);
        auto expected = cleanBlock (0);
        stage->process (block);
        fresh->process (expected);
        expectEqual (block, expected, GetParam().name + (viaReset ? " after reset" : " after prepare"));
    };

    expectAsFresh (false);
    expectAsFresh (true);
}

INSTANTIATE_TEST_SUITE_P (Rows, EveryStage, ::testing::ValuesIn (stageRows()),
                          [] (const auto& row) { return row.param.name; });

//==============================================================================
// A curve may hold values of any size: the user's table is kept as it is, and only what it does to
// the audio is made safe.
std::vector<double> hugeTable (double magnitude)
{
    std::vector<double> table ((size_t)dsp_core::LUTTripleBuffer::tableSize);
    for (size_t k = 0; k < table.size(); ++k)
        table[k] = (double)k / 8191.5 - 1.0;
    // A few huge values, of both signs, spread over the range.
    for (size_t k : {100u, 4000u, 8191u, 8192u, 12000u, 16383u})
        table[k] = (k % 2 == 0 ? 1.0 : -1.0) * magnitude;
    return table;
}

void writeTable (dsp_core::LUTTripleBuffer& buffer, const std::vector<double>& table)
{
    buffer.writeBackSlot ([&table] (auto& slot) { std::copy (table.begin(), table.end(), slot.table.begin()); });
}

juce::AudioBuffer<double> sweep (double amplitude)
{
    juce::AudioBuffer<double> block (2, 4096);
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < 4096; ++f)
            block.setSample (c, f, amplitude * std::sin (0.0123 * f + c));
    return block;
}

TEST (WaveshapingStage, TablesOfHugeValuesShapeIntoSafeSamples)
{
    for (const auto magnitude : {1.0e300, DBL_MAX, 1.0e9})
    {
        StageWorld world;
        WaveshapingStage stage (&world.renderer);
        writeTable (world.renderer->getTripleBuffer(), hugeTable (magnitude));

        for (int i = 0; i < 30; ++i) // through the crossfade and beyond
        {
            auto block = sweep (1.2);
            stage.process (block);
            expectSafe (block, "table of " + std::to_string (magnitude));
        }
    }
}

// Tables whose every entry is a safe sample can still shape into unsafe ones: the interpolation
// overshoots between entries near the limit, and linear extrapolation goes on growing beyond the
// table's ends. The shaper checks exactly those lookups, faded in or not.
TEST (WaveshapingStage, LookupsThatLeaveTheSafeRangeFromATableOfSafeValuesBecomeSilence)
{
    struct Case
    {
        std::string name;
        std::function<double (size_t)> entry;
        int32_t extrapolationMode;
        double inputAmplitude;
    };
    const Case cases[] = {
        // +A, +A, -A, -A, ...: midway between the two +A entries the interpolation reaches 1.25 A.
        {"overshoot between entries", [] (size_t k) { return (k / 2) % 2 == 0 ? 0.99e8 : -0.99e8; }, 0, 1.0},
        {"linear extrapolation", [] (size_t k) { return 4.0e7 * ((double)k / 8191.5 - 1.0); }, 1, 5.0},
    };

    for (const auto& c : cases)
    {
        StageWorld world;
        WaveshapingStage stage (&world.renderer);
        world.renderer->getTripleBuffer().writeBackSlot (
            [&c] (auto& slot)
            {
                for (size_t k = 0; k < slot.table.size(); ++k)
                    slot.table[k] = c.entry (k);
                slot.extrapolationMode = c.extrapolationMode;
            });

        bool sawLoudSample = false;
        for (int i = 0; i < 3; ++i) // the first block fades the table in
        {
            auto block = sweep (c.inputAmplitude);
            stage.process (block);
            expectSafe (block, c.name + ", block " + std::to_string (i));
            for (int f = 0; f < block.getNumSamples(); ++f)
                sawLoudSample = sawLoudSample || std::abs (block.getSample (0, f)) > 0.5e8;
        }
        EXPECT_TRUE (sawLoudSample) << c.name << ": the safe lookups still play";
    }
}

// Fading from a table that overflows would only stretch the overflow: a new table replaces it at
// once, also in the middle of the fade towards it.
TEST (WaveshapingStage, ATableOfHugeValuesIsReplacedAtOnceByTheNextOne)
{
    for (const bool midFade : {false, true})
    {
        StageWorld world;
        auto& buffer = world.renderer->getTripleBuffer();
        WaveshapingStage stage (&world.renderer);

        writeTable (buffer, hugeTable (1.0e300));
        auto block = pipeline_test::filledBuffer (2, 64, 0.5);
        stage.process (block); // swaps it in and starts fading towards it
        if (!midFade)
            while (buffer.isCrossfading())
            {
                block = sweep (1.0);
                stage.process (block);
            }
        ASSERT_EQ (buffer.isCrossfading(), midFade);

        std::vector<double> halfTable ((size_t)dsp_core::LUTTripleBuffer::tableSize);
        for (size_t k = 0; k < halfTable.size(); ++k)
            halfTable[k] = 0.5 * ((double)k / 8191.5 - 1.0);
        writeTable (buffer, halfTable);

        block = sweep (1.0);
        const auto input = block;
        stage.process (block);
        EXPECT_FALSE (buffer.isCrossfading()) << "no fade from the huge table";
        const auto& active = buffer.getSlot (buffer.getActiveIndex());
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < block.getNumSamples(); ++f)
                ASSERT_EQ (block.getSample (c, f), dsp_core::LUTTripleBuffer::lookup (active, input.getSample (c, f)))
                    << "mid-fade " << midFade << ", frame " << f;
    }
}

TEST (WaveshapingStage, ATableOfOrdinaryValuesStillFadesIn)
{
    StageWorld world;
    auto& buffer = world.renderer->getTripleBuffer();
    WaveshapingStage stage (&world.renderer);
    writeTable (buffer, std::vector<double> ((size_t)dsp_core::LUTTripleBuffer::tableSize, 0.25));
    auto block = pipeline_test::filledBuffer (2, 64, 0.5);
    stage.process (block);
    EXPECT_TRUE (buffer.isCrossfading());
}

//==============================================================================
// A gain told that its samples are safe skips its check only where no product can leave the range:
// a constant gain of magnitude 1 or less. Louder gains, and the ramp, still check.
TEST (GainStage, SafeIncomingSamplesAreCheckedWhereverTheGainCanTakeThemOutOfRange)
{
    const double inputs[] = {maxSampleMagnitude, -maxSampleMagnitude, 1.0e7, -0.25, 0.0};

    for (const auto target : {1.0, 0.5, -1.0, 63.0, -63.0})
    {
        for (const bool ramps : {false, true})
        {
            GainStage stage (IncomingSamples::alreadySafe);
            stage.setGainLinear (ramps ? 0.9 : target);
            stage.prepare (rate, blockSize);
            stage.setGainLinear (target); // a ramp from 0.9, or none

            juce::AudioBuffer<double> input (2, blockSize);
            for (int f = 0; f < blockSize; ++f)
                for (int c = 0; c < 2; ++c)
                    input.setSample (c, f, inputs[(size_t)(f + c) % std::size (inputs)]);

            const auto context = "gain " + std::to_string (target) + (ramps ? ", ramping" : "");
            juce::AudioBuffer<double> block;
            for (int i = 0; i < 2; ++i) // the ramp (10 ms, 480 frames) ends in the second block
            {
                block.makeCopyOf (input);
                stage.process (block);
                expectSafe (block, context);
            }
            for (int c = 0; c < 2; ++c)
            {
                const auto expected = input.getSample (c, blockSize - 1) * target;
                EXPECT_EQ (block.getSample (c, blockSize - 1), isSafeSample (expected) ? expected : 0.0) << context;
            }
        }
    }
}

TEST (OversamplingWrapper, ChannelsBeyondTheOversamplersPassOnlySafeSamplesAtEveryFactor)
{
    for (int k = 0; k < OversamplingWrapper::numFactors; ++k)
    {
        OversamplingWrapper wrapper (std::make_unique<DCBlockingFilter>(), k);
        wrapper.prepare (rate, blockSize);
        auto block = pipeline_test::filledBuffer (3, blockSize, 0.25);
        block.setSample (2, 7, std::nan (""));
        block.setSample (2, 9, -inf);
        wrapper.process (block);
        expectSafe (block, std::to_string (1 << k) + "x");
        EXPECT_EQ (block.getSample (2, 8), 0.25) << "the extra channel passes unprocessed";
    }
}

//==============================================================================
TEST (SampleGuard, SilencesExactlyTheUnsafeSamples)
{
    std::vector<double> samples{0.0,
                                -1.0,
                                maxSampleMagnitude,
                                -maxSampleMagnitude,
                                std::nextafter (maxSampleMagnitude, inf),
                                std::nan (""),
                                inf,
                                -DBL_MAX,
                                0.5};
    const std::vector<double> expected{0.0, -1.0, maxSampleMagnitude, -maxSampleMagnitude, 0.0, 0.0, 0.0, 0.0, 0.5};

    EXPECT_FALSE (areAllSamplesSafe (samples.data(), (int)samples.size()));
    EXPECT_TRUE (silenceUnsafeSamples (samples.data(), (int)samples.size()));
    EXPECT_EQ (samples, expected);
    EXPECT_TRUE (areAllSamplesSafe (samples.data(), (int)samples.size()));
    EXPECT_FALSE (silenceUnsafeSamples (samples.data(), (int)samples.size()));
    EXPECT_LT (maxSampleMagnitude, (double)FLT_MAX) << "a float copy of a safe sample is finite";
}
} // namespace
