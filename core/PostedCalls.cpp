/*
 * Posts calls to the message thread through the replaceable delivery, each guarded by a cancel
 * flag shared with this object.
 */
#include "core/PostedCalls.h"

#include <juce_events/juce_events.h>

namespace plugin_core
{
PostedCalls::PostedCalls()
    : delivery ([] (std::function<void()> call) { return juce::MessageManager::callAsync (std::move (call)); }),
      target (std::make_shared<Target>())
{
}

PostedCalls::~PostedCalls()
{
    cancelAll();
}

bool PostedCalls::post (std::function<void()> call)
{
    // Each wrapped call holds its own share of the target, so the flag outlives this object while
    // calls are still queued.
    return delivery (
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
