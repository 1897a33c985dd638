/*
 * Runs the host-state target: the input is restored into the restarted kept processor, played and
 * checked, then saved; that saved blob is restored into the processor restarted again and saved
 * once more, and both saves must give equivalent trees, the normalisation scalar aside. stateOf
 * wraps getStateInformation so each save fits in one expression. With a record, every played
 * sample and the second save's trees as XML are collected for comparing runs.
 */
#include "FuzzEnvironment.h"
#include "FuzzTargets.h"

#include <limits>
#include <vector>

namespace fuzz_targets
{
namespace
{
juce::MemoryBlock stateOf (PluginAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}
} // namespace

juce::String runHostState (KeptProcessor& kept, const uint8_t* data, size_t size, RunRecord* record)
{
    // setStateInformation takes an int size, so a larger input cannot be passed whole; it counts
    // as handled instead of being cut short.
    if (size > (size_t)std::numeric_limits<int>::max())
        return {};

    auto& processor = kept.restart();
    processor.setStateInformation (data, (int)size);
    // The restore can leave calls posted to the message thread; they must run before playing, or
    // the function played may not be the restored one.
    deliverPostedMessages();
    // The display timer is stopped, so the curve and the scalar are recomputed here, at one fixed
    // point per input.
    updateDisplay (processor);

    auto* played = record != nullptr ? &record->samples : nullptr;
    if (auto problem = playAndCheck (processor, "after the restore", played); problem.isNotEmpty())
        return problem;

    // What it saves is a state it accepts: the processor, back at its start, restores it and saves
    // the same trees.
    const auto saved = stateOf (processor);
    // The kept processor stays one object across restarts, so `processor` still names it.
    kept.restart();
    processor.setStateInformation (saved.getData(), (int)saved.getSize());
    deliverPostedMessages();
    const auto savedTrees = comparableTrees (saved);
    const auto againTrees = comparableTrees (stateOf (processor));
    if (record != nullptr)
        for (const auto& tree : againTrees)
            record->saved.add (tree.toXmlString());

    if (savedTrees.size() != againTrees.size())
        return "the saved state does not restore to itself: " + juce::String ((int)savedTrees.size()) + " and " +
               juce::String ((int)againTrees.size()) + " trees";
    // Trees are compared in the order they were saved, so the same trees in another order also
    // count as a difference.
    for (size_t i = 0; i < savedTrees.size(); ++i)
        if (!savedTrees[i].isEquivalentTo (againTrees[i]))
            return "the saved state does not restore to itself: its tree \"" + savedTrees[i].getType().toString() +
                   "\" comes back different";

    return playAndCheck (processor, "after restoring the saved state", played);
}
} // namespace fuzz_targets
