#pragma once

#include "core/PluginAudioProcessor.h"

#include <juce_core/juce_core.h>

// What both fuzz targets share: a JUCE message thread, a home folder of their own (processors make
// preset folders there), and playing a processor while checking its output.
namespace fuzz_targets
{
// Once per process: initialises JUCE on the calling thread and points HOME at a fresh temporary
// folder. The folder is where the targets write their scratch files.
const juce::File& fuzzHome();

// Delivers every message posted to the message thread so far.
void deliverPostedMessages();

// prepareToPlay at 48 kHz for blocks of up to 512 frames.
void prepare (PluginAudioProcessor& processor);

// Plays a sine at 1.5 times full scale through the processor, a float and a double block of a few
// sizes; returns what was wrong (a sample that is not finite), or an empty text.
juce::String playAndCheck (PluginAudioProcessor& processor, const juce::String& when);
} // namespace fuzz_targets
