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

void HostChangeNotifier::tellHost()
{
    if (isPending.exchange (false))
        processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails{}.withNonParameterStateChanged (true));
}
} // namespace plugin_core
