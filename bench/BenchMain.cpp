#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// Benchmarks run with an initialised JUCE message manager (renderers start timers); the calling
// thread is the message thread.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
