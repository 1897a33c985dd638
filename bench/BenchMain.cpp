#include "InstanceMemory.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{
// Every processor creates its user preset folder under the user's home: for the whole run HOME points
// at a fresh temporary folder, removed afterwards, so that a benchmark leaves nothing in the real home.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("glimmerfold-bench-home-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (mkdtemp (pattern.data()) == nullptr)
            return; // the benchmarks still run, with the real home

        folder = juce::File (pattern);
        if (const char* home = std::getenv ("HOME"))
            previousHome = home;
        setenv ("HOME", pattern.c_str(), 1);
    }

    ~TemporaryHome()
    {
        if (folder == juce::File())
            return;

        if (previousHome)
            setenv ("HOME", previousHome->c_str(), 1);
        else
            unsetenv ("HOME");
        folder.deleteRecursively();
    }

private:
    juce::File folder;
    std::optional<std::string> previousHome;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
} // namespace

// Benchmarks run with an initialised JUCE message manager (renderers start timers); the calling
// thread is the message thread.
int main (int argc, char** argv)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;

    if (const auto exitCode = instance_memory::runIfAsked (argc, argv))
        return *exitCode;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
