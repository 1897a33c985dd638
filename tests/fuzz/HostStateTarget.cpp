#include "FuzzEnvironment.h"
#include "FuzzTargets.h"

#include <limits>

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

    // What it saves is a state it accepts: a fresh instance restores it and saves the same bytes.
    const auto saved = stateOf (processor);
    PluginAudioProcessor other;
    prepare (other);
    other.setStateInformation (saved.getData(), (int)saved.getSize());
    deliverPostedMessages();
    if (stateOf (other) != saved)
        return "the saved state does not restore to itself";

    return playAndCheck (other, "after restoring the saved state");
}
} // namespace fuzz_targets
