#pragma once

#include "core/PluginAudioProcessor.h"
#include "core/editing/Snapshot.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

// What both fuzz targets share: a JUCE message thread, a home folder of their own (processors make
// preset folders there), the processor they feed, and playing it while checking its output.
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
// sizes; returns what was wrong (a sample that is not finite), or an empty text. Every sample it
// played is appended to `played` when one is given.
juce::String playAndCheck (PluginAudioProcessor& processor, const juce::String& when,
                           std::vector<double>* played = nullptr);

// The trees of a state the plug-in saved, its function's normalisation scalar left out: the display
// timer recomputes it from the curve whenever it runs, so two saves of one state can differ there by
// timing alone.
std::vector<juce::ValueTree> comparableTrees (const juce::MemoryBlock& state);

// What the renderer's display timer does once the function has changed: the display curve and the
// function's normalisation scalar recomputed. The kept processor's timers do not run, so the targets
// call this once per input, at a fixed point.
void updateDisplay (PluginAudioProcessor& processor);

// One processor that serves input after input: building, preparing and tearing down a whole plug-in
// instance costs far more than an input does. Before each input, restart() brings it back to the
// state it had when it was made, so what an input does never depends on the inputs before it:
// posted calls delivered, the function, its layers and options, the editing state and texts, the
// parameters, the settings, the undo history, the preset manager's artist, the tables in the
// triple buffer (the default one playing, no fade under way, none waiting) and every filter,
// smoother and delay line.
//
// The renderer's two timers are stopped. They fire by the clock, not by the input: the display
// timer recomputed the curve and the scalar several times per input, and the render timer had the
// renderer thread render the table once more at a moment of its own, during which a table waiting
// to swap in waits longer, so one input played different blocks from run to run. The code they run
// is the same that renderImmediately and updateDisplay run. Message thread only.
class KeptProcessor
{
public:
    KeptProcessor();
    ~KeptProcessor();

    KeptProcessor (const KeptProcessor&) = delete;
    KeptProcessor& operator= (const KeptProcessor&) = delete;

    PluginAudioProcessor& restart();

    PluginAudioProcessor& get() noexcept { return *processor; }

    // The state blob saved right after the processor was made and settled.
    const juce::MemoryBlock& getInitialState() const noexcept { return initialState; }

private:
    // Delivers posted calls, puts the function's table in the back slot (rendered the first time,
    // copied after), plays silence until no table waits and no fade is under way, then resets the
    // chain.
    void settle();

    std::unique_ptr<PluginAudioProcessor> processor;
    juce::MemoryBlock initialState;
    juce::MemoryBlock initialParametersAndSettings; // the state without its function tree
    juce::ValueTree initialFunction;
    int initialEditingMode = 0;
    std::unique_ptr<dsp_core::LUTTripleBuffer::LUTSlot> initialTable;
    transfer_function_editor::Snapshot initialSnapshot;
    int64_t handledRequest = 0; // the render timer's last request, made older by a render since
};
} // namespace fuzz_targets
