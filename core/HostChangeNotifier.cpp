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
        postTellHost();
}

void HostChangeNotifier::discardPending() noexcept
{
    isPending = false;
}

void HostChangeNotifier::restoreStarted() noexcept
{
    ++restoresUnderWay;
}

void HostChangeNotifier::restoreFinished (bool stateDiffers)
{
    // The restores' calls run in the order they were posted: the one that finishes last compares the
    // state with the latest restore's, which replaced what the earlier ones restored.
    if (--restoresUnderWay > 0)
        return;

    // A change made while the restores were on their way is told when it stayed, and dropped when
    // the restored state replaced it.
    if (stateDiffers)
    {
        isPending = true;
        postTellHost();
    }
    else
    {
        isPending = false;
    }
}

void HostChangeNotifier::postTellHost()
{
    // A call the message thread does not take leaves nothing pending that no later change could tell.
    if (!postedCalls.post ([this] { tellHost(); }))
        isPending = false;
}

void HostChangeNotifier::tellHost()
{
    // A restore under way decides when it finishes whether this change is told.
    if (restoresUnderWay.load() > 0)
        return;

    if (isPending.exchange (false))
        processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails{}.withNonParameterStateChanged (true));
}
} // namespace plugin_core
