// The processor as its host and its editor use it: gains and mix, settings, latency, and the state blob.
#include "core/PluginAudioProcessor.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::MemoryBlock saveState (PluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// The blob's trees, read without checks: only for blobs this processor wrote.
std::vector<juce::ValueTree> treesOf (const juce::MemoryBlock& blob)
{
    std::vector<juce::ValueTree> trees;
    juce::MemoryInputStream in (blob, false);
    while (!in.isExhausted())
        trees.push_back (juce::ValueTree::readFromStream (in));
    return trees;
}

juce::MemoryBlock blobOf (const std::vector<juce::ValueTree>& trees)
{
    juce::MemoryOutputStream out;
    for (const auto& tree : trees)
        tree.writeToStream (out);
    return out.getMemoryBlock();
}

void restore (PluginAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int)blob.getSize());
}

void restoreFromAnotherThread (PluginAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    std::thread host ([&] { restore (processor, blob); });
    host.join();
}

void setParameter (PluginAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameters().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float rawParameter (PluginAudioProcessor& processor, const char* id)
{
    return processor.getParameters().getRawParameterValue (id)->load();
}

juce::ValueTree settingsTree (int oversampling, bool dcBlocking, bool softClipping, bool gainLink)
{
    return juce::ValueTree ("PluginSettings")
        .setProperty ("oversampling", oversampling, nullptr)
        .setProperty ("dcBlocking", dcBlocking, nullptr)
        .setProperty ("softClipping", softClipping, nullptr)
        .setProperty ("gainLink", gainLink, nullptr);
}

// The live function's tree with every base-table entry set to `value` (BaseLayer mode then plays it).
juce::ValueTree constantTableFunction (PluginAudioProcessor& processor, double value, int editingMode = 0)
{
    auto tree = processor.getLUTRenderer().getTransferFunction().toValueTree();
    auto base = tree.getChildWithName ("BaseLayer");
    std::vector<double> table ((size_t)processor.getLUTRenderer().getTransferFunction().getTableSize(), value);
    base.setProperty ("tableData", juce::var (juce::MemoryBlock (table.data(), table.size() * sizeof (double))),
                      nullptr);
    tree.setProperty ("editingMode", editingMode, nullptr);
    return tree;
}

// A state unlike the defaults in every part.
juce::MemoryBlock distinctiveState (PluginAudioProcessor& processor)
{
    setParameter (processor, "inputGain", 6.5f);
    setParameter (processor, "outputGain", -12.25f);
    setParameter (processor, "dry_wet_mix", 42.0f);

    auto function = processor.getLUTRenderer().getTransferFunction().toValueTree();
    juce::Array<juce::var> coefficients;
    for (int i = 0; i < 41; ++i)
        coefficients.add (i == 0 ? 0.5 : 1.0 / (i * i));
    function.setProperty ("coefficients", coefficients, nullptr);
    function.setProperty ("normalizationEnabled", false, nullptr);
    function.setProperty ("editingMode", 2, nullptr);

    auto anchors = juce::ValueTree ("Anchors");
    for (auto [x, y] : {std::pair{-1.0, -0.8}, {0.1, 0.3}, {1.0, 0.9}})
        anchors.appendChild (juce::ValueTree ("Anchor")
                                 .setProperty ("x", x, nullptr)
                                 .setProperty ("y", y, nullptr)
                                 .setProperty ("tangent", 0.5, nullptr)
                                 .setProperty ("hasCustomTangent", x > 0.0, nullptr),
                             nullptr);
    function.getChildWithName ("SplineLayer").appendChild (anchors, nullptr);

    auto trees = treesOf (saveState (processor));
    trees[1] = settingsTree (3, false, false, true);
    trees[2] = function;
    restore (processor, blobOf (trees));
    return saveState (processor);
}

void fillSine (juce::AudioBuffer<double>& buffer, int64_t startFrame, double amplitude, double hz = 1000.0)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (
                ch, i,
                amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * (double)(startFrame + i) / sampleRate));
}

// Runs `seconds` of a sine through the processor; returns the output RMS over the last quarter.
double outputRmsOfSine (PluginAudioProcessor& processor, double amplitude, double seconds = 0.4)
{
    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto numBlocks = (int)(seconds * sampleRate / blockSize);
    double sum = 0.0;
    int64_t count = 0;
    for (int block = 0; block < numBlocks; ++block)
    {
        fillSine (buffer, (int64_t)block * blockSize, amplitude);
        processor.processBlock (buffer, midi);
        if (block >= numBlocks * 3 / 4)
            for (int i = 0; i < blockSize; ++i, ++count)
                sum += buffer.getSample (0, i) * buffer.getSample (0, i);
    }
    return std::sqrt (sum / (double)count);
}

// The first table comes from the renderer thread; tests that compare runs wait for it.
void waitForFirstTable (PluginAudioProcessor& processor)
{
    test_support::pumpMessagesUntil ([&] { return processor.getLUTRenderer().getTripleBuffer().isLutReady(); }, 2000);
}

class CountingListener : public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

int oversamplerLatency (int index)
{
    juce::dsp::Oversampling<double> oversampler (
        2, (size_t)index, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
    oversampler.initProcessing (blockSize);
    return (int)oversampler.getLatencyInSamples();
}
} // namespace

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
                          ::testing::Values (GainCase{"inputGain", 0.0f, 1.0},
                                             GainCase{"inputGain", -36.0f, std::pow (10.0, -1.8)},
                                             GainCase{"outputGain", -36.0f, std::pow (10.0, -1.8)},
                                             GainCase{"outputGain", 36.0f, std::pow (10.0, 1.8)}));

TEST (Processor, NanGainSilencesAndNanMixIsFullyWet)
{
    PluginAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    auto* mix = processor.getParameters().getParameter ("dry_wet_mix");
    mix->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    auto* gain = processor.getParameters().getParameter ("outputGain");
    gain->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    if (!std::isnan (rawParameter (processor, "outputGain")) || !std::isnan (rawParameter (processor, "dry_wet_mix")))
        GTEST_SKIP() << "the parameter refused NaN";

    // Fully wet and silent output gain: nothing of the dry signal remains.
    EXPECT_EQ (outputRmsOfSine (processor, 0.5), 0.0);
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
    setParameter (processor, "dry_wet_mix", GetParam().percent);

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
struct SettingsCase
{
    const char* name;
    juce::ValueTree tree;
    int oversampling;
    bool dcBlocking, softClipping, gainLink;
};

class SettingsRestore : public ::testing::TestWithParam<SettingsCase>
{
};

TEST_P (SettingsRestore, ClampsAndDefaults)
{
    PluginAudioProcessor processor;
    // Start from the opposite of every absent-property default.
    restore (processor, blobOf ({settingsTree (2, false, false, true)}));

    restore (processor, blobOf ({GetParam().tree}));
    EXPECT_EQ (processor.getOversamplingIndex(), GetParam().oversampling);
    EXPECT_EQ (processor.isDCBlockingEnabled(), GetParam().dcBlocking);
    EXPECT_EQ (processor.isSoftClippingEnabled(), GetParam().softClipping);
    EXPECT_EQ (processor.isGainLinkEnabled(), GetParam().gainLink);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, SettingsRestore,
    ::testing::Values (
        SettingsCase{"complete", settingsTree (3, true, false, true), 3, true, false, true},
        SettingsCase{"oversamplingAboveRange", settingsTree (9, true, true, false), 4, true, true, false},
        SettingsCase{"oversamplingBelowRange", settingsTree (-3, true, true, false), 0, true, true, false},
        SettingsCase{"hugeOversampling",
                     juce::ValueTree ("PluginSettings").setProperty ("oversampling", 1e300, nullptr), 4, true, true,
                     false},
        SettingsCase{"empty", juce::ValueTree ("PluginSettings"), 0, true, true, false}),
    [] (const ::testing::TestParamInfo<SettingsCase>& info) { return std::string (info.param.name); });

struct EditingModeCase
{
    const char* name;
    juce::var storedMode; // void: no property
    int editingMode;
    dsp_core::LayeredTransferFunction::RenderMode renderMode;
};

class EditingModeRestore : public ::testing::TestWithParam<EditingModeCase>
{
};

TEST_P (EditingModeRestore, SetsTheModeAndTheRenderMode)
{
    PluginAudioProcessor processor;
    processor.editingMode = 2;

    auto function = processor.getLUTRenderer().getTransferFunction().toValueTree();
    if (!GetParam().storedMode.isVoid())
        function.setProperty ("editingMode", GetParam().storedMode, nullptr);

    restore (processor, blobOf ({function}));
    EXPECT_EQ (processor.editingMode.load(), GetParam().editingMode);
    EXPECT_EQ (processor.getLUTRenderer().getTransferFunction().getRenderMode(), GetParam().renderMode);
}

using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;
INSTANTIATE_TEST_SUITE_P (Cases, EditingModeRestore,
                          ::testing::Values (EditingModeCase{"absent", juce::var(), 1, RenderMode::Harmonics},
                                             EditingModeCase{"paint", 0, 0, RenderMode::BaseLayer},
                                             EditingModeCase{"harmonic", 1, 1, RenderMode::Harmonics},
                                             EditingModeCase{"spline", 2, 2, RenderMode::Spline},
                                             EditingModeCase{"equation", 3, 3, RenderMode::BaseLayer},
                                             EditingModeCase{"aboveRange", 7, 1, RenderMode::Harmonics},
                                             EditingModeCase{"belowRange", -1, 1, RenderMode::Harmonics}),
                          [] (const ::testing::TestParamInfo<EditingModeCase>& info)
                          { return std::string (info.param.name); });

TEST (ProcessorState, SavesThreeTreesStartingWithTheParameters)
{
    PluginAudioProcessor processor;
    // Even after a blob that carried no parameter tree.
    restore (processor, blobOf ({settingsTree (1, true, true, false)}));

    const auto trees = treesOf (saveState (processor));
    ASSERT_EQ (trees.size(), 3u);
    EXPECT_TRUE (trees[0].hasType ("PARAMETERS"));
    EXPECT_EQ (trees[0].getNumChildren(), 3);
    EXPECT_TRUE (trees[1].hasType ("PluginSettings"));
    EXPECT_EQ ((int)trees[1]["oversampling"], 1);
    EXPECT_TRUE (trees[2].hasType ("LayeredTransferFunction"));
    EXPECT_EQ ((int)trees[2]["editingMode"], 1);
}

TEST (ProcessorState, RoundTripsIntoAFreshProcessorByteForByte)
{
    PluginAudioProcessor original;
    const auto saved = distinctiveState (original);

    PluginAudioProcessor fresh;
    restore (fresh, saved);

    EXPECT_EQ (saveState (fresh), saved);
    EXPECT_FLOAT_EQ (rawParameter (fresh, "inputGain"), 6.5f);
    EXPECT_FLOAT_EQ (rawParameter (fresh, "outputGain"), -12.25f);
    EXPECT_FLOAT_EQ (rawParameter (fresh, "dry_wet_mix"), 42.0f);
    EXPECT_EQ (fresh.getOversamplingIndex(), 3);
    EXPECT_FALSE (fresh.isDCBlockingEnabled());
    EXPECT_FALSE (fresh.isSoftClippingEnabled());
    EXPECT_TRUE (fresh.isGainLinkEnabled());
    EXPECT_EQ (fresh.editingMode.load(), 2);

    const auto& function = fresh.getLUTRenderer().getTransferFunction();
    EXPECT_EQ (function.getRenderMode(), RenderMode::Spline);
    EXPECT_EQ (function.getSplineLayer().getAnchors().size(), 3u);
    EXPECT_DOUBLE_EQ (function.getCoefficients()[4], 1.0 / 16.0);
}

TEST (ProcessorState, TreesAreRecognisedByTypeInAnyOrderAndUnknownOnesSkipped)
{
    PluginAudioProcessor source;
    const auto trees = treesOf (distinctiveState (source));

    PluginAudioProcessor processor;
    restore (processor,
             blobOf ({trees[2], juce::ValueTree ("SomethingElse").setProperty ("x", 1, nullptr), trees[1], trees[0]}));
    EXPECT_EQ (saveState (processor), blobOf (trees));
}

TEST (ProcessorState, BlobWithoutFunctionTreeLeavesFunctionModeAndEditorAlone)
{
    PluginAudioProcessor processor;
    processor.editingMode = 3;
    int restoredCalls = 0;
    processor.onTransferFunctionRestored = [&] { ++restoredCalls; };
    const auto version = processor.getLUTRenderer().getTransferFunction().getVersion();

    auto trees = treesOf (saveState (processor));
    setParameter (processor, "inputGain", -3.0f);
    trees[0] = processor.getParameters().copyState();
    trees[1] = settingsTree (4, false, true, false);
    setParameter (processor, "inputGain", 0.0f);
    restore (processor, blobOf ({trees[0], trees[1]}));

    EXPECT_FLOAT_EQ (rawParameter (processor, "inputGain"), -3.0f);
    EXPECT_EQ (processor.getOversamplingIndex(), 4);
    EXPECT_EQ (processor.getLUTRenderer().getTransferFunction().getVersion(), version);
    EXPECT_EQ (processor.editingMode.load(), 3);
    EXPECT_EQ (restoredCalls, 0);
}

TEST (ProcessorState, RestoreOnTheMessageThreadFinishesBeforeReturning)
{
    PluginAudioProcessor source;
    const auto saved = distinctiveState (source);

    PluginAudioProcessor processor;
    int restoredCalls = 0;
    processor.onTransferFunctionRestored = [&] { ++restoredCalls; };
    restore (processor, saved);

    EXPECT_EQ (restoredCalls, 1);
    EXPECT_EQ (processor.getLUTRenderer().getTransferFunction().getRenderMode(), RenderMode::Spline);
    // The restored curve was rendered at once: a table waits for the next block.
    EXPECT_TRUE (processor.getLUTRenderer().getTripleBuffer().isLutReady());
}

TEST (ProcessorState, RestoreFromAnotherThreadFinishesOnTheMessageThreadAndSavesTheRestoredCurveMeanwhile)
{
    PluginAudioProcessor source;
    const auto saved = distinctiveState (source);

    PluginAudioProcessor processor;
    int restoredCalls = 0;
    processor.onTransferFunctionRestored = [&]
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        ++restoredCalls;
    };
    restoreFromAnotherThread (processor, saved);

    // Nothing has run on the message thread yet, but a save already holds the restored curve.
    EXPECT_EQ (restoredCalls, 0);
    EXPECT_NE (processor.getLUTRenderer().getTransferFunction().getRenderMode(), RenderMode::Spline);
    EXPECT_EQ (saveState (processor), saved);

    EXPECT_TRUE (test_support::pumpMessagesUntil ([&] { return restoredCalls == 1; }, 2000));
    EXPECT_EQ (processor.getLUTRenderer().getTransferFunction().getRenderMode(), RenderMode::Spline);
    EXPECT_EQ (saveState (processor), saved);
}

TEST (ProcessorState, PostedRestoreDoesNothingOnceTheProcessorIsGone)
{
    PluginAudioProcessor source;
    const auto saved = distinctiveState (source);

    auto restoredCalls = std::make_shared<int> (0);
    {
        PluginAudioProcessor processor;
        processor.onTransferFunctionRestored = [restoredCalls] { ++*restoredCalls; };
        restoreFromAnotherThread (processor, saved);
    }
    test_support::pumpMessages (100);
    EXPECT_EQ (*restoredCalls, 0);
}

//======================================================================================================
struct MalformedBlob
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::MemoryBlock& good)> make;
};

class ProcessorMalformedState : public ::testing::TestWithParam<MalformedBlob>
{
};

TEST_P (ProcessorMalformedState, LeavesEveryPartOfTheStateAsItWas)
{
    PluginAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    const auto before = distinctiveState (processor);
    const auto latency = processor.getLatencySamples();
    int restoredCalls = 0;
    processor.onTransferFunctionRestored = [&] { ++restoredCalls; };

    PluginAudioProcessor other;
    const auto otherState = saveState (other);
    const auto blob = GetParam().make (otherState);
    processor.setStateInformation (blob.getData(), (int)blob.getSize());
    test_support::pumpMessages (20);

    EXPECT_EQ (saveState (processor), before);
    EXPECT_EQ (processor.getLatencySamples(), latency);
    EXPECT_EQ (processor.editingMode.load(), 2);
    EXPECT_EQ (restoredCalls, 0);
}

juce::MemoryBlock truncated (const juce::MemoryBlock& blob, size_t size)
{
    return juce::MemoryBlock (blob.getData(), std::min (size, blob.getSize()));
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ProcessorMalformedState,
    ::testing::Values (
        MalformedBlob{"empty", [] (const juce::MemoryBlock&) { return juce::MemoryBlock(); }},
        MalformedBlob{"oneZeroByte", [] (const juce::MemoryBlock&) { return juce::MemoryBlock (1, true); }},
        MalformedBlob{"cutInsideTheParameters", [] (const juce::MemoryBlock& b) { return truncated (b, 40); }},
        MalformedBlob{"cutInsideTheTable", [] (const juce::MemoryBlock& b) { return truncated (b, b.getSize() / 2); }},
        MalformedBlob{"cutOneByteShort", [] (const juce::MemoryBlock& b) { return truncated (b, b.getSize() - 1); }},
        MalformedBlob{"trailingGarbage",
                      [] (const juce::MemoryBlock& b)
                      {
                          auto longer = b;
                          longer.append ("\x7f\x01", 2);
                          return longer;
                      }},
        MalformedBlob{"nanInTheTable",
                      [] (const juce::MemoryBlock& b)
                      {
                          auto trees = treesOf (b);
                          auto block = *trees[2].getChildWithName ("BaseLayer")["tableData"].getBinaryData();
                          const auto nan = std::numeric_limits<double>::quiet_NaN();
                          block.copyFrom (&nan, 8 * 100, sizeof (nan));
                          trees[2].getChildWithName ("BaseLayer").setProperty ("tableData", block, nullptr);
                          return blobOf (trees);
                      }},
        MalformedBlob{"infiniteCoefficient",
                      [] (const juce::MemoryBlock& b)
                      {
                          auto trees = treesOf (b);
                          juce::Array<juce::var> coefficients{0.0, std::numeric_limits<double>::infinity()};
                          trees[2].setProperty ("coefficients", coefficients, nullptr);
                          return blobOf (trees);
                      }},
        MalformedBlob{"hugeChildCountInTheLastTree",
                      [] (const juce::MemoryBlock& b)
                      {
                          auto trees = treesOf (b);
                          juce::MemoryOutputStream out;
                          trees[0].writeToStream (out);
                          trees[1].writeToStream (out);
                          out.writeString ("LayeredTransferFunction");
                          out.writeCompressedInt (0);
                          out.writeCompressedInt (0x7fffffff);
                          return out.getMemoryBlock();
                      }}),
    [] (const ::testing::TestParamInfo<MalformedBlob>& info) { return std::string (info.param.name); });

//======================================================================================================
TEST (ProcessorPrecision, SingleAndDoublePrecisionGiveTheSameAudio)
{
    PluginAudioProcessor single, twice;
    for (auto* p : {&single, &twice})
    {
        p->prepareToPlay (sampleRate, blockSize);
        setParameter (*p, "inputGain", 9.0f);
        setParameter (*p, "dry_wet_mix", 70.0f);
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
