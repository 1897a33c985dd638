#pragma once

#include <juce_events/juce_events.h>
#include <functional>

namespace juce
{
// Defined by JUCE's Linux message loop; declared here because its header keeps it private.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace test_support
{
// Delivers posted messages and timer callbacks on the calling (message) thread for the given time,
// or until the condition holds.
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        if (done && done())
            return true;
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        juce::Thread::sleep (1);
    }
}

inline void pumpMessages (int durationMs)
{
    pumpMessagesUntil (nullptr, durationMs);
}
} // namespace test_support
