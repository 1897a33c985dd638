#pragma once

#include <functional>
#include <juce_events/juce_events.h>

namespace juce
{
// Defined by JUCE's Linux message loop; declared here because its header keeps it private.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace test_support
{
// Delivers posted messages and timer callbacks on the calling (message) thread for the given time,
// or until the condition holds.
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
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

// Pumps, running `eachRound` first in every round when one is given, until `count` has not changed
// for quietMs; false when that has not happened within timeoutMs. A window whose drawing follows
// timers, other threads and the X server shows that it has settled only this way: it stops drawing.
inline bool pumpMessagesUntilQuiet (const std::function<int()>& count, int quietMs, int timeoutMs,
                                    const std::function<void()>& eachRound = nullptr)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto lastCount = count();
    auto quietSince = start;
    for (;;)
    {
        if (eachRound)
            eachRound();
        pumpMessages (1);
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (const auto latest = count(); latest != lastCount)
        {
            lastCount = latest;
            quietSince = now;
        }
        else if (now - quietSince >= quietMs)
        {
            return true;
        }
        if (now - start >= timeoutMs)
            return false;
    }
}
} // namespace test_support
