#include "core/PostedCalls.h"

#include <juce_events/juce_events.h>

namespace plugin_core
{
PostedCalls::PostedCalls() : target (std::make_shared<Target>()) {}

PostedCalls::~PostedCalls()
{
    cancelAll();
}

void PostedCalls::post (std::function<void()> call)
{
    juce::MessageManager::callAsync (
        [target = target, call = std::move (call)]
        {
            const std::scoped_lock lock (target->lock);
            if (!target->cancelled)
                call();
        });
}

void PostedCalls::cancelAll()
{
    const std::scoped_lock lock (target->lock);
    target->cancelled = true;
}
} // namespace plugin_core
