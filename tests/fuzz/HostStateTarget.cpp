#include "FuzzEnvironment.h"
#include "FuzzTargets.h"

#include "engine/StateIds.h"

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

// The trees of a state the plug-in saved itself. The function's normalisation scalar is left out:
// the display timer recomputes it from the curve whenever it runs, so two saves of one state can
// differ there by timing alone.
std::vector<juce::ValueTree> treesOf (const juce::MemoryBlock& state)
{
    std::vector<juce::ValueTree> trees;
    juce::MemoryInputStream in (state, false);
    while (!in.isExhausted())
    {
        auto tree = juce::ValueTree::readFromStream (in);
        if (!tree.isValid())
            break;
        tree.removeProperty (dsp_core::StateIds::normalizationScalar, nullptr);
        trees.push_back (tree);
    }
    return trees;
}
} // namespace

juce::String runHostState (const uint8_t* data, size_t size)
{
    fuzzHome();
    if (size > (size_t)std::numeric_limits<int>::max())
        return {};

    PluginAudioProcessor processor;
    prepare (processor);
    processor.setStateInformation (data, (int)size);
    deliverPostedMessages();

    if (auto problem = playAndCheck (processor, "after the restore"); problem.isNotEmpty())
        return problem;

    // What it saves is a state it accepts: a fresh instance restores it and saves the same trees.
    const auto saved = stateOf (processor);
    PluginAudioProcessor other;
    prepare (other);
    other.setStateInformation (saved.getData(), (int)saved.getSize());
    deliverPostedMessages();
    const auto savedTrees = treesOf (saved);
    const auto againTrees = treesOf (stateOf (other));
    if (savedTrees.size() != againTrees.size())
        return "the saved state does not restore to itself: " + juce::String ((int)savedTrees.size()) + " and " +
               juce::String ((int)againTrees.size()) + " trees";
    for (size_t i = 0; i < savedTrees.size(); ++i)
        if (!savedTrees[i].isEquivalentTo (againTrees[i]))
            return "the saved state does not restore to itself: its tree \"" + savedTrees[i].getType().toString() +
                   "\" comes back different";

    return playAndCheck (other, "after restoring the saved state");
}
} // namespace fuzz_targets
