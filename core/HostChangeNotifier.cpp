#include "core/HostChangeNotifier.h"

namespace plugin_core
{
HostChangeNotifier::HostChangeNotifier (juce::AudioProcessor& owner, PostedCalls& calls)
    : processor (owner), postedCalls (calls)
{
}

void HostChangeNotifier::stateChanged()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (!isPending.exchange (true))
        postedCalls.post ([this] { tellHost(); });
}

void HostChangeNotifier::discardPending() noexcept
{
    isPending = false;
}

void HostChangeNotifier::restoreStarted() noexcept
{
    ++restoresUnderWay;
    isPending = false;
}

void HostChangeNotifier::restoreFinished (bool replacedTheState)
{
    if (replacedTheState)
        isPending = false;

    // A change held back meanwhile (its posted call found the restore under way) goes out now.
    if (--restoresUnderWay == 0 && isPending)
        postedCalls.post ([this] { tellHost(); });
}

void HostChangeNotifier::tellHost()
{
    // The restore under way replaces this change, or tells it once it has finished.
    if (restoresUnderWay.load() > 0)
        return;

    if (isPending.exchange (false))
        processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails{}.withNonParameterStateChanged (true));
}
} // namespace plugin_core
