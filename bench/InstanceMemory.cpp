/*
 * Measures the resident memory that prepared, running processors add, in a child copy of this
 * program. measureInFreshProcess starts the executable again with the prefix argument and reads
 * back the printed figure. In the child, runIfAsked finds that argument, runs measure and prints
 * the bytes, which measure takes as the difference of two readings of the resident size.
 */
#include "InstanceMemory.h"

#include "core/PluginAudioProcessor.h"

#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace instance_memory
{
namespace
{
const juce::String argumentPrefix ("--measure-instance-memory=");

size_t residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    size_t pages = 0, residentPages = 0;
    // The first two fields are total and resident pages, so 1000 resident pages of 4096 bytes give
    // 4096000 bytes.
    statm >> pages >> residentPages;
    return residentPages * (size_t)sysconf (_SC_PAGESIZE);
}

// What `instances` processors add, each prepared for 48 kHz and 512-frame blocks and past its first
// block and its renderer's first table.
double measure (int instances)
{
    const auto before = residentBytes();

    // The processors stay alive until after the second reading, so their memory is counted.
    std::vector<std::unique_ptr<PluginAudioProcessor>> processors;
    for (int i = 0; i < instances; ++i)
    {
        auto& processor = *processors.emplace_back (std::make_unique<PluginAudioProcessor>());
        processor.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<double> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }
    juce::Thread::sleep (500); // the renderer threads' first tables

    return (double)(residentBytes() - before);
}
} // namespace

double measureInFreshProcess (int instances)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::ChildProcess child;
    if (!child.start (juce::StringArray{self.getFullPathName(), argumentPrefix + juce::String (instances)},
                      juce::ChildProcess::wantStdOut))
        return -1.0;

    const auto output = child.readAllProcessOutput();
    // A timeout after 60 seconds or a nonzero exit code both give -1.
    if (!child.waitForProcessToFinish (60000) || child.getExitCode() != 0)
        return -1.0;
    return output.trim().getDoubleValue();
}

std::optional<int> runIfAsked (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (!argument.startsWith (argumentPrefix))
            continue;

        const auto instances = argument.fromFirstOccurrenceOf (argumentPrefix, false, false).getIntValue();
        // A missing or non-numeric count parses as 0 and exits with 1, which the parent reports as
        // -1.
        if (instances <= 0)
            return 1;
        std::printf ("%.0f\n", measure (instances));
        return 0;
    }
    return std::nullopt;
}
} // namespace instance_memory
