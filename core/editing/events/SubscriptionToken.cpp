#include "core/editing/events/SubscriptionToken.h"

#include <utility>

namespace tfe
{
SubscriptionToken::SubscriptionToken (std::function<void()> unsubscribe) : unsubscribeClosure (std::move (unsubscribe))
{
}

SubscriptionToken::SubscriptionToken (SubscriptionToken&& other) noexcept
    : unsubscribeClosure (std::exchange (other.unsubscribeClosure, nullptr))
{
}

SubscriptionToken& SubscriptionToken::operator= (SubscriptionToken&& other) noexcept
{
    if (this != &other)
    {
        reset();
        unsubscribeClosure = std::exchange (other.unsubscribeClosure, nullptr);
    }

    return *this;
}

SubscriptionToken::~SubscriptionToken()
{
    reset();
}

void SubscriptionToken::reset()
{
    // Cleared before running, so a closure that ends up resetting this token again removes nothing.
    if (auto closure = std::exchange (unsubscribeClosure, nullptr))
        closure();
}
} // namespace tfe
