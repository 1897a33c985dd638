#include "FuzzEnvironment.h"

#include "core/editing/TransferFunctionController.h"
#include "core/presets/PresetManager.h"
#include "engine/StateIds.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>

namespace juce
{
// Defined by JUCE's Linux message loop; declared here because its header keeps it private.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace fuzz_targets
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maxBlockSize = 512;

template <typename Sample>
juce::String playBlock (PluginAudioProcessor& processor, int numFrames, double amplitude, int& frameCounter,
                        std::vector<double>* played)
{
    juce::AudioBuffer<Sample> block (2, numFrames);
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < numFrames; ++f)
            block.setSample (c, f, (Sample)(amplitude * std::sin (0.0071 * (frameCounter + f) + 0.5 * c)));
    frameCounter += numFrames;

    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    if (played != nullptr)
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < numFrames; ++f)
                played->push_back ((double)block.getSample (c, f));

    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < numFrames; ++f)
            if (!std::isfinite (block.getSample (c, f)))
                return "sample " + juce::String (f) + " of channel " + juce::String (c) + " is " +
                       juce::String ((double)block.getSample (c, f));
    return {};
}
} // namespace

const juce::File& fuzzHome()
{
    static const juce::File* home = []
    {
        // Under the replay test JUCE is running already. A fuzzer has no main of its own: JUCE stays
        // up until the process ends (a shutdown from an exit handler would meet statics that are
        // already gone).
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            juce::initialiseJuce_GUI();

        // The folder serves every input until exit.
        static const juce::File folder (juce::File::createTempFile ("glimmerfold-fuzz"));
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        std::atexit ([] { folder.deleteRecursively(); });
        return &folder;
    }();
    return *home;
}

void deliverPostedMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

void prepare (PluginAudioProcessor& processor)
{
    processor.prepareToPlay (sampleRate, maxBlockSize);
}

juce::String playAndCheck (PluginAudioProcessor& processor, const juce::String& when, std::vector<double>* played)
{
    // One frame, an odd length and the largest block; hot enough to reach past the table's ends
    // when soft clipping is off.
    const int blockSizes[] = {1, 333, maxBlockSize};
    int frameCounter = 0;

    for (const auto numFrames : blockSizes)
    {
        auto problem = playBlock<float> (processor, numFrames, 1.5, frameCounter, played);
        if (problem.isEmpty())
            problem = playBlock<double> (processor, numFrames, 1.5, frameCounter, played);
        if (problem.isNotEmpty())
            return when + ", " + juce::String (numFrames) + "-frame block: " + problem;
    }
    return {};
}

std::vector<juce::ValueTree> comparableTrees (const juce::MemoryBlock& state)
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

void updateDisplay (PluginAudioProcessor& processor)
{
    if (auto* timer = processor.getLUTRenderer().getVisualizerTimer())
        timer->timerCallback();
}

//======================================================================================================
KeptProcessor::KeptProcessor()
{
    fuzzHome();
    processor = std::make_unique<PluginAudioProcessor>();
    auto& renderer = processor->getLUTRenderer();
    renderer.getRenderTimer()->stopTimer();
    renderer.getVisualizerTimer()->stopTimer();
    prepare (*processor);
    settle();

    processor->getStateInformation (initialState);
    if (auto* controller = processor->getController())
        initialSnapshot = controller->captureSnapshot();

    // The state without its function tree, and the function tree, editing mode and table apart.
    juce::MemoryInputStream in (initialState, false);
    juce::MemoryOutputStream others (initialParametersAndSettings, false);
    while (!in.isExhausted())
    {
        const auto tree = juce::ValueTree::readFromStream (in);
        if (!tree.isValid())
            break;
        if (tree.hasType (dsp_core::StateIds::layeredTransferFunction))
            initialFunction = tree;
        else
            tree.writeToStream (others);
    }
    others.flush();
    initialEditingMode = processor->editingMode.load();
    const auto& tables = renderer.getTripleBuffer();
    initialTable = std::make_unique<dsp_core::LUTTripleBuffer::LUTSlot> (tables.getSlot (tables.getActiveIndex()));
}

KeptProcessor::~KeptProcessor()
{
    // Calls still queued for the processor do nothing once it is gone; delivering them leaves no
    // message behind for whatever runs next on this thread.
    processor.reset();
    deliverPostedMessages();
}

PluginAudioProcessor& KeptProcessor::restart()
{
    auto& p = *processor;
    auto& function = p.getLUTRenderer().getTransferFunction();

    // Calls the last input posted run now, on the state they were posted for.
    deliverPostedMessages();

    // The editing state goes back first, spline anchors with it: a stored function without anchors
    // leaves a layer's anchors as they are. The snapshot records no undo step.
    if (auto* controller = p.getController())
        controller->restoreSnapshot (initialSnapshot);

    // Parameters (their tree replaced, which clears the undo history) and settings by the host's way
    // in. The function as that would restore it (its options and the editing mode; the render mode,
    // preset path and equation text came with the snapshot), but without rendering it: its table is
    // always the same, and settle() copies it in.
    p.setStateInformation (initialParametersAndSettings.getData(), (int)initialParametersAndSettings.getSize());
    function.fromValueTree (initialFunction);
    p.editingMode = initialEditingMode;
    p.getPresetManager().currentPresetArtist = {};

    settle();
    p.getUndoManager().clearUndoHistory();
    return p;
}

void KeptProcessor::settle()
{
    auto& p = *processor;
    auto& renderer = p.getLUTRenderer();
    auto& tables = renderer.getTripleBuffer();
    auto& function = renderer.getTransferFunction();

    // Delivers the snapshot's posted clear.
    deliverPostedMessages();

    // No render may land during the next input. With the render timer stopped, the thread renders
    // only what someone asked for by name (the timer did when the processor started): such a request
    // is made older than the current function by a new version (nothing changed) and a render, which
    // the thread drops it for. Otherwise the thread is idle, and the known table is copied in.
    const auto requested = renderer.getRenderTimer()->getLastRequestedVersion();
    if (initialTable == nullptr || requested != handledRequest)
    {
        {
            const dsp_core::LayeredTransferFunction::ScopedBatchUpdate newVersion (function);
        }
        renderer.renderImmediately();
        handledRequest = requested;
    }
    else
    {
        tables.writeBackSlot ([this] (dsp_core::LUTTripleBuffer::LUTSlot& slot) { slot = *initialTable; });
    }

    // The first block hands the parameters' values to the stages, takes up the oversampling factor
    // and swaps the table in; silence plays until its fade is over.
    juce::AudioBuffer<double> silence (2, 512);
    juce::MidiBuffer midi;
    constexpr int maxBlocks = 256; // a fade lasts 50 ms: 5 blocks at 48 kHz
    for (int block = 0; block == 0 || (block < maxBlocks && (tables.isLutReady() || tables.isCrossfading())); ++block)
    {
        silence.clear();
        p.processBlock (silence, midi);
    }

    // Filters, oversamplers, delay lines and smoothers start from rest, the smoothers at their targets.
    p.reset();
}
} // namespace fuzz_targets
