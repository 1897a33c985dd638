#pragma once

#include "core/editing/events/SubscriptionToken.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tfe
{
// A synchronous publish-and-subscribe channel for one event type. Handlers are called in the order
// they subscribed, before emit returns. A handler subscribed during an emit first hears the next
// event; one removed during an emit still hears the current one, so a callback may end its own
// subscription. Message thread only; held as a member by its owner and never copied.
template <typename Event> class EventEmitter
{
public:
    using Callback = std::function<void (const Event&)>;

    struct Handler
    {
        std::uint64_t id = 0;
        Callback callback;
    };

    EventEmitter() = default;
    EventEmitter (const EventEmitter&) = delete;
    EventEmitter& operator= (const EventEmitter&) = delete;

    // The subscription lasts as long as the returned token.
    [[nodiscard]] SubscriptionToken subscribe (Callback callback)
    {
        const auto id = nextId++;
        handlers.push_back ({id, std::move (callback)});
        return SubscriptionToken ([this, id] { unsubscribe (id); });
    }

    void emit (const Event& event)
    {
        // Iterating a copy keeps the walk valid while callbacks subscribe and unsubscribe.
        const auto snapshot = handlers;

        for (const auto& handler : snapshot)
            if (handler.callback)
                handler.callback (event);
    }

    // Called by token closures; an id that is not present changes nothing.
    void unsubscribe (std::uint64_t id)
    {
        for (auto it = handlers.begin(); it != handlers.end(); ++it)
        {
            if (it->id == id)
            {
                handlers.erase (it);
                return;
            }
        }
    }

private:
    std::vector<Handler> handlers;
    std::uint64_t nextId = 0; // ids are never reused
};
} // namespace tfe
