/*
 * Helpers treat a saved state as a blob of value trees written back to back: treesOf splits it,
 * blobOf joins trees again, and tests edit single trees in between, as distinctiveState does with
 * the second (pluginSettings) and third (transfer function) entries. Saving and restoring call the
 * processor's getStateInformation and setStateInformation, either on the calling thread or on a
 * separate thread that is joined before the helper returns. Audio helpers drive processBlock with
 * a stereo sine at the fixed rate and block size below. Waits go through
 * test_support::pumpMessagesUntil with a time limit.
 */
#pragma once

// What the processor and host-state tests share: saving and restoring blobs, reading their trees,
// setting parameters and running audio through a processor.
#include "core/PluginAudioProcessor.h"
#include "core/PluginIds.h"
#include "engine/StateIds.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace processor_test
{
namespace ParameterIds = plugin_core::ParameterIds;
namespace StateIds = plugin_core::StateIds;
namespace FunctionIds = dsp_core::StateIds;
// fillSine divides frame numbers by sampleRate, and outputRmsOfSine and oversamplerLatency both
// work in blocks of blockSize samples.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

inline juce::MemoryBlock saveState (PluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// The blob's trees, read without checks: only for blobs this processor wrote.
inline std::vector<juce::ValueTree> treesOf (const juce::MemoryBlock& blob)
{
    std::vector<juce::ValueTree> trees;
    // The false flag makes the stream read the block in place instead of copying it, so the block
    // must outlive the loop.
    juce::MemoryInputStream in (blob, false);
    // Each readFromStream consumes one tree, so the vector holds the trees in the order they were
    // written.
    while (!in.isExhausted())
        trees.push_back (juce::ValueTree::readFromStream (in));
    return trees;
}

inline juce::MemoryBlock blobOf (const std::vector<juce::ValueTree>& trees)
{
    juce::MemoryOutputStream out;
    // Trees are written with no count or separator between them, the layout treesOf reads.
    for (const auto& tree : trees)
        tree.writeToStream (out);
    return out.getMemoryBlock();
}

inline void restore (PluginAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    // setStateInformation takes the size as an int, hence the cast.
    processor.setStateInformation (blob.getData(), (int)blob.getSize());
}

inline void restoreFromAnotherThread (PluginAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    // The lambda captures by reference. join keeps the caller waiting until the restore returns,
    // so processor and blob stay alive for the whole call.
    std::thread host ([&] { restore (processor, blob); });
    host.join();
}

inline juce::MemoryBlock saveStateFromAnotherThread (PluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    // The thread writes into block, and block is returned only after join, so the caller never
    // sees a half-written block.
    std::thread host ([&] { processor.getStateInformation (block); });
    host.join();
    return block;
}

// Until a save on a host's thread writes what a save on the message thread writes: the message
// thread has published its latest edits (it does so on a timer).
inline bool waitUntilPublished (PluginAudioProcessor& processor)
{
    // Each poll compares a host-thread save with a message-thread save. The result is false if
    // they still differ when the 30000 limit runs out.
    return test_support::pumpMessagesUntil (
        [&] { return saveStateFromAnotherThread (processor) == saveState (processor); }, 30000);
}

inline void setParameter (PluginAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameters().getParameter (id);
    // convertTo0to1 maps a value in the parameter's own range to the normalised value
    // setValueNotifyingHost takes, so callers pass plain values such as distinctiveState's 6.5 or
    // -12.25.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float rawParameter (PluginAudioProcessor& processor, const char* id)
{
    // Returns the value in plain units, the same units setParameter takes.
    return processor.getParameters().getRawParameterValue (id)->load();
}

inline juce::ValueTree settingsTree (int oversampling, bool dcBlocking, bool softClipping, bool gainLink)
{
    // Each setProperty returns the tree, so the chain builds one pluginSettings tree with four
    // properties. No undo manager is passed, so nothing is recorded.
    return juce::ValueTree (StateIds::pluginSettings)
        .setProperty (StateIds::oversampling, oversampling, nullptr)
        .setProperty (StateIds::dcBlocking, dcBlocking, nullptr)
        .setProperty (StateIds::softClipping, softClipping, nullptr)
        .setProperty (StateIds::gainLink, gainLink, nullptr);
}

// The live function's tree with every base-table entry set to `value` (BaseLayer mode then plays it).
inline juce::ValueTree constantTableFunction (PluginAudioProcessor& processor, double value, int editingMode = 0)
{
    auto tree = processor.getLUTRenderer().getTransferFunction().toValueTree();
    auto base = tree.getChildWithName (FunctionIds::baseLayer);
    // The table is sized from the live function, so it has one entry per table slot.
    std::vector<double> table ((size_t)processor.getLUTRenderer().getTransferFunction().getTableSize(), value);
    // The table is stored as raw doubles in a MemoryBlock of table.size() * sizeof (double) bytes.
    base.setProperty (FunctionIds::tableData,
                      juce::var (juce::MemoryBlock (table.data(), table.size() * sizeof (double))), nullptr);
    // The tree is only returned, not applied; callers put it into a blob and restore that.
    tree.setProperty (StateIds::editingMode, editingMode, nullptr);
    return tree;
}

// A state unlike the defaults in every part.
inline juce::MemoryBlock distinctiveState (PluginAudioProcessor& processor)
{
    setParameter (processor, ParameterIds::inputGain, 6.5f);
    setParameter (processor, ParameterIds::outputGain, -12.25f);
    setParameter (processor, ParameterIds::dryWetMix, 42.0f);

    // Starting from the live function tree keeps every property not set below in the form the
    // processor writes.
    auto function = processor.getLUTRenderer().getTransferFunction().toValueTree();
    juce::Array<juce::var> coefficients;
    // The first coefficient is 0.5 and the rest are 1/i², so entry 1 is 1.0, entry 2 is 0.25 and
    // entry 10 is 0.01.
    for (int i = 0; i < 41; ++i)
        coefficients.add (i == 0 ? 0.5 : 1.0 / (i * i));
    function.setProperty (FunctionIds::coefficients, coefficients, nullptr);
    function.setProperty (FunctionIds::normalizationEnabled, false, nullptr);
    function.setProperty (StateIds::editingMode, 2, nullptr);

    auto anchors = juce::ValueTree (FunctionIds::anchors);
    // Only anchors with x > 0 (0.1 and 1.0) get hasCustomTangent true, so both values of that flag
    // appear in the state.
    for (auto [x, y] : {std::pair{-1.0, -0.8}, {0.1, 0.3}, {1.0, 0.9}})
        anchors.appendChild (juce::ValueTree (FunctionIds::anchor)
                                 .setProperty (FunctionIds::anchorX, x, nullptr)
                                 .setProperty (FunctionIds::anchorY, y, nullptr)
                                 .setProperty (FunctionIds::tangent, 0.5, nullptr)
                                 .setProperty (FunctionIds::hasCustomTangent, x > 0.0, nullptr),
                             nullptr);
    // This relies on the function tree already having a splineLayer child.
    function.getChildWithName (FunctionIds::splineLayer).appendChild (anchors, nullptr);

    // Index 0 is kept as saved, so it carries the three parameters set above. Indices 1 and 2 are
    // replaced by the settings tree and the function tree.
    auto trees = treesOf (saveState (processor));
    trees[1] = settingsTree (3, false, false, true);
    trees[2] = function;
    // Restoring and then saving returns the processor's own encoding of this state rather than the
    // hand-built blob, so later saves can be compared byte for byte.
    restore (processor, blobOf (trees));
    return saveState (processor);
}

inline void fillSine (juce::AudioBuffer<double>& buffer, int64_t startFrame, double amplitude, double hz = 1000.0)
{
    // The phase comes from the absolute frame startFrame + i, so consecutive blocks join without a
    // jump. Every channel gets the same samples, and at the default 1000 Hz one period is 48
    // samples.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (
                ch, i,
                amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * (double)(startFrame + i) / sampleRate));
}

// Runs `seconds` of a sine through the processor; returns the output RMS over the last quarter.
inline double outputRmsOfSine (PluginAudioProcessor& processor, double amplitude, double seconds = 0.4)
{
    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Only whole blocks are run: the default 0.4 s gives 0.4 * 48000 / 512 = 37.5, which truncates
    // to 37 blocks.
    const auto numBlocks = (int)(seconds * sampleRate / blockSize);
    double sum = 0.0;
    int64_t count = 0;
    for (int block = 0; block < numBlocks; ++block)
    {
        fillSine (buffer, (int64_t)block * blockSize, amplitude);
        processor.processBlock (buffer, midi);
        // With 37 blocks, 37 * 3 / 4 = 27 in integer division, so blocks 27 to 36 (ten blocks of
        // channel 0 only) enter the RMS.
        if (block >= numBlocks * 3 / 4)
            for (int i = 0; i < blockSize; ++i, ++count)
                sum += buffer.getSample (0, i) * buffer.getSample (0, i);
    }
    return std::sqrt (sum / (double)count);
}

// The first table comes from the renderer thread; tests that compare runs wait for it.
inline void waitForFirstTable (PluginAudioProcessor& processor)
{
    // The result is ignored. Once the 2000 limit passes, the caller goes on whether or not the
    // table is ready.
    test_support::pumpMessagesUntil ([&] { return processor.getLUTRenderer().getTripleBuffer().isLutReady(); }, 2000);
}

class CountingListener : public juce::ChangeListener
{
public:
    // Counts every change message received. Callers read count after pumping messages.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

inline int oversamplerLatency (int index)
{
    // The second argument is the number of 2x stages, so index 2 means 4x. The last false allows a
    // fractional latency, which the int cast below truncates.
    juce::dsp::Oversampling<double> oversampler (
        2, (size_t)index, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
    // Prepared for blockSize, the block size the processor is run with in these tests.
    oversampler.initProcessing (blockSize);
    return (int)oversampler.getLatencyInSamples();
}
} // namespace processor_test
