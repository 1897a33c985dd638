#include "core/PluginAudioProcessor.h"

#include "core/PluginSettingsCommand.h"
#include "core/PresetSnapshotCommand.h"
#include "core/ValueTreeStreamValidator.h"
#include "core/editing/EditingMode.h"
#include "core/editing/TransferFunctionController.h"
#include "core/presets/ArtistSettings.h"
#include "core/presets/PresetCodec.h"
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
#include <cstring>
#include <optional>
#include <vector>

namespace
{
namespace ids
{
const juce::Identifier parameters ("PARAMETERS");
const juce::Identifier pluginSettings ("PluginSettings");
const juce::Identifier transferFunction ("LayeredTransferFunction");
const juce::Identifier oversampling ("oversampling");
const juce::Identifier dcBlocking ("dcBlocking");
const juce::Identifier softClipping ("softClipping");
const juce::Identifier gainLink ("gainLink");
const juce::Identifier editingMode ("editingMode");
const juce::Identifier currentPresetPath ("currentPresetPath");
const juce::Identifier equationText ("equationText");
const juce::Identifier baseLayer ("BaseLayer");
const juce::Identifier tableData ("tableData");
const juce::Identifier preset ("Preset");
const juce::Identifier formatVersion ("formatVersion");
const juce::Identifier presetName ("presetName");
} // namespace ids

constexpr int presetFormatVersion = 3;
constexpr int numHarmonicCoefficients = 41; // coefficient 0 weights the base table, 1..40 the harmonics

// A harmonic this small counts as absent when deciding whether a preset must bake the curve.
constexpr double harmonicPresenceThreshold = 1e-9;

// Normalised parameter values that Initialize Preset sets: 0 dB on the symmetric gain ranges, 100 %.
constexpr float initialGainNormalised = 0.5f;
constexpr float initialMixNormalised = 1.0f;

constexpr const char* inputGainId = "inputGain";
constexpr const char* outputGainId = "outputGain";
constexpr const char* dryWetMixId = "dry_wet_mix";

// dB to a linear factor; -100 dB or less, and NaN, give silence.
double decibelsToLinear (double decibels) noexcept
{
    return decibels > -100.0 ? std::pow (10.0, decibels * 0.05) : 0.0;
}

// Percent to the wet share in [0, 1]; NaN counts as fully wet.
double percentToMix (double percent) noexcept
{
    const auto mix = percent / 100.0;
    if (std::isnan (mix))
        return 1.0;
    return mix < 0.0 ? 0.0 : std::min (1.0, mix);
}

// A stored number as an int clamped to [low, high]; NaN gives `low`. The clamp comes before the cast,
// which is undefined for a double outside the int range.
int clampedInt (const juce::var& value, int low, int high)
{
    const auto d = static_cast<double> (value);
    if (std::isnan (d))
        return low;
    return (int)std::clamp (d, (double)low, (double)high);
}

// A preset tree's "formatVersion" as an int, 0 when absent; a number out of the int range is no
// version this program wrote.
int formatVersionOf (const juce::ValueTree& preset)
{
    const auto& value = preset.getProperty (ids::formatVersion, 0);
    if (value.isDouble())
    {
        const auto d = static_cast<double> (value);
        return (d > -2147483648.0 && d < 2147483648.0) ? (int)d : 0;
    }
    return static_cast<int> (value);
}

juce::File presetFolderUnder (juce::File::SpecialLocationType location)
{
    return juce::File::getSpecialLocation (location)
        .getChildFile ("Quillon Instruments")
        .getChildFile ("Transfer Functions");
}

int editingModeFrom (const juce::ValueTree& tree)
{
    if (!tree.hasProperty (ids::editingMode))
        return PluginAudioProcessor::defaultEditingMode;

    const auto d = static_cast<double> (tree.getProperty (ids::editingMode));
    return (d >= 0.0 && d < 4.0) ? (int)d : PluginAudioProcessor::defaultEditingMode;
}

dsp_core::LayeredTransferFunction::RenderMode renderModeFor (int editingMode) noexcept
{
    using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;
    switch (editingMode)
    {
    case 1:
        return RenderMode::Harmonics;
    case 2:
        return RenderMode::Spline;
    default:
        return RenderMode::BaseLayer;
    }
}

bool isFinite (const juce::var& value)
{
    if (value.isDouble())
        return std::isfinite ((double)value);

    if (const auto* array = value.getArray())
        return std::all_of (array->begin(), array->end(), [] (const juce::var& v) { return isFinite (v); });

    return true;
}

bool hasFiniteTable (const juce::ValueTree& baseLayer)
{
    const auto* block = baseLayer.getProperty (ids::tableData).getBinaryData();
    if (block == nullptr)
        return true;

    const auto* bytes = static_cast<const char*> (block->getData());
    for (size_t offset = 0; offset + sizeof (double) <= block->getSize(); offset += sizeof (double))
    {
        double value;
        std::memcpy (&value, bytes + offset, sizeof (value));
        if (!std::isfinite (juce::ByteOrder::swapIfBigEndian (value)))
            return false;
    }
    return true;
}

// The system never stores NaN or infinity (equations that produce them are refused, painted values
// are clamped), so a tree that holds one is not a state it wrote.
bool holdsOnlyFiniteNumbers (const juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (!isFinite (tree.getProperty (tree.getPropertyName (i))))
            return false;

    if (tree.hasType (ids::baseLayer) && !hasFiniteTable (tree))
        return false;

    for (const auto& child : tree)
        if (!holdsOnlyFiniteNumbers (child))
            return false;

    return true;
}

// The trees of a state blob, one after another, when every byte belongs to a well-formed tree and
// every number in them is finite; nothing otherwise.
std::optional<std::vector<juce::ValueTree>> readStateTrees (const void* data, size_t size)
{
    std::vector<juce::ValueTree> trees;
    const auto* bytes = static_cast<const char*> (data);

    for (size_t offset = 0; offset < size;)
    {
        size_t used = 0;
        auto tree = plugin_core::ValueTreeStreamValidator::readTree (bytes + offset, size - offset, &used);

        if (!tree.isValid() || used == 0 || !holdsOnlyFiniteNumbers (tree))
            return std::nullopt;

        trees.push_back (std::move (tree));
        offset += used;
    }

    if (trees.empty())
        return std::nullopt;
    return trees;
}
} // namespace

//======================================================================================================
struct PluginAudioProcessor::PostedCallTarget
{
    std::mutex lock; // held while a posted call runs, and by the destructor when it clears `processor`
    PluginAudioProcessor* processor = nullptr;
};

PluginAudioProcessor::PluginAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      undoContext (std::make_unique<plugin_core::UndoContext>()),
      contentStore (std::make_unique<transfer_function_editor::ContentStore>()),
      parameters (*this, &undoContext->undoManager, ids::parameters, createParameterLayout()),
      inputGainDb (parameters.getRawParameterValue (inputGainId)),
      outputGainDb (parameters.getRawParameterValue (outputGainId)),
      dryWetMixPercent (parameters.getRawParameterValue (dryWetMixId)),
      lutRenderer (std::make_unique<dsp_core::LUTRenderer>()), postedCallTarget (std::make_shared<PostedCallTarget>())
{
    postedCallTarget->processor = this;
    createPresetManager();
    initializePipeline();

    controller = std::make_unique<transfer_function_editor::Controllers::TransferFunctionController> (
        lutRenderer->getTransferFunction(), &undoContext->undoManager, nullptr, nullptr, contentStore.get());
    undoContext->registry[mainContextName] = {controller.get(), contentStore.get()};

    lutRenderer->start();
}

PluginAudioProcessor::~PluginAudioProcessor()
{
    {
        // Waits for a posted call that is running right now; later ones find no processor.
        const std::scoped_lock lock (postedCallTarget->lock);
        postedCallTarget->processor = nullptr;
    }

    // The controller goes before the preset manager and the renderer whose function it edits; its
    // steps leave the undo history with it.
    undoContext->registry.erase (mainContextName);
    controller.reset();
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{inputGainId, 0}, "Input Gain", -36.0f,
                                                             36.0f, 0.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{outputGainId, 0}, "Output Gain", -36.0f,
                                                             36.0f, 0.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{dryWetMixId, 0}, "Dry/Wet Mix", 0.0f,
                                                             100.0f, 100.0f));
    return layout;
}

void PluginAudioProcessor::initializePipeline()
{
    using namespace dsp_core::audio_pipeline;

    PipelineBuilder builder;
    builder.wrapWithDryWet = true;
    builder.wrapWithOversampling = true;
    builder.oversamplingIndex = 0;

    builder.addGainStage (StageType::InputGain)
        .addStage (StageType::AudioInputWriter, std::make_unique<AudioInputWriter> (&audioRingBuffer))
        .addStage (StageType::SoftClip, std::make_unique<SoftClippingStage>())
        .addStage (StageType::Waveshaper, std::make_unique<WaveshapingStage> (&lutRenderer))
        .addStage (StageType::DCBlock, std::make_unique<DCBlockingFilter>())
        .addGainStage (StageType::OutputGain);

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
    const auto maxBlock = std::max (1, maximumExpectedSamplesPerBlock);

    lutRenderer->getTripleBuffer().prepare (sampleRate);
    audioRingBuffer.setNumChannels (getTotalNumInputChannels());
    pipeline.prepare (sampleRate, maxBlock);

    // The work buffer for single-precision blocks never grows on the audio thread.
    const auto numChannels = std::max ({2, getTotalNumInputChannels(), getTotalNumOutputChannels()});
    doublePrecisionBuffer.setSize (numChannels, maxBlock, false, false, true);

    int longestLatency = 0;
    if (oversamplingWrapper != nullptr)
        for (int index = 0; index <= maxOversamplingIndex; ++index)
            longestLatency =
                std::max (longestLatency, (int)oversamplingWrapper->getOversampler (index).getLatencyInSamples());
    bypassDelayLine.setSize (numChannels, longestLatency + 1);
    bypassDelayLine.clear();
    bypassWritePosition = 0;

    updateLatencyAndOversampling();
}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto sliceLength = doublePrecisionBuffer.getNumSamples();
    if (sliceLength == 0) // not prepared
        return;

    const auto numChannels = std::min (buffer.getNumChannels(), doublePrecisionBuffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    for (int start = 0; start < numSamples; start += sliceLength)
    {
        const auto length = std::min (sliceLength, numSamples - start);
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
    if (numSamples <= sliceLength)
    {
        processDoubleBlock (buffer);
        return;
    }

    // Longer than the chain was prepared for: the stages' buffers hold only sliceLength frames.
    for (int start = 0; start < numSamples; start += sliceLength)
    {
        juce::AudioBuffer<double> slice (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                         std::min (sliceLength, numSamples - start));
        processDoubleBlock (slice);
    }
}

void PluginAudioProcessor::processDoubleBlock (juce::AudioBuffer<double>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    if (inputGainStage != nullptr)
        inputGainStage->setGainLinear (decibelsToLinear (inputGainDb->load (std::memory_order_relaxed)));
    if (outputGainStage != nullptr)
        outputGainStage->setGainLinear (decibelsToLinear (outputGainDb->load (std::memory_order_relaxed)));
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

    const auto delay = std::clamp (getLatencySamples(), 0, length - 1);
    const auto numChannels = std::min (buffer.getNumChannels(), bypassDelayLine.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        auto* line = bypassDelayLine.getWritePointer (ch);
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
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

//======================================================================================================
void PluginAudioProcessor::setOversamplingIndex (int index)
{
    oversamplingIndex = std::clamp (index, 0, maxOversamplingIndex);
    updateLatencyAndOversampling();
    settingsBroadcaster.sendChangeMessage();
}

void PluginAudioProcessor::updateLatencyAndOversampling()
{
    const std::scoped_lock lock (latencyLock);

    // The wrapper hands the factor to the audio thread, which re-prepares the inner chain at its next
    // block; the latency it reports is already the new factor's.
    if (oversamplingWrapper != nullptr)
        oversamplingWrapper->setFactorIndex (oversamplingIndex.load());

    const auto latency = pipeline.getLatencySamples();
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

//======================================================================================================
void PluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream out (destData, true);

    // copyState flushes the current values into the tree and copies it under the parameter state's lock.
    const auto parameterTree = parameters.copyState();
    if (parameterTree.isValid())
        parameterTree.writeToStream (out);

    juce::ValueTree settings (ids::pluginSettings);
    settings.setProperty (ids::oversampling, oversamplingIndex.load(), nullptr);
    settings.setProperty (ids::dcBlocking, dcBlockingEnabled.load(), nullptr);
    settings.setProperty (ids::softClipping, softClippingEnabled.load(), nullptr);
    settings.setProperty (ids::gainLink, gainLinkEnabled.load(), nullptr);
    settings.writeToStream (out);

    createTransferFunctionTreeForSave().writeToStream (out);
}

juce::ValueTree PluginAudioProcessor::createTransferFunctionTreeForSave()
{
    const std::scoped_lock lock (transferFunctionStateLock);

    juce::String presetPath, equation;
    if (controller != nullptr)
    {
        presetPath = controller->currentPresetPath;
        equation = controller->equationText;
    }

    juce::ValueTree tree;
    if (pendingTransferFunctionTree.isValid())
    {
        if (pendingTransferFunctionTree.hasProperty (ids::currentPresetPath))
            presetPath = pendingTransferFunctionTree[ids::currentPresetPath].toString();
        if (pendingTransferFunctionTree.hasProperty (ids::equationText))
            equation = pendingTransferFunctionTree[ids::equationText].toString();

        // The curve the pending restore is about to apply; its processor-owned properties are written
        // below as the restore leaves them.
        tree = pendingTransferFunctionTree.createCopy();
        tree.removeProperty (ids::editingMode, nullptr);
        tree.removeProperty (ids::currentPresetPath, nullptr);
        tree.removeProperty (ids::equationText, nullptr);
    }
    else
    {
        tree = lutRenderer->getTransferFunction().toValueTree();
    }

    tree.setProperty (ids::editingMode, editingMode.load(), nullptr);
    if (controller != nullptr)
    {
        tree.setProperty (ids::currentPresetPath, presetPath, nullptr);
        tree.setProperty (ids::equationText, equation, nullptr);
    }
    return tree;
}

void PluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // The bytes come from the host: nothing is applied unless all of them pass.
    const auto trees = readStateTrees (data, (size_t)sizeInBytes);
    if (!trees.has_value())
        return;

    // Each part by its tree's type, in the order they come; unknown trees are skipped.
    for (const auto& tree : *trees)
    {
        if (tree.hasType (ids::parameters))
            restoreParameters (tree);
        else if (tree.hasType (ids::pluginSettings))
            restoreSettings (tree);
        else if (tree.hasType (ids::transferFunction))
            restoreTransferFunctionPart (tree);
    }
}

void PluginAudioProcessor::restoreParameters (const juce::ValueTree& tree)
{
    // replaceState takes the parameter state's lock.
    parameters.replaceState (tree);
}

void PluginAudioProcessor::restoreSettings (const juce::ValueTree& tree)
{
    oversamplingIndex = clampedInt (tree.getProperty (ids::oversampling, 0), 0, maxOversamplingIndex);
    dcBlockingEnabled = (bool)tree.getProperty (ids::dcBlocking, true);
    softClippingEnabled = (bool)tree.getProperty (ids::softClipping, true);
    gainLinkEnabled = (bool)tree.getProperty (ids::gainLink, false);

    updateLatencyAndOversampling();
    settingsBroadcaster.sendChangeMessage();
}

void PluginAudioProcessor::restoreTransferFunctionPart (const juce::ValueTree& tree)
{
    editingMode = editingModeFrom (tree);

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        {
            const std::scoped_lock lock (transferFunctionStateLock);
            pendingTransferFunctionTree = {};
        }
        restoreTransferFunctionState (tree);
        return;
    }

    {
        const std::scoped_lock lock (transferFunctionStateLock);
        pendingTransferFunctionTree = tree;
    }
    postToMessageThread ([] (PluginAudioProcessor& processor) { processor.applyPendingTransferFunctionState(); });
}

void PluginAudioProcessor::applyPendingTransferFunctionState()
{
    juce::ValueTree tree;
    {
        const std::scoped_lock lock (transferFunctionStateLock);
        tree = pendingTransferFunctionTree;
    }

    // A later restore on this thread may have applied its own tree already.
    if (tree.isValid())
        restoreTransferFunctionState (tree);
}

void PluginAudioProcessor::restoreTransferFunctionState (const juce::ValueTree& tree)
{
    JUCE_ASSERT_MESSAGE_THREAD

    {
        const std::scoped_lock lock (transferFunctionStateLock);

        auto& function = lutRenderer->getTransferFunction();
        function.fromValueTree (tree);
        function.setRenderMode (renderModeFor (editingMode.load()));

        // From here a save reads the live function; a tree posted since stays pending.
        if (pendingTransferFunctionTree == tree)
            pendingTransferFunctionTree = {};
    }

    lutRenderer->renderImmediately();

    // Plain assignments: no event, no undo step. A path that is not absolute is kept as text but
    // never used as a file (the preset manager checks).
    if (controller != nullptr)
    {
        if (tree.hasProperty (ids::currentPresetPath))
            controller->currentPresetPath = tree[ids::currentPresetPath].toString();
        if (tree.hasProperty (ids::equationText))
            controller->equationText = tree[ids::equationText].toString();
    }

    if (onTransferFunctionRestored)
        onTransferFunctionRestored();
}

void PluginAudioProcessor::postToMessageThread (std::function<void (PluginAudioProcessor&)> call)
{
    juce::MessageManager::callAsync (
        [target = postedCallTarget, call = std::move (call)]
        {
            const std::scoped_lock lock (target->lock);
            if (target->processor != nullptr)
                call (*target->processor);
        });
}

//======================================================================================================
void PluginAudioProcessor::setOversamplingIndexWithUndo (int index)
{
    const auto newIndex = std::clamp (index, 0, maxOversamplingIndex);
    const auto oldIndex = oversamplingIndex.load();
    if (newIndex == oldIndex)
        return;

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
    setting = enabled;
    settingsBroadcaster.sendChangeMessage();
}

void PluginAudioProcessor::performSettingsCommand (const juce::String& stepName, std::function<void (bool)> redo,
                                                   std::function<void (bool)> undo)
{
    auto& undoManager = undoContext->undoManager;

    // The undo manager refuses (and deletes) an action performed from inside an undo or redo; a
    // change made then belongs to the step being restored.
    if (undoManager.isPerformingUndoRedo())
        return;

    undoManager.beginNewTransaction (stepName);
    undoManager.perform (new Commands::PluginSettingsCommand (stepName, std::move (redo), std::move (undo)));
}

//======================================================================================================
void PluginAudioProcessor::initializePreset()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto& undoManager = undoContext->undoManager;
    if (!undoManager.isPerformingUndoRedo())
        undoManager.beginNewTransaction ("Initialize Preset");

    if (controller != nullptr)
        controller->initializePreset();

    // The parameter state records these into the same transaction, unnamed, when it next writes its
    // tree.
    for (const auto& [id, value] :
         {std::pair{inputGainId, initialGainNormalised}, std::pair{outputGainId, initialGainNormalised},
          std::pair{dryWetMixId, initialMixNormalised}})
        if (auto* parameter = parameters.getParameter (id))
            parameter->setValueNotifyingHost (value);

    editingMode = transfer_function_editor::Harmonic;

    if (onTransferFunctionRestored)
        onTransferFunctionRestored();
}

//======================================================================================================
void PluginAudioProcessor::createPresetManager()
{
    presetManager = std::make_unique<Service::PresetManager> (
        [this] (juce::MemoryBlock& out) { getPresetData (out); },
        [this] (const void* data, int sizeInBytes, const juce::File& file)
        { restoreTransferFunctionWithUndo (data, sizeInBytes, file); },
        [this] { return controller != nullptr ? controller->currentPresetPath : juce::String(); },
        [this] (const juce::String& path)
        {
            if (controller != nullptr)
                controller->currentPresetPath = path;
        },
        "tfunc", presetFolderUnder (juce::File::commonApplicationDataDirectory),
        presetFolderUnder (juce::File::userApplicationDataDirectory));
}

void PluginAudioProcessor::getPresetData (juce::MemoryBlock& out)
{
    out.reset();

    const auto& function = lutRenderer->getTransferFunction();
    const auto& coefficients = function.getCoefficients();

    // Harmonics or spline anchors in play: save the composite curve (base, harmonics, normalisation;
    // the spline's own shape is not part of it). Otherwise the base table as it is.
    bool bake = false;
    for (size_t i = 1; i < coefficients.size() && i < (size_t)numHarmonicCoefficients; ++i)
        if (std::abs (coefficients[i]) > harmonicPresenceThreshold)
            bake = true;
    if (!bake)
        bake = !function.getSplineLayer().getAnchors().empty();

    const auto size = function.getTableSize();
    std::vector<double> table ((size_t)std::max (0, size));
    for (int i = 0; i < size; ++i)
        table[(size_t)i] = bake ? function.getCompositeValue (i) : function.getBaseLayer()[(size_t)i];

    auto result = Service::PresetCodec::serializeBaseLayer (table, size, Service::ArtistSettings::getArtistName());
    if (result.success)
        out = std::move (result.data);
}

void PluginAudioProcessor::restoreTransferFunctionWithUndo (const void* data, int sizeInBytes, const juce::File& file)
{
    // The caller's bytes are gone by the time the message loop runs the load.
    juce::MemoryBlock bytes;
    if (data != nullptr && sizeInBytes > 0)
        bytes.append (data, (size_t)sizeInBytes);

    postToMessageThread ([bytes = std::move (bytes), file] (PluginAudioProcessor& processor)
                         { processor.applyLoadedPreset (bytes, file); });
}

void PluginAudioProcessor::applyLoadedPreset (const juce::MemoryBlock& bytes, const juce::File& file)
{
    if (controller == nullptr)
        return;

    auto& editing = *controller;

    // Taken now rather than when the load was posted: a load posted before this one has run since.
    const auto previousPath =
        presetManager != nullptr ? presetManager->getCurrentPresetFile().getFullPathName() : juce::String();

    auto before = editing.captureSnapshot();
    before.label = "Before Preset Load";

    applyPresetData (bytes.getData(), (int)bytes.getSize());

    // Loading a preset always switches odd symmetry off.
    auto after = editing.captureSnapshot();
    after.oddSymmetry = false;

    const auto stepName =
        "Load Preset: " +
        getPresetDisplayName (Service::PresetCodec::readPresetTree (bytes.getData(), bytes.getSize()), file);
    after.label = stepName;
    editing.restoreSnapshot (after);

    auto command = std::make_unique<Commands::PresetSnapshotCommand> (
        editing, std::move (before), std::move (after), previousPath, file.getFullPathName(),
        [this] (const juce::String&)
        {
            editingMode = transfer_function_editor::Harmonic;
            if (onTransferFunctionRestored)
                onTransferFunctionRestored();
        });

    auto& undoManager = undoContext->undoManager;
    if (undoManager.isPerformingUndoRedo())
    {
        // No step can be recorded now; the load still takes effect.
        command->perform();
        return;
    }

    undoManager.beginNewTransaction (stepName);
    undoManager.perform (command.release());
}

void PluginAudioProcessor::applyPresetData (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // File bytes pass the bounded value-tree check before they are parsed.
    const auto preset = Service::PresetCodec::readPresetTree (data, (size_t)sizeInBytes);
    if (!preset.isValid() || !preset.hasType (ids::preset) || formatVersionOf (preset) != presetFormatVersion)
        return;

    if (applyPresetTree (preset))
        notifyTransferFunctionRestored();
}

bool PluginAudioProcessor::applyPresetTree (const juce::ValueTree& preset)
{
    auto& function = lutRenderer->getTransferFunction();

    const auto decoded = Service::PresetCodec::deserializeBaseLayer (preset, function.getTableSize());
    if (!decoded.success)
        return false;

    for (int i = 0; i < function.getTableSize() && i < (int)decoded.baseLayer.size(); ++i)
        function.setBaseLayerValue (i, decoded.baseLayer[(size_t)i]);

    function.setCoefficient (0, 1.0);
    for (int i = 1; i < numHarmonicCoefficients; ++i)
        function.setCoefficient (i, 0.0);

    function.setRenderMode (dsp_core::LayeredTransferFunction::RenderMode::BaseLayer);
    function.setSplineAnchors ({});
    return true;
}

juce::String PluginAudioProcessor::getPresetDisplayName (const juce::ValueTree& preset, const juce::File& file)
{
    if (preset.isValid() && preset.hasProperty (ids::presetName))
    {
        const auto name = preset[ids::presetName].toString();
        if (name.isNotEmpty())
            return name;
    }

    if (file.getFullPathName().isNotEmpty())
        return file.getFileNameWithoutExtension();

    return "Preset";
}

void PluginAudioProcessor::notifyTransferFunctionRestored()
{
    // Calls the callback the processor holds when the message loop gets here: an editor closed in
    // the meantime has cleared it, so nothing reaches a destroyed editor.
    postToMessageThread (
        [] (PluginAudioProcessor& processor)
        {
            if (processor.onTransferFunctionRestored)
                processor.onTransferFunctionRestored();
        });
}

//======================================================================================================
namespace
{
std::atomic<PluginAudioProcessor::EditorFactory> registeredEditorFactory{nullptr};
}

void PluginAudioProcessor::setEditorFactory (EditorFactory factory) noexcept
{
    registeredEditorFactory.store (factory);
}

juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    const auto factory = registeredEditorFactory.load();
    return factory != nullptr ? factory (*this) : nullptr;
}

bool PluginAudioProcessor::hasEditor() const
{
    return registeredEditorFactory.load() != nullptr;
}

//======================================================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginAudioProcessor();
}
