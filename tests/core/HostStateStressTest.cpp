// A host saving and restoring the state on its own thread while audio runs and the user loads
// presets, undoes, redoes and edits on the message thread. Meant to run under ThreadSanitizer too
// (scripts/sanitize.sh thread): the rounds are bounded, not timed.
#include "tests/core/ProcessorTestSupport.h"

#include "core/editing/TransferFunctionController.h"
#include "core/presets/PresetCodec.h"
#include "core/presets/PresetManager.h"
#include "tests/core/presets/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using namespace processor_test;

namespace
{
// The host thread runs exactly this many rounds, so the test always collects 60 saved blobs and
// ends when they are done, not after a set time. Every fourth round (3, 7, …, 59) also restores
// one of them, 15 restores in all.
constexpr int hostRounds = 60;
// Frames per processBlock call on the audio thread, also the block size passed to prepareToPlay.
constexpr int audioBlock = 256;

// Samples tanh(drive · x) at size evenly spaced points over [-1, 1]. For example, size 3 and drive
// 1.5 give tanh(-1.5), 0, tanh(1.5). The two drives used below give two distinct curves that the
// final check can tell apart.
std::vector<double> tanhTable (int size, double drive)
{
    std::vector<double> table ((size_t)size);
    for (int i = 0; i < size; ++i)
        table[(size_t)i] = std::tanh (drive * (-1.0 + 2.0 * i / (size - 1)));
    return table;
}

// Writes the table as a serialized base layer and returns the file, so the call can sit in the
// preset array's initializer.
juce::File writePreset (const juce::File& file, const std::vector<double>& table)
{
    const auto bytes = Service::PresetCodec::serializeBaseLayer (table, (int)table.size(), "Stress").data;
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

// Reads the raw doubles of the base layer's tableData. A missing block gives an empty table, which
// matches none of the four expected curves and so fails the check.
std::vector<double> baseTableOf (const juce::ValueTree& function)
{
    const auto* block = function.getChildWithName (FunctionIds::baseLayer)[FunctionIds::tableData].getBinaryData();
    if (block == nullptr)
        return {};
    std::vector<double> table (block->getSize() / sizeof (double));
    std::memcpy (table.data(), block->getData(), table.size() * sizeof (double));
    return table;
}

// Runs whatever the message loop has queued, without waiting.
void dispatchPending()
{
    // Returns false once nothing is queued, so the loop stops as soon as the queue is drained.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
} // namespace

TEST (HostStateStress, HostThreadSavesAndRestoresWhileAudioRunsAndTheUserEdits)
{
    preset_test_support::TemporaryHome home;
    auto processor = std::make_unique<PluginAudioProcessor>();
    auto& controller = *processor->getController();
    const auto size = processor->getLUTRenderer().getTransferFunction().getTableSize();

    // Every curve the base table can hold during the run: the initial one, the one Initialize Preset
    // sets and the two presets.
    const auto initialTable = processor->getLUTRenderer().getTransferFunction().getBaseLayer();
    // Built on a separate processor, so reading the Initialize Preset curve leaves the processor
    // under test untouched.
    const auto resetTable = []
    {
        PluginAudioProcessor other;
        other.initializePreset();
        return other.getLUTRenderer().getTransferFunction().getBaseLayer();
    }();
    const auto warmTable = tanhTable (size, 1.5), hotTable = tanhTable (size, 6.0);
    const juce::File presets[] = {writePreset (home.folder().getChildFile ("Warm.tfunc"), warmTable),
                                  writePreset (home.folder().getChildFile ("Hot.tfunc"), hotTable)};

    // Prepared before the audio thread starts, so processBlock never runs unprepared.
    processor->prepareToPlay (sampleRate, audioBlock);
    std::atomic<bool> running{true};
    // Set by the audio thread when any output sample is NaN or infinite. It is read only after
    // that thread is joined.
    std::atomic<bool> nonFinite{false};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, audioBlock);
            juce::MidiBuffer midi;
            // The block counter carries the sine's phase across blocks.
            for (int64_t block = 0; running; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < audioBlock; ++i)
                        buffer.setSample (ch, i, 0.7f * (float)std::sin (0.03 * (double)(block * audioBlock + i)));
                // Host automation arrives with the audio.
                if (auto* gain = processor->getParameters().getParameter (ParameterIds::outputGain))
                    gain->setValueNotifyingHost (block % 2 == 0 ? 0.45f : 0.55f);
                processor->processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < audioBlock; ++i)
                        if (!std::isfinite (buffer.getSample (ch, i)))
                            nonFinite = true;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });

    // Only the host thread touches this until host.join(), so it needs no lock.
    std::vector<juce::MemoryBlock> saved;
    std::atomic<bool> hostDone{false};
    std::thread host (
        [&]
        {
            for (int round = 0; round < hostRounds; ++round)
            {
                juce::MemoryBlock blob;
                processor->getStateInformation (blob);
                saved.push_back (blob);
                if (round % 4 == 3)
                {
                    // Picks an earlier blob by round · 7 modulo the count so far. Round 3 with 4
                    // blobs restores index 1 (21 % 4); round 11 with 12 blobs restores index 5 (77
                    // % 12).
                    const auto& earlier = saved[(size_t)(round * 7 % (int)saved.size())];
                    processor->setStateInformation (earlier.getData(), (int)earlier.getSize());
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }
            hostDone = true;
        });

    auto& undoManager = processor->getUndoManager();
    // The message thread cycles through eight actions per round until the host finishes its
    // rounds.
    for (int round = 0; !hostDone; ++round)
    {
        switch (round % 8)
        {
        case 0:
        case 4:
            // (round / 8) % 2 alternates Warm and Hot from one cycle of eight to the next; cases 0
            // and 4 of one cycle load the same file.
            processor->getPresetManager().loadPreset (presets[(round / 8) % 2]);
            break;
        case 1:
        case 5:
            undoManager.undo();
            break;
        case 2:
            undoManager.redo();
            break;
        case 3:
        {
            std::array<double, transfer_function_editor::Snapshot::numCoefficients> harmonics{};
            harmonics[1] = 1.0;
            // round is 3 mod 8 here, so the extra harmonic lands at an index from 2 to 8.
            harmonics[(size_t)(2 + round % 7)] = 0.3;
            controller.executeWithUndo ("Adjust Harmonics", [&] { controller.setHarmonics (harmonics); });
            break;
        }
        case 6:
            controller.executeWithUndo ("Edit Equation",
                                        [&] { controller.equationText = "tanh(" + juce::String (round) + "x)"; });
            processor->setDCBlockingEnabledWithUndo (round % 16 < 8);
            setParameter (*processor, ParameterIds::inputGain, (float)(round % 24) - 12.0f);
            break;
        default:
            // Reached when round % 8 is 7; only every third such round (7, 31, 55, …) resets to
            // the Initialize Preset curve.
            if (round % 24 == 7)
                processor->initializePreset();
            break;
        }
        // Runs the asynchronous work queued by the edits and by the host's restores on this
        // thread.
        dispatchPending();
        juce::Thread::sleep (1);
    }

    // The host is joined before the audio thread is stopped, so audio runs through every host
    // round. The final pump delivers leftover messages before the processor is destroyed.
    host.join();
    running = false;
    audio.join();
    test_support::pumpMessages (50);
    EXPECT_FALSE (nonFinite.load());
    processor.reset();

    ASSERT_EQ (saved.size(), (size_t)hostRounds);
    // Identical blobs are checked once.
    std::vector<juce::MemoryBlock> distinct;
    for (const auto& blob : saved)
        if (std::find (distinct.begin(), distinct.end(), blob) == distinct.end())
            distinct.push_back (blob);

    for (size_t i = 0; i < distinct.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto trees = treesOf (distinct[i]);
        ASSERT_EQ (trees.size(), 3u);

        // Never half of one curve and half of another.
        const auto table = baseTableOf (trees[2]);
        // A torn base table would equal none of the four whole curves.
        EXPECT_TRUE (table == initialTable || table == resetTable || table == warmTable || table == hotTable);

        PluginAudioProcessor fresh;
        // Round trip: restoring into a fresh processor and saving again must give back the same
        // bytes.
        restore (fresh, distinct[i]);
        EXPECT_EQ (saveState (fresh), distinct[i]);
    }
}
