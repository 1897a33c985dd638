/*
 * Tests for EventEmitter and SubscriptionToken. They cover delivery order, how ids are handed out,
 * changes to the subscriber set made while an emit is running, and how a token ends its
 * subscription on destruction, reset and move. Each delivery is turned into a "name:value" string
 * by DeliveryLog, so one vector comparison checks both the order and the payload of all
 * deliveries.
 */
#include "core/editing/events/EventEmitter.h"
#include "core/editing/events/SettingsChanged.h"
#include "core/editing/events/SubscriptionToken.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
using tfe::EventEmitter;
using tfe::SubscriptionToken;

struct Ping
{
    // Successive emits carry different values so the log shows which emit each entry came from.
    int value = 0;
};

// Records "<name>:<value>" for every delivery, in delivery order.
struct DeliveryLog
{
    std::vector<std::string> entries;

    auto recorder (std::string name)
    {
        // name is captured by value, so the recorder does not depend on the argument's lifetime;
        // this is captured by pointer, so the log must outlive the subscription, and each test
        // declares its tokens after the log so they are destroyed first.
        return [this, name] (const Ping& ping) { entries.push_back (name + ":" + std::to_string (ping.value)); };
    }
};

// This test has no expectations: it passes if emitting with no subscribers and unsubscribing an id
// never handed out neither throw nor crash.
TEST (EventEmitter, EmitWithoutSubscribersDoesNothing)
{
    EventEmitter<Ping> emitter;
    emitter.emit ({1});
    emitter.unsubscribe (0);
    emitter.emit ({2});
}

TEST (EventEmitter, DeliversInSubscriptionOrderWithIdsFromZero)
{
    EventEmitter<Ping> emitter;
    DeliveryLog log;
    // The tokens are kept in named variables because destroying a token ends its subscription; a
    // discarded temporary would unsubscribe at once.
    auto a = emitter.subscribe (log.recorder ("a"));
    auto b = emitter.subscribe (log.recorder ("b"));
    auto c = emitter.subscribe (log.recorder ("c"));

    emitter.emit ({1});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"a:1", "b:1", "c:1"}));

    // Ids are handed out 0, 1, 2: removing id 1 silences the second subscriber only.
    emitter.unsubscribe (1);
    emitter.emit ({2});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"a:1", "b:1", "c:1", "a:2", "c:2"}));
}

TEST (EventEmitter, IdsAreNeverReused)
{
    EventEmitter<Ping> emitter;
    DeliveryLog log;
    {
        auto first = emitter.subscribe (log.recorder ("first")); // id 0, removed at scope end
    }
    auto second = emitter.subscribe (log.recorder ("second")); // id 1

    // Id 0 was already removed when first's token went out of scope; removing it again must not
    // touch second, which holds id 1.
    emitter.unsubscribe (0);
    emitter.emit ({1});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"second:1"}));
}

TEST (EventEmitter, HandlerRemovedDuringEmitStillHearsThatEventOnly)
{
    EventEmitter<Ping> emitter;
    DeliveryLog log;
    SubscriptionToken later;

    auto first = emitter.subscribe (
        [&] (const Ping& ping)
        {
            log.entries.push_back ("first:" + std::to_string (ping.value));
            // first ends later's subscription in the middle of emit 1, yet the expected log shows
            // later still hears event 1 and nothing after.
            later.reset();
        });
    later = emitter.subscribe (log.recorder ("later"));

    emitter.emit ({1});
    emitter.emit ({2});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"first:1", "later:1", "first:2"}));
}

TEST (EventEmitter, HandlerAddedDuringEmitHearsOnlyLaterEvents)
{
    EventEmitter<Ping> emitter;
    DeliveryLog log;
    std::optional<SubscriptionToken> added;

    auto adder = emitter.subscribe (
        [&] (const Ping&)
        {
            // The guard adds exactly one subscriber; without it every emit would add another.
            if (!added)
                added = emitter.subscribe (log.recorder ("added"));
        });

    emitter.emit ({1});
    // The subscriber added during emit 1 did not receive event 1.
    EXPECT_TRUE (log.entries.empty());

    emitter.emit ({2});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"added:2"}));
}

TEST (EventEmitter, CallbackMayEndItsOwnSubscription)
{
    EventEmitter<Ping> emitter;
    int calls = 0;
    SubscriptionToken self;
    // The lambda captures self by reference, so it sees the token assigned after subscribe returns
    // and can reset it from inside its own callback.
    self = emitter.subscribe (
        [&] (const Ping&)
        {
            ++calls;
            self.reset();
        });

    emitter.emit ({1});
    emitter.emit ({2});
    EXPECT_EQ (calls, 1);
}

TEST (EventEmitter, EmptyCallbackIsSkipped)
{
    EventEmitter<Ping> emitter;
    DeliveryLog log;
    // An empty std::function is accepted as a subscription; emit must skip it and still reach
    // later subscribers.
    auto empty = emitter.subscribe ({});
    auto after = emitter.subscribe (log.recorder ("after"));

    emitter.emit ({1});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"after:1"}));
}

TEST (EventEmitter, DeliversTheEventRecordUnchanged)
{
    EventEmitter<tfe::events::SettingsChanged> emitter;
    std::optional<tfe::events::SettingsChanged> received;
    auto token = emitter.subscribe ([&] (const tfe::events::SettingsChanged& event) { received = event; });

    // The fields follow SettingsChanged's declaration order; 0.125 is exactly representable, so
    // EXPECT_EQ on the double is exact.
    emitter.emit ({true, 0.125, false, true, true});

    ASSERT_TRUE (received.has_value());
    EXPECT_TRUE (received->gridSnapEnabled);
    EXPECT_EQ (received->gridSize, 0.125);
    EXPECT_FALSE (received->normalizationEnabled);
    EXPECT_TRUE (received->oddSymmetry);
    EXPECT_TRUE (received->goldilocksScaling);
}

TEST (SubscriptionToken, DestroyingTheTokenEndsTheSubscription)
{
    EventEmitter<Ping> emitter;
    DeliveryLog log;
    {
        auto token = emitter.subscribe (log.recorder ("scoped"));
        emitter.emit ({1});
    }
    emitter.emit ({2});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"scoped:1"}));

    SubscriptionToken empty; // destroying an empty token is harmless
}

TEST (SubscriptionToken, ResetTwiceRemovesOnce)
{
    int removals = 0;
    // The token is built directly from a removal callback, so counting calls shows that a second
    // reset does not run it again.
    SubscriptionToken token ([&] { ++removals; });

    token.reset();
    token.reset();
    EXPECT_EQ (removals, 1);
}

TEST (SubscriptionToken, MoveAssignmentEndsTheOldSubscriptionAtOnce)
{
    EventEmitter<Ping> emitter;
    DeliveryLog log;
    auto a = emitter.subscribe (log.recorder ("a"));
    auto b = emitter.subscribe (log.recorder ("b"));

    a = std::move (b); // "a"'s handler goes; the token now owns "b"'s
    emitter.emit ({1});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"b:1"}));

    {
        auto moved = std::move (b); // b is empty: destroying what it held removes nothing
    }
    emitter.emit ({2});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"b:1", "b:2"}));

    a = SubscriptionToken(); // assigning an empty token ends the subscription early
    emitter.emit ({3});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"b:1", "b:2"}));
}

TEST (SubscriptionToken, SelfMoveAssignmentKeepsTheSubscription)
{
    EventEmitter<Ping> emitter;
    DeliveryLog log;
    auto token = emitter.subscribe (log.recorder ("kept"));
    auto& alias = token;

    // Moving the token through a reference to itself must leave the handler subscribed.
    token = std::move (alias);
    emitter.emit ({1});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"kept:1"}));
}

TEST (SubscriptionToken, MoveConstructionTransfersOwnership)
{
    EventEmitter<Ping> emitter;
    DeliveryLog log;
    auto original = emitter.subscribe (log.recorder ("x"));
    auto moved = std::move (original);

    original.reset(); // empty now: must not remove the handler
    emitter.emit ({1});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"x:1"}));

    // Resetting the token that now owns the subscription ends it.
    moved.reset();
    emitter.emit ({2});
    EXPECT_EQ (log.entries, (std::vector<std::string>{"x:1"}));
}
} // namespace
