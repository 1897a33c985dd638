#include "FuzzEnvironment.h"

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
juce::String playBlock (PluginAudioProcessor& processor, int numFrames, double amplitude, int& frameCounter)
{
    juce::AudioBuffer<Sample> block (2, numFrames);
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < numFrames; ++f)
            block.setSample (c, f, (Sample)(amplitude * std::sin (0.0071 * (frameCounter + f) + 0.5 * c)));
    frameCounter += numFrames;

    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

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

juce::String playAndCheck (PluginAudioProcessor& processor, const juce::String& when)
{
    // One frame, an odd length and the largest block; hot enough to reach past the table's ends
    // when soft clipping is off.
    const int blockSizes[] = {1, 333, maxBlockSize};
    int frameCounter = 0;

    for (const auto numFrames : blockSizes)
    {
        auto problem = playBlock<float> (processor, numFrames, 1.5, frameCounter);
        if (problem.isEmpty())
            problem = playBlock<double> (processor, numFrames, 1.5, frameCounter);
        if (problem.isNotEmpty())
            return when + ", " + juce::String (numFrames) + "-frame block: " + problem;
    }
    return {};
}
} // namespace fuzz_targets
