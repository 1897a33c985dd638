#pragma once

#include "core/PostedCalls.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PluginAudioProcessor;

namespace Service
{
class PresetManager;
}

namespace plugin_core
{
// Ties the processor to presets: the preset manager with its four callbacks, the preset bytes of the
// current function, a loaded preset applied as one undo step "Load Preset: <name>", and Initialize
// Preset. Owned by the processor, which hands these calls here. Message thread, apart from
// restoreTransferFunctionWithUndo, which copies the bytes on the caller's thread and posts the rest.
class PresetBridge
{
public:
    PresetBridge (PluginAudioProcessor& processor, PostedCalls& postedCalls);

    // The manager for the factory and user preset folders, its callbacks bound to this bridge.
    std::unique_ptr<Service::PresetManager> createPresetManager();

    // Fills `out` with a preset file for the current function (the composite curve when harmonics or
    // spline anchors are in play, else the base table as it is), or leaves it empty when it cannot be
    // written.
    void getPresetData (juce::MemoryBlock& out);

    // The preset manager's preset-loaded callback. Any thread.
    void restoreTransferFunctionWithUndo (const void* data, int sizeInBytes, const juce::File& file);

    // Decodes preset bytes (type "Preset", format version 3) into the live function, then posts a
    // refresh for an open editor; anything else changes nothing.
    void applyPresetData (const void* data, int sizeInBytes);
    bool applyPresetTree (const juce::ValueTree& preset);

    // The tree's "presetName" when not empty, else the file name without its extension, else "Preset".
    static juce::String getPresetDisplayName (const juce::ValueTree& preset, const juce::File& file);

    // Posts a call to the processor's onTransferFunctionRestored as it is when the call runs.
    void notifyTransferFunctionRestored();

    // The function, its options and texts, the three parameters and the editing mode back to their
    // defaults as one step "Initialize Preset", then onTransferFunctionRestored at once.
    void initializePreset();

private:
    void applyLoadedPreset (const juce::MemoryBlock& bytes, const juce::File& file);

    PluginAudioProcessor& processor;
    PostedCalls& postedCalls;
};
} // namespace plugin_core
