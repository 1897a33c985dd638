#pragma once

#include "MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace test_support
{
// Listens to a processor as a host's VST3 wrapper does, and counts the messages that JUCE's wrapper
// turns into IComponentHandler2::setDirty: "the state changed in a way no parameter shows". A plug-in
// loaded in a host may send them from a message thread of its own, hence the atomics.
class HostChangeListener : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (!details.nonParameterStateChanged)
            return;
        ++told;
        if (!juce::MessageManager::existsAndIsCurrentThread())
            ++toldOffTheMessageThread;
    }

    // How often it is told while `action` runs on the message thread and the message loop catches up
    // after it.
    int toldDuring (const std::function<void()>& action, int settleMs = 60)
    {
        told = 0;
        action();
        pumpMessages (settleMs);
        return told;
    }

    std::atomic<int> told{0};
    std::atomic<int> toldOffTheMessageThread{0};
};
} // namespace test_support
