/*
 * Builds and runs the plug-in's audio processing: a chain of input gain, a meter feed into the
 * ring buffer, soft clipping, waveshaping through the renderer's curve, DC blocking and output
 * gain, wrapped in dry/wet mixing and oversampling. Parameters and settings are atomics that the
 * message thread sets and the audio thread reads at the start of each block or slice, so a change
 * reaches the stages at the next one. Single-precision blocks are copied into a preallocated
 * double buffer, and long blocks are cut into slices no longer than the prepared size. Setting
 * changes go through undo steps that tell the host, while state and presets are handed to the
 * state store and the preset bridge. The constructor and destructor order matters: the renderer
 * starts before the state store exists, and posted calls and the store go before the controller.
 */
#include "core/PluginAudioProcessor.h"

#include "core/HostStateStore.h"
#include "core/PluginIds.h"
#include "core/PluginSettingsCommand.h"
#include "core/PresetBridge.h"
#include "core/editing/TransferFunctionController.h"
#include "core/presets/PresetManager.h"
#include "engine/pipeline/AudioInputWriter.h"
#include "engine/pipeline/DCBlockingFilter.h"
#include "engine/pipeline/DryWetMixStage.h"
#include "engine/pipeline/GainStage.h"
#include "engine/pipeline/OversamplingWrapper.h"
#include "engine/pipeline/PipelineBuilder.h"
#include "engine/pipeline/SoftClippingStage.h"
#include "engine/pipeline/WaveshapingStage.h"

#include <algorithm>
#include <cmath>

namespace
{
// Percent to the wet share in [0, 1]; NaN counts as fully wet.
double percentToMix (double percent) noexcept
{
    // Example: 50 gives 0.5, 150 is capped to 1.0 and -5 becomes 0.0.
    const auto mix = percent / 100.0;
    if (std::isnan (mix))
        return 1.0;
    return mix < 0.0 ? 0.0 : std::min (1.0, mix);
}

// dB to a linear factor; -100 dB or less gives silence, and so does NaN, which compares false.
double decibelsToGain (double decibels) noexcept
{
    // Example: +6 dB gives about 1.995, -6 dB about 0.501 and -120 dB exactly 0.
    return juce::Decibels::decibelsToGain (decibels, -100.0);
}
} // namespace

//======================================================================================================
PluginAudioProcessor::PluginAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      undoContext (std::make_unique<plugin_core::UndoContext>()),
      contentStore (std::make_unique<transfer_function_editor::ContentStore>()),
      parameters (*this, &undoContext->undoManager, plugin_core::StateIds::parameters, createParameterLayout()),
      inputGainDb (parameters.getRawParameterValue (plugin_core::ParameterIds::inputGain)),
      outputGainDb (parameters.getRawParameterValue (plugin_core::ParameterIds::outputGain)),
      dryWetMixPercent (parameters.getRawParameterValue (plugin_core::ParameterIds::dryWetMix)),
      lutRenderer (std::make_unique<dsp_core::LUTRenderer>()),
      presetBridge (std::make_unique<plugin_core::PresetBridge> (*this, postedCalls))
{
    presetManager = presetBridge->createPresetManager();
    // The pipeline is built before the controller, and the waveshaping stage is given the address
    // of the lutRenderer member, not the renderer itself.
    initializePipeline();

    // The controller edits the renderer's live transfer function and records its steps in the same
    // undo manager as the parameters.
    controller = std::make_unique<transfer_function_editor::Controllers::TransferFunctionController> (
        lutRenderer->getTransferFunction(), &undoContext->undoManager, nullptr, nullptr, contentStore.get());
    // The registry entry is what lets the undo context find this controller and content store; the
    // destructor erases it before the controller goes.
    undoContext->registry[mainContextName] = {controller.get(), contentStore.get()};
    // Each applied editing step marks the host state as changed, just as a settings step does.
    controller->onStepApplied = [this] { hostChanges.stateChanged(); };

    // The renderer computes its first curve (and the normalisation scalar with it) before the state
    // store's timer starts reading the function: when a host constructs the plug-in on a thread of
    // its own, that timer runs on the plug-in's message thread at once.
    lutRenderer->start();
    // Created last: the store reads the processor's controller and parameters as soon as it is
    // constructed.
    hostState = std::make_unique<plugin_core::HostStateStore> (*this, postedCalls);
}

PluginAudioProcessor::~PluginAudioProcessor()
{
    // Waits for a posted call that is running right now; later ones do nothing.
    postedCalls.cancelAll();
    // Destroying the store stops its publishing timer, so it cannot read the controller after that
    // is reset below.
    hostState.reset();

    // The controller goes before the preset manager and the renderer whose function it edits; its
    // steps leave the undo history with it.
    undoContext->registry.erase (mainContextName);
    controller.reset();
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginAudioProcessor::createParameterLayout()
{
    // The processor reads the three parameters by these IDs. Gains run from -36 to +36 dB starting
    // at 0, and the mix runs from 0 to 100 percent starting fully wet.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    using namespace plugin_core;
    const auto add = [&layout] (const char* id, const char* name, float minimum, float maximum, float initial)
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{id, ParameterIds::versionHint}, name,
                                                                 minimum, maximum, initial));
    };
    add (ParameterIds::inputGain, ParameterNames::inputGain, -36.0f, 36.0f, 0.0f);
    add (ParameterIds::outputGain, ParameterNames::outputGain, -36.0f, 36.0f, 0.0f);
    add (ParameterIds::dryWetMix, ParameterNames::dryWetMix, 0.0f, 100.0f, 100.0f);
    return layout;
}

void PluginAudioProcessor::initializePipeline()
{
    using namespace dsp_core::audio_pipeline;

    PipelineBuilder builder;
    builder.wrapWithDryWet = true;
    builder.wrapWithOversampling = true;
    // Index 0 is the factor the wrapper starts with until a setting or a restore changes it.
    builder.oversamplingIndex = 0;

    // Every stage hands on only safe samples: the meter feed and the output gain, which follow one,
    // need not check theirs.
    builder.addGainStage (StageType::InputGain)
        .addStage (StageType::AudioInputWriter,
                   std::make_unique<AudioInputWriter> (&audioRingBuffer, IncomingSamples::alreadySafe))
        .addStage (StageType::SoftClip, std::make_unique<SoftClippingStage>())
        .addStage (StageType::Waveshaper, std::make_unique<WaveshapingStage> (&lutRenderer))
        .addStage (StageType::DCBlock, std::make_unique<DCBlockingFilter>())
        .addGainStage (StageType::OutputGain, IncomingSamples::alreadySafe);

    // The stage pointers taken below point into stages that the pipeline owns once the root is
    // moved into it. A missing stage, or one of another type, leaves a null pointer, which
    // processDoubleBlock checks for.
    auto built = builder.build();

    inputGainStage = built.getGainStage (StageType::InputGain);
    outputGainStage = built.getGainStage (StageType::OutputGain);
    oversamplingWrapper = built.stageMap.oversamplingStage;
    dryWetStage = built.stageMap.dryWetStage;
    dcBlockingFilter = dynamic_cast<DCBlockingFilter*> (built.findStage (stageTypeToString (StageType::DCBlock)));
    softClippingStage = dynamic_cast<SoftClippingStage*> (built.findStage (stageTypeToString (StageType::SoftClip)));

    pipeline.addStage (std::move (built.root));
}

//======================================================================================================
void PluginAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The stages turn the rate into integer ramp and fade lengths and multiply the block size by the
    // oversampling factor: a value they cannot use must not reach them. NaN fails both comparisons.
    if (sampleRate >= minSampleRate && sampleRate <= maxSampleRate)
        preparedSampleRate = sampleRate;
    // A zero or negative size keeps the size from an earlier call, and larger sizes are capped at
    // maxPreparedBlockSize.
    if (maximumExpectedSamplesPerBlock > 0)
        preparedBlockSize = std::min (maximumExpectedSamplesPerBlock, maxPreparedBlockSize);
    const auto rate = preparedSampleRate;
    const auto maxBlock = preparedBlockSize;

    lutRenderer->getTripleBuffer().prepare (rate);
    audioRingBuffer.setNumChannels (getTotalNumInputChannels());
    pipeline.prepare (rate, maxBlock);

    // The work buffer for single-precision blocks never grows on the audio thread.
    const auto numChannels = std::max ({2, getTotalNumInputChannels(), getTotalNumOutputChannels()});
    // The last argument avoids reallocation when the size shrinks. This buffer's length is the
    // slice length both process paths use, so it stays zero until the first prepare.
    doublePrecisionBuffer.setSize (numChannels, maxBlock, false, false, true);

    // The delay line is sized for the longest latency of any factor, so a later factor change
    // never needs a larger line. The +1 lets a delay equal to that latency fit, since
    // delayByLatency clamps to length - 1.
    int longestLatency = 0;
    if (oversamplingWrapper != nullptr)
        for (int index = 0; index <= maxOversamplingIndex; ++index)
            longestLatency =
                std::max (longestLatency, (int)oversamplingWrapper->getOversampler (index).getLatencyInSamples());
    bypassDelayLine.setSize (numChannels, longestLatency + 1);
    bypassDelayLine.clear();
    bypassWritePosition = 0;

    // Re-applies the current factor and reports the chain's latency for the newly prepared rate
    // and size.
    updateLatencyAndOversampling();
}

void PluginAudioProcessor::reset()
{
    pipeline.reset();
    // Clears the bypass history so stale audio from before the reset is not replayed.
    bypassDelayLine.clear();
    bypassWritePosition = 0;
}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto sliceLength = doublePrecisionBuffer.getNumSamples();
    if (sliceLength == 0) // not prepared
        return;

    // Channels beyond the work buffer's count pass through the float buffer unchanged.
    const auto numChannels = std::min (buffer.getNumChannels(), doublePrecisionBuffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    for (int start = 0; start < numSamples; start += sliceLength)
    {
        const auto length = std::min (sliceLength, numSamples - start);
        // The work buffer is a view onto the preallocated storage, so nothing is allocated here.
        // Example: 1000 samples with a slice length of 512 are processed as 512 and then 488.
        juce::AudioBuffer<double> work (doublePrecisionBuffer.getArrayOfWritePointers(), numChannels, 0, length);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto* source = buffer.getReadPointer (ch, start);
            auto* dest = work.getWritePointer (ch);
            for (int i = 0; i < length; ++i)
                dest[i] = (double)source[i];
        }

        processDoubleBlock (work);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto* source = work.getReadPointer (ch);
            auto* dest = buffer.getWritePointer (ch, start);
            for (int i = 0; i < length; ++i)
                dest[i] = (float)source[i];
        }
    }
}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processInSlices (buffer);
}

void PluginAudioProcessor::processInSlices (juce::AudioBuffer<double>& buffer)
{
    const auto sliceLength = doublePrecisionBuffer.getNumSamples();
    if (sliceLength == 0) // not prepared
        return;

    const auto numSamples = buffer.getNumSamples();
    // A block that fits is processed in place with no view at all.
    if (numSamples <= sliceLength)
    {
        processDoubleBlock (buffer);
        return;
    }

    // Longer than the chain was prepared for: the stages' buffers hold only sliceLength frames.
    for (int start = 0; start < numSamples; start += sliceLength)
    {
        // Each slice is a view at offset `start` into the host's buffer, so the stages write
        // straight into it.
        juce::AudioBuffer<double> slice (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                         std::min (sliceLength, numSamples - start));
        processDoubleBlock (slice);
    }
}

void PluginAudioProcessor::processDoubleBlock (juce::AudioBuffer<double>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    // Relaxed loads are enough: each value stands alone, and a change only needs to arrive by the
    // next block or slice.
    if (inputGainStage != nullptr)
        inputGainStage->setGainLinear (decibelsToGain (inputGainDb->load (std::memory_order_relaxed)));
    if (outputGainStage != nullptr)
        outputGainStage->setGainLinear (decibelsToGain (outputGainDb->load (std::memory_order_relaxed)));
    if (dryWetStage != nullptr)
        dryWetStage->setMix (percentToMix (dryWetMixPercent->load (std::memory_order_relaxed)));
    if (dcBlockingFilter != nullptr)
        dcBlockingFilter->setEnabled (dcBlockingEnabled.load (std::memory_order_relaxed));
    if (softClippingStage != nullptr)
        softClippingStage->setEnabled (softClippingEnabled.load (std::memory_order_relaxed));

    pipeline.process (buffer);
}

void PluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    delayByLatency (buffer);
}

void PluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    delayByLatency (buffer);
}

template <typename Sample> void PluginAudioProcessor::delayByLatency (juce::AudioBuffer<Sample>& buffer) noexcept
{
    const auto length = bypassDelayLine.getNumSamples();
    if (length == 0) // not prepared
        return;

    // Example: with a line length of 5, a delay of 2 and a write position of 3, the sample read is
    // at (3 - 2 + 5) % 5 = 1, written two samples earlier. A delay of 0 returns the sample just
    // written.
    const auto delay = std::clamp (getLatencySamples(), 0, length - 1);
    const auto numChannels = std::min (buffer.getNumChannels(), bypassDelayLine.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        auto* line = bypassDelayLine.getWritePointer (ch);
        // Every channel starts from the same position, and the shared position only advances once
        // all channels are done.
        auto write = bypassWritePosition;
        for (int i = 0; i < numSamples; ++i)
        {
            line[write] = (double)samples[i];
            samples[i] = (Sample)line[(write - delay + length) % length];
            write = (write + 1) % length;
        }
    }
    bypassWritePosition = (bypassWritePosition + numSamples) % length;
}

bool PluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    // Only mono or stereo is accepted, with the input matching the output; mono in with stereo out
    // is refused.
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

//======================================================================================================
void PluginAudioProcessor::setOversamplingIndex (int index)
{
    // Example: 99 becomes maxOversamplingIndex and -1 becomes 0.
    oversamplingIndex = std::clamp (index, 0, maxOversamplingIndex);
    updateLatencyAndOversampling();
    settingsBroadcaster.sendChangeMessage();
}

void PluginAudioProcessor::updateLatencyAndOversampling()
{
    // prepareToPlay and the setting setters can reach this from different threads. The lock keeps
    // the factor handed to the wrapper and the latency reported for it in step.
    const std::scoped_lock lock (latencyLock);

    // The wrapper hands the factor to the audio thread, which re-prepares the inner chain at its next
    // block; the latency it reports is already the new factor's.
    if (oversamplingWrapper != nullptr)
        oversamplingWrapper->setFactorIndex (oversamplingIndex.load());

    const auto latency = pipeline.getLatencySamples();
    // The host is told of a new latency only when it differs from the one already reported.
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

//======================================================================================================
void PluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    hostState->save (destData);
}

void PluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    hostState->restore (data, sizeInBytes);
}

void PluginAudioProcessor::applySettings (int newOversamplingIndex, bool dcBlocking, bool softClipping, bool gainLink)
{
    // Sets all four settings together without an undo step and without telling the host of a state
    // change.
    oversamplingIndex = std::clamp (newOversamplingIndex, 0, maxOversamplingIndex);
    dcBlockingEnabled = dcBlocking;
    softClippingEnabled = softClipping;
    gainLinkEnabled = gainLink;

    updateLatencyAndOversampling();
    settingsBroadcaster.sendChangeMessage();
}

//======================================================================================================
void PluginAudioProcessor::setOversamplingIndexWithUndo (int index)
{
    // The clamp comes before the comparison, so asking for 99 when already at the maximum records
    // no step.
    const auto newIndex = std::clamp (index, 0, maxOversamplingIndex);
    const auto oldIndex = oversamplingIndex.load();
    if (newIndex == oldIndex)
        return;

    // The new value is applied before the step is recorded; the step's first perform then applies
    // the same value again, which changes nothing.
    oversamplingIndex = newIndex;
    updateLatencyAndOversampling();
    settingsBroadcaster.sendChangeMessage();

    performSettingsCommand (
        "Change Oversampling", [this, newIndex] (bool) { setOversamplingIndex (newIndex); },
        [this, oldIndex] (bool) { setOversamplingIndex (oldIndex); });
}

void PluginAudioProcessor::setDCBlockingEnabledWithUndo (bool enabled)
{
    setSwitchWithUndo (dcBlockingEnabled, enabled, enabled ? "Enable DC Block" : "Disable DC Block");
}

void PluginAudioProcessor::setSoftClippingEnabledWithUndo (bool enabled)
{
    setSwitchWithUndo (softClippingEnabled, enabled, enabled ? "Enable Soft Clip" : "Disable Soft Clip");
}

void PluginAudioProcessor::setGainLinkEnabledWithUndo (bool enabled)
{
    setSwitchWithUndo (gainLinkEnabled, enabled, enabled ? "Link Gain" : "Unlink Gain");
}

void PluginAudioProcessor::setSwitchWithUndo (std::atomic<bool>& setting, bool enabled, const juce::String& stepName)
{
    // An unchanged value records no step and sends no change message.
    if (setting.load() == enabled)
        return;

    setSwitch (setting, enabled);

    // The setting is a member of this processor, which owns the undo history and so outlives the step.
    performSettingsCommand (
        stepName, [this, &setting, enabled] (bool) { setSwitch (setting, enabled); },
        [this, &setting, enabled] (bool) { setSwitch (setting, !enabled); });
}

void PluginAudioProcessor::setSwitch (std::atomic<bool>& setting, bool enabled)
{
    // The value is stored first so that listeners reacting to the change message read the new
    // value.
    setting = enabled;
    settingsBroadcaster.sendChangeMessage();
}

void PluginAudioProcessor::performSettingsCommand (const juce::String& stepName, std::function<void (bool)> redo,
                                                   std::function<void (bool)> undo)
{
    auto& undoManager = undoContext->undoManager;

    // The undo manager refuses (and deletes) an action performed from inside an undo or redo; a
    // change made then belongs to the step being restored. The setter has applied it already.
    if (undoManager.isPerformingUndoRedo())
    {
        hostChanges.stateChanged();
        return;
    }

    // Every perform (the first one records the step) and undo tells the host.
    const auto told = [this] (std::function<void (bool)> apply)
    {
        return [this, apply = std::move (apply)] (bool unused)
        {
            if (apply)
                apply (unused);
            hostChanges.stateChanged();
        };
    };
    // Each setting change is its own transaction, so one undo reverts exactly one change.
    undoManager.beginNewTransaction (stepName);
    undoManager.perform (
        new Commands::PluginSettingsCommand (stepName, told (std::move (redo)), told (std::move (undo))));
}

//======================================================================================================
void PluginAudioProcessor::initializePreset()
{
    presetBridge->initializePreset();
}

void PluginAudioProcessor::getPresetData (juce::MemoryBlock& out)
{
    presetBridge->getPresetData (out);
}

//======================================================================================================
namespace
{
// One factory is shared by every instance in the process. It is read atomically because hosts may
// ask for editors on other threads.
std::atomic<PluginAudioProcessor::EditorFactory> registeredEditorFactory{nullptr};
}

void PluginAudioProcessor::setEditorFactory (EditorFactory factory) noexcept
{
    registeredEditorFactory.store (factory);
}

juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    const auto factory = registeredEditorFactory.load();
    // Without a registered factory the plug-in has no editor, which matches hasEditor.
    return factory != nullptr ? factory (*this) : nullptr;
}

bool PluginAudioProcessor::hasEditor() const
{
    return registeredEditorFactory.load() != nullptr;
}

//======================================================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The host's entry point: each call makes a fresh instance, which the caller owns.
    return new PluginAudioProcessor();
}
