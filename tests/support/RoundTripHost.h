#pragma once

#include "HostChangeListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace test_support
{
// A host that answers every change the plug-in reports, whatever it is, by reading the plug-in's
// state and setting it straight back, as Qtractor 1.6.2 does in its restartComponent; a report made
// while it is busy with a round trip is not answered again. JUCE's VST3 wrapper calls restartComponent
// on the message thread only: a report made elsewhere (a latency change during a restore on a host's
// thread) is counted and left alone. It also counts what HostChangeListener counts.
class RoundTripHost : public HostChangeListener
{
public:
    void audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details) override
    {
        HostChangeListener::audioProcessorChanged (processor, details);
        if (juce::MessageManager::existsAndIsCurrentThread())
            roundTrip (*processor);
    }

    // Reads the state and sets it back at once, on the calling thread (a test calls it where a late
    // round trip lands in the middle of a gesture, or on a host's thread).
    void roundTrip (juce::AudioProcessor& processor)
    {
        if (busy.exchange (true))
            return;
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int)state.getSize());
        ++roundTrips;
        busy = false;
    }

    std::atomic<int> roundTrips{0};

private:
    std::atomic<bool> busy{false};
};
} // namespace test_support
