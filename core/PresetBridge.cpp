#include "core/PresetBridge.h"

#include "core/PluginAudioProcessor.h"
#include "core/PluginIds.h"
#include "core/PresetSnapshotCommand.h"
#include "core/editing/EditingMode.h"
#include "core/editing/TransferFunctionController.h"
#include "core/presets/ArtistSettings.h"
#include "core/presets/PresetCodec.h"
#include "core/presets/PresetManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plugin_core
{
namespace
{
constexpr int numHarmonicCoefficients = 41; // coefficient 0 weights the base table, 1..40 the harmonics

// A harmonic this small counts as absent when deciding whether a preset must bake the curve.
constexpr double harmonicPresenceThreshold = 1e-9;

// Normalised parameter values that Initialize Preset sets: 0 dB on the symmetric gain ranges, 100 %.
constexpr float initialGainNormalised = 0.5f;
constexpr float initialMixNormalised = 1.0f;

juce::File presetFolderUnder (juce::File::SpecialLocationType location)
{
    return juce::File::getSpecialLocation (location)
        .getChildFile ("Quillon Instruments")
        .getChildFile ("Transfer Functions");
}

// A preset tree's "formatVersion" as an int, 0 when absent; a number out of the int range is no
// version this program wrote.
int formatVersionOf (const juce::ValueTree& preset)
{
    const auto& value = preset.getProperty (PresetIds::formatVersion, 0);
    if (value.isDouble())
    {
        const auto d = static_cast<double> (value);
        return (d > -2147483648.0 && d < 2147483648.0) ? (int)d : 0;
    }
    return static_cast<int> (value);
}
} // namespace

PresetBridge::PresetBridge (PluginAudioProcessor& owner, PostedCalls& calls) : processor (owner), postedCalls (calls) {}

std::unique_ptr<Service::PresetManager> PresetBridge::createPresetManager()
{
    return std::make_unique<Service::PresetManager> (
        [this] (juce::MemoryBlock& out) { processor.getPresetData (out); },
        [this] (const void* data, int sizeInBytes, const juce::File& file)
        { restoreTransferFunctionWithUndo (data, sizeInBytes, file); },
        [this]
        {
            const auto* controller = processor.getController();
            return controller != nullptr ? controller->currentPresetPath : juce::String();
        },
        [this] (const juce::String& path)
        {
            // A saved preset becomes the current one, which the host's project remembers.
            auto* controller = processor.getController();
            if (controller != nullptr && controller->currentPresetPath != path)
            {
                controller->currentPresetPath = path;
                processor.getHostChangeNotifier().stateChanged();
            }
        },
        PresetIds::fileExtension, presetFolderUnder (juce::File::commonApplicationDataDirectory),
        presetFolderUnder (juce::File::userApplicationDataDirectory));
}

void PresetBridge::getPresetData (juce::MemoryBlock& out)
{
    out.reset();

    const auto& function = processor.getLUTRenderer().getTransferFunction();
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

void PresetBridge::restoreTransferFunctionWithUndo (const void* data, int sizeInBytes, const juce::File& file)
{
    // The caller's bytes are gone by the time the message loop runs the load.
    juce::MemoryBlock bytes;
    if (data != nullptr && sizeInBytes > 0)
        bytes.append (data, (size_t)sizeInBytes);

    postedCalls.post ([this, bytes = std::move (bytes), file] { applyLoadedPreset (bytes, file); });
}

void PresetBridge::applyLoadedPreset (const juce::MemoryBlock& bytes, const juce::File& file)
{
    auto* controller = processor.getController();
    if (controller == nullptr)
        return;

    auto& editing = *controller;

    // Taken now rather than when the load was posted: a load posted before this one has run since.
    const auto previousPath = processor.getPresetManager().getCurrentPresetFile().getFullPathName();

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
            processor.editingMode = transfer_function_editor::Harmonic;
            if (processor.onTransferFunctionRestored)
                processor.onTransferFunctionRestored();
        });

    auto& undoManager = processor.getUndoManager();
    if (undoManager.isPerformingUndoRedo())
    {
        // No step can be recorded now; the load still takes effect.
        command->perform();
        return;
    }

    undoManager.beginNewTransaction (stepName);
    undoManager.perform (command.release());
}

void PresetBridge::applyPresetData (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // File bytes pass the bounded value-tree check before they are parsed.
    const auto preset = Service::PresetCodec::readPresetTree (data, (size_t)sizeInBytes);
    if (!preset.isValid() || !preset.hasType (PresetIds::preset) ||
        formatVersionOf (preset) != PresetIds::formatVersionNumber)
        return;

    if (applyPresetTree (preset))
        notifyTransferFunctionRestored();
}

bool PresetBridge::applyPresetTree (const juce::ValueTree& preset)
{
    auto& function = processor.getLUTRenderer().getTransferFunction();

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

juce::String PresetBridge::getPresetDisplayName (const juce::ValueTree& preset, const juce::File& file)
{
    if (preset.isValid() && preset.hasProperty (PresetIds::presetName))
    {
        const auto name = preset[PresetIds::presetName].toString();
        if (name.isNotEmpty())
            return name;
    }

    if (file.getFullPathName().isNotEmpty())
        return file.getFileNameWithoutExtension();

    return "Preset";
}

void PresetBridge::notifyTransferFunctionRestored()
{
    // Calls the callback the processor holds when the message loop gets here: an editor closed in
    // the meantime has cleared it, so nothing reaches a destroyed editor.
    postedCalls.post (
        [this]
        {
            if (processor.onTransferFunctionRestored)
                processor.onTransferFunctionRestored();
        });
}

void PresetBridge::initializePreset()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto& undoManager = processor.getUndoManager();
    if (!undoManager.isPerformingUndoRedo())
        undoManager.beginNewTransaction ("Initialize Preset");

    if (auto* controller = processor.getController())
        controller->initializePreset();

    // The parameter state records these into the same transaction, unnamed, when it next writes its
    // tree.
    for (const auto& [id, value] : {std::pair{ParameterIds::inputGain, initialGainNormalised},
                                    std::pair{ParameterIds::outputGain, initialGainNormalised},
                                    std::pair{ParameterIds::dryWetMix, initialMixNormalised}})
        if (auto* parameter = processor.getParameters().getParameter (id))
            parameter->setValueNotifyingHost (value);

    // The controller's step tells the host of its own changes; the mode is the processor's.
    if (processor.editingMode.exchange (transfer_function_editor::Harmonic) != transfer_function_editor::Harmonic)
        processor.getHostChangeNotifier().stateChanged();

    if (processor.onTransferFunctionRestored)
        processor.onTransferFunctionRestored();
}
} // namespace plugin_core
