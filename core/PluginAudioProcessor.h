#pragma once

#include "core/HostChangeNotifier.h"
#include "core/PostedCalls.h"
#include "core/UndoContext.h"
#include "core/editing/ContentStore.h"
#include "engine/LUTRenderer.h"
#include "engine/pipeline/AudioPipeline.h"
#include "engine/pipeline/AudioRingBuffer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace Service
{
class PresetManager;
}

namespace plugin_core
{
class HostStateStore;
class PresetBridge;
} // namespace plugin_core

namespace transfer_function_editor::Controllers
{
class TransferFunctionController;
}

namespace dsp_core::audio_pipeline
{
class DCBlockingFilter;
class DryWetMixStage;
class GainStage;
class OversamplingWrapper;
class SoftClippingStage;
} // namespace dsp_core::audio_pipeline

// The plug-in's audio processor: one per plug-in instance, created by the VST3 wrapper. It declares the
// buses and the three host parameters, runs the oversampled stage chain on the host's audio thread,
// reports its latency and keeps the four global settings with their undo steps. It owns the renderer
// with the live transfer function, the undo history, the editing controller and the preset manager,
// and outlives every editor. The state blob is the HostStateStore's job, presets the PresetBridge's.
//
// Threads: processBlock runs on the host's audio thread and takes no lock; the host may call the state
// save and restore on any thread (see HostStateStore); everything else runs on the message thread.
class PluginAudioProcessor : public juce::AudioProcessor
{
public:
    // Render modes of the live function for each editing mode (0 Paint, 1 Harmonic, 2 Spline,
    // 3 Equation); a restored mode outside 0..3 becomes Harmonic.
    static constexpr int defaultEditingMode = 1;
    static constexpr int maxOversamplingIndex = 4;
    static constexpr const char* programName = "Default";

    // The registry name of the processor's controller in the undo context.
    static constexpr const char* mainContextName = "main";

    // What prepareToPlay accepts from a host. A rate outside these bounds (infinite, NaN, zero or
    // negative above all) or a block size below 1 leaves the chain prepared for the last sane values,
    // or for the defaults before any came. A larger block size is lowered to the largest: longer
    // blocks are processed in slices of it.
    static constexpr double minSampleRate = 1000.0;
    static constexpr double maxSampleRate = 10.0e6;
    static constexpr int maxPreparedBlockSize = 1 << 16;
    static constexpr double defaultSampleRate = 44100.0;
    static constexpr int defaultBlockSize = 512;

    PluginAudioProcessor();
    ~PluginAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==================================================================================================
    const juce::String getName() const override { return "Glimmerfold Distortion"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    // A host's reset (transport jump, reactivation) clears every filter, smoother and delay line;
    // called while no block is being processed.
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    // While the host bypasses the plug-in, the dry signal is delayed by the reported latency, so that
    // the host's latency compensation keeps it in time.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    // The editor lives in a layer above this one, so the plug-in registers how to build it at start-up
    // (before the host can ask for a view). Without a registered factory the host gets no editor.
    using EditorFactory = juce::AudioProcessorEditor* (*)(PluginAudioProcessor&);
    static void setEditorFactory (EditorFactory factory) noexcept;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts list the one program by name; the VST3 validator refuses an unnamed one.
    const juce::String getProgramName (int) override { return programName; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==================================================================================================
    // Sets the oversampling factor 2^index (index clamped to 0..4) without an undo step, reports the
    // new latency and sends a change message, also when the value did not change. Any thread but the
    // audio thread: the audio thread takes the new factor up at its next block.
    void setOversamplingIndex (int index);

    //==================================================================================================
    // The global settings as the editor changes them: each records one undo step, and sends change
    // messages, unless the value equals the current one. Message thread.
    void setOversamplingIndexWithUndo (int index);      // clamped to 0..4; "Change Oversampling"
    void setDCBlockingEnabledWithUndo (bool enabled);   // "Enable DC Block" / "Disable DC Block"
    void setSoftClippingEnabledWithUndo (bool enabled); // "Enable Soft Clip" / "Disable Soft Clip"
    void setGainLinkEnabledWithUndo (bool enabled);     // "Link Gain" / "Unlink Gain"

    // Resets the function, its options and texts, the three parameters and the editing mode, as one
    // step "Initialize Preset" (the parameters join it unnamed), then calls onTransferFunctionRestored
    // at once. Message thread.
    void initializePreset();

    // Fills `out` with a preset file for the current function (the composite curve when harmonics or
    // spline anchors are in play, else the base table as it is), or leaves it empty when it cannot be
    // written. Message thread.
    void getPresetData (juce::MemoryBlock& out);

    transfer_function_editor::Controllers::TransferFunctionController* getController() noexcept
    {
        return controller.get();
    }
    Service::PresetManager& getPresetManager() noexcept { return *presetManager; }
    juce::UndoManager& getUndoManager() noexcept { return undoContext->undoManager; }
    plugin_core::UndoContext& getUndoContext() noexcept { return *undoContext; }
    // Tells the host of changes that no parameter shows; the settings setters, the controller's steps,
    // preset loads and saves and Initialize Preset report through it.
    plugin_core::HostChangeNotifier& getHostChangeNotifier() noexcept { return hostChanges; }
    // The calls the processor and its parts post to the message thread.
    plugin_core::PostedCalls& getPostedCalls() noexcept { return postedCalls; }

    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }
    dsp_core::LUTRenderer& getLUTRenderer() noexcept { return *lutRenderer; }
    dsp_core::audio_pipeline::AudioRingBuffer& getAudioRingBuffer() noexcept { return audioRingBuffer; }
    const dsp_core::audio_pipeline::AudioPipeline& getPipeline() const noexcept { return pipeline; }
    int getOversamplingIndex() const noexcept { return oversamplingIndex.load(); }
    bool isDCBlockingEnabled() const noexcept { return dcBlockingEnabled.load(); }
    bool isSoftClippingEnabled() const noexcept { return softClippingEnabled.load(); }
    bool isGainLinkEnabled() const noexcept { return gainLinkEnabled.load(); }

private:
    friend class plugin_core::HostStateStore; // restores the settings through applySettings

    void initializePipeline();
    void processDoubleBlock (juce::AudioBuffer<double>& buffer);
    void processInSlices (juce::AudioBuffer<double>& buffer);
    void updateLatencyAndOversampling();
    template <typename Sample> void delayByLatency (juce::AudioBuffer<Sample>& buffer) noexcept;

    // Stores the four settings of a restored state, reports the latency and sends one change message.
    void applySettings (int newOversamplingIndex, bool dcBlocking, bool softClipping, bool gainLink);

    // Stores a switch, sends a change message and records the step `stepName` whose perform and undo
    // store `enabled` and its opposite.
    void setSwitchWithUndo (std::atomic<bool>& setting, bool enabled, const juce::String& stepName);
    void setSwitch (std::atomic<bool>& setting, bool enabled);
    void performSettingsCommand (const juce::String& stepName, std::function<void (bool)> redo,
                                 std::function<void (bool)> undo);

    // Members in construction order; destruction runs in reverse.

    // Calls this processor and its parts post to the message thread; cancelled first in the destructor.
    plugin_core::PostedCalls postedCalls;
    plugin_core::HostChangeNotifier hostChanges{*this, postedCalls};

    std::unique_ptr<plugin_core::UndoContext> undoContext;
    std::unique_ptr<transfer_function_editor::ContentStore> contentStore; // the controller's base tables

    juce::AudioProcessorValueTreeState parameters; // state type "PARAMETERS"; records into the undo history
    std::atomic<float>* inputGainDb = nullptr;     // raw values in their own units, read per block
    std::atomic<float>* outputGainDb = nullptr;
    std::atomic<float>* dryWetMixPercent = nullptr;

    // Global settings, read by the audio thread every block.
    std::atomic<int> oversamplingIndex{0};
    std::atomic<bool> dcBlockingEnabled{true};
    std::atomic<bool> softClippingEnabled{true};
    std::atomic<bool> gainLinkEnabled{false};

public:
    // Sends a change message whenever a global setting changes; the editor listens.
    juce::ChangeBroadcaster settingsBroadcaster;

private:
    std::unique_ptr<dsp_core::LUTRenderer> lutRenderer;
    std::unique_ptr<Service::PresetManager> presetManager;
    std::unique_ptr<transfer_function_editor::Controllers::TransferFunctionController> controller;

public:
    // Set by an open editor, cleared when it closes; called on the message thread after a state restore,
    // in Initialize Preset and by every perform, undo and redo of a preset load.
    std::function<void()> onTransferFunctionRestored;

    // The editing mode to show (0 Paint, 1 Harmonic, 2 Spline, 3 Equation); persisted as "editingMode".
    std::atomic<int> editingMode{defaultEditingMode};

private:
    dsp_core::audio_pipeline::AudioPipeline pipeline; // one stage: the whole oversampled chain
    dsp_core::audio_pipeline::DryWetMixStage* dryWetStage = nullptr;
    dsp_core::audio_pipeline::OversamplingWrapper* oversamplingWrapper = nullptr;
    dsp_core::audio_pipeline::GainStage* inputGainStage = nullptr;
    dsp_core::audio_pipeline::GainStage* outputGainStage = nullptr;
    dsp_core::audio_pipeline::DCBlockingFilter* dcBlockingFilter = nullptr;
    dsp_core::audio_pipeline::SoftClippingStage* softClippingStage = nullptr;

    // The rate and block size the chain was last prepared for (message or host thread only).
    double preparedSampleRate = defaultSampleRate;
    int preparedBlockSize = defaultBlockSize;

    // Single-precision blocks are processed through it; sized in prepareToPlay for the largest block.
    juce::AudioBuffer<double> doublePrecisionBuffer;
    dsp_core::audio_pipeline::AudioRingBuffer audioRingBuffer;

    // Delay line for bypassed blocks, long enough for the largest factor's latency; audio thread only
    // after prepareToPlay.
    juce::AudioBuffer<double> bypassDelayLine;
    int bypassWritePosition = 0;

    // Serialises latency updates, which the message thread and a host thread may both start.
    std::mutex latencyLock;

    std::unique_ptr<plugin_core::PresetBridge> presetBridge;
    std::unique_ptr<plugin_core::HostStateStore> hostState; // made once the controller exists

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};
