/*
 * Runs the preset-file target: the input is written to a scratch file in the fuzz home, loaded
 * through the preset manager into the restarted processor, rendered and played; then saved as a
 * preset and read back through the codec; then the load is undone and redone, with a render and a
 * play after each. Rendering goes through renderImmediately because the render timer is stopped.
 * With a record, the samples, the saved preset as base64 and the final state's trees are kept.
 */
#include "FuzzEnvironment.h"
#include "FuzzTargets.h"

#include "core/presets/PresetCodec.h"
#include "core/presets/PresetManager.h"

namespace fuzz_targets
{
juce::String runPresetFile (KeptProcessor& kept, const uint8_t* data, size_t size, RunRecord* record)
{
    const auto file = fuzzHome().getChildFile ("input.tfunc");
    // A failed write counts only when there were bytes; an empty input gets an empty file created
    // below, so it still reaches the loader.
    if (!file.replaceWithData (data, size) && size > 0)
        return {}; // the scratch folder is full: not the input's fault
    if (size == 0)
        file.create();

    auto& processor = kept.restart();

    auto& manager = processor.getPresetManager();
    // A refused load is a finding unless the file is over the manager's size limit: one byte more
    // than maxPresetFileBytes returns an empty text.
    if (!manager.loadPreset (file))
        return (juce::int64)size > Service::PresetManager::maxPresetFileBytes
                   ? juce::String()
                   : juce::String ("the preset manager did not hand the file over");
    deliverPostedMessages(); // the load itself runs there
    updateDisplay (processor);

    auto* played = record != nullptr ? &record->samples : nullptr;
    auto& renderer = processor.getLUTRenderer();
    // With the render timer stopped, the loaded function only reaches the audio once its table is
    // rendered here.
    renderer.renderImmediately();
    if (auto problem = playAndCheck (processor, "after the load", played); problem.isNotEmpty())
        return problem;

    // Whatever was loaded can be saved, and the saved preset reads back.
    juce::MemoryBlock saved;
    processor.getPresetData (saved);
    if (record != nullptr)
        record->saved.add (saved.toBase64Encoding());
    // The saved base layer is read back at the table size of the function now loaded.
    const auto tableSize = renderer.getTransferFunction().getTableSize();
    const auto reread = Service::PresetCodec::deserializeBaseLayer (
        Service::PresetCodec::readPresetTree (saved.getData(), saved.getSize()), tableSize);
    if (!reread.success)
        return "the preset saved after the load does not read back: " + reread.errorMessage;

    auto& undoManager = processor.getUndoManager();
    // Each step of the round trip delivers what it posted and renders before it plays, as after
    // the load.
    undoManager.undo();
    deliverPostedMessages();
    renderer.renderImmediately();
    if (auto problem = playAndCheck (processor, "after undo", played); problem.isNotEmpty())
        return problem;

    undoManager.redo();
    deliverPostedMessages();
    renderer.renderImmediately();
    auto problem = playAndCheck (processor, "after redo", played);

    // The state is recorded only after the redo, so a second run of the same input is compared
    // where the round trip ends.
    if (record != nullptr)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        for (const auto& tree : comparableTrees (state))
            record->saved.add (tree.toXmlString());
    }
    return problem;
}
} // namespace fuzz_targets
