#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// The two ways bytes from outside reach the plug-in, driven end to end. Each returns an empty text
// when the input was handled soundly, else what went wrong. A crash is a finding too. Both run on
// the calling thread, which they make JUCE's message thread; neither is reentrant.
namespace fuzz_targets
{
// The bytes as a preset file: loaded through the preset manager, rendered, played, saved, then
// undone and redone, every output sample finite.
juce::String runPresetFile (const uint8_t* data, size_t size);

// The bytes as a host's state blob: restored, played in a float and a double block (every sample
// finite), saved; the saved state restores into a fresh instance and saves the same trees (but for
// the normalisation scalar, which a timer recomputes).
juce::String runHostState (const uint8_t* data, size_t size);
} // namespace fuzz_targets
