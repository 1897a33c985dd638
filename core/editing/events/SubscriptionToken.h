#pragma once

#include <functional>

namespace tfe
{
// Ownership of one subscription to one EventEmitter. Destroying, resetting or assigning over the
// token ends the subscription. Tokens move, never copy. A token must not outlive the emitter that
// issued it. Message thread only.
class SubscriptionToken
{
public:
    SubscriptionToken() = default;

    // `unsubscribe` removes exactly one handler from exactly one emitter.
    explicit SubscriptionToken (std::function<void()> unsubscribe);

    SubscriptionToken (SubscriptionToken&& other) noexcept;
    SubscriptionToken& operator= (SubscriptionToken&& other) noexcept;
    ~SubscriptionToken();

    SubscriptionToken (const SubscriptionToken&) = delete;
    SubscriptionToken& operator= (const SubscriptionToken&) = delete;

    // Ends the subscription now; does nothing on an empty token or when called again.
    void reset();

private:
    std::function<void()> unsubscribeClosure;
};
} // namespace tfe
