#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The two ways bytes from outside reach the plug-in, driven end to end. Each returns an empty text
// when the input was handled soundly, else what went wrong. A crash is a finding too. Both run on
// the calling thread, which they make JUCE's message thread; neither is reentrant. Each restarts the
// kept processor before it starts.
namespace fuzz_targets
{
class KeptProcessor;

// What a run leaves behind for comparing it with another run of the same input: every sample it
// played, and what it saved (states as their trees without the normalisation scalar, which a timer
// recomputes; presets as their bytes).
struct RunRecord
{
    std::vector<double> samples;
    juce::StringArray saved;
};

// The bytes as a preset file: loaded through the preset manager, rendered, played, saved, then
// undone and redone, every output sample finite.
juce::String runPresetFile (KeptProcessor& kept, const uint8_t* data, size_t size, RunRecord* record = nullptr);

// The bytes as a host's state blob: restored, played in a float and a double block (every sample
// finite), saved; the saved state restores into the restarted processor and saves the same trees
// (but for the normalisation scalar).
juce::String runHostState (KeptProcessor& kept, const uint8_t* data, size_t size, RunRecord* record = nullptr);
} // namespace fuzz_targets
