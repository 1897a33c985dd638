/*
 * Tests for OrderedListenerList, using a one-method listener shaped like the controller's symmetry
 * listener. They cover registration order, ignoring duplicate and null entries, and what a call
 * sees when listeners are removed, added or notified again from inside a callback.
 * RecordingListener appends its name to a shared log and then runs an optional onCall hook, which
 * is how each test changes the list during a call.
 */
#include "core/editing/events/OrderedListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Shaped like the controller's symmetry listener: the listener reads the new state elsewhere.
struct SymmetryListener
{
    virtual ~SymmetryListener() = default;
    virtual void oddSymmetryChanged() = 0;
};

struct RecordingListener final : SymmetryListener
{
    RecordingListener (std::string listenerName, std::vector<std::string>& sharedLog)
        : name (std::move (listenerName)), log (sharedLog)
    {
    }

    void oddSymmetryChanged() override
    {
        log.push_back (name);
        // The hook runs after the name is logged, so a listener counts as called even when its
        // hook removes it.
        if (onCall)
            onCall();
    }

    std::string name;
    // The log is owned elsewhere and must outlive the listener.
    std::vector<std::string>& log;
    std::function<void()> onCall;
};

using List = tfe::OrderedListenerList<SymmetryListener>;

void notify (List& list)
{
    list.call ([] (SymmetryListener& l) { l.oddSymmetryChanged(); });
}

// Three listeners sharing one log, registered in the order a, b, c.
struct ThreeListeners
{
    ThreeListeners()
    {
        list.add (&a);
        list.add (&b);
        list.add (&c);
    }

    // Declaration order matters: log exists before a, b and c bind to it, and list is destroyed
    // first, before the listeners it points to.
    std::vector<std::string> log;
    RecordingListener a{"a", log}, b{"b", log}, c{"c", log};
    List list;
};

TEST (OrderedListenerList, CallsInRegistrationOrder)
{
    ThreeListeners listeners;

    notify (listeners.list);
    EXPECT_EQ (listeners.log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST (OrderedListenerList, DuplicateAndNullAreIgnored)
{
    std::vector<std::string> log;
    RecordingListener a ("a", log);
    List list;
    list.add (&a);
    list.add (&a);
    list.add (nullptr);

    // The second add of a and the null add leave one entry.
    EXPECT_EQ (list.size(), 1);
    notify (list);
    EXPECT_EQ (log, (std::vector<std::string>{"a"}));

    // Removing an absent or null listener must be a no-op.
    list.remove (&a);
    list.remove (&a);
    list.remove (nullptr);
    EXPECT_TRUE (list.isEmpty());
}

struct RemovalCase
{
    const char* description;
    int caller;  // index of the listener whose call removes
    int removed; // index of the listener it removes
    // Expected log from the first notify only; the second notify's expectation is derived from
    // removed.
    std::vector<std::string> firstCall;
};

class OrderedListenerListRemoval : public ::testing::TestWithParam<RemovalCase>
{
};

TEST_P (OrderedListenerListRemoval, RemovalDuringACallIsSafe)
{
    const auto& param = GetParam();
    std::vector<std::string> log;
    RecordingListener a ("a", log), b ("b", log), c ("c", log), d ("d", log);
    std::vector<RecordingListener*> all{&a, &b, &c, &d};
    List list;

    for (auto* l : all)
        list.add (l);

    // The flag limits the removal to the first call; on the second notify the hook runs but
    // removes nothing.
    bool removed = false;
    all[(size_t)param.caller]->onCall = [&]
    {
        if (!removed)
            list.remove (all[(size_t)param.removed]);
        removed = true;
    };

    notify (list);
    EXPECT_EQ (log, param.firstCall) << param.description;

    // The next call reaches every remaining listener once, in order.
    log.clear();
    notify (list);
    std::vector<std::string> remaining;
    // Every listener except the removed one, in registration order.
    for (int i = 0; i < 4; ++i)
        if (i != param.removed)
            remaining.push_back (all[(size_t)i]->name);
    EXPECT_EQ (log, remaining) << param.description;
}

// For example, "removes one not reached yet": b (index 1) removes c (index 2) while a and b have
// already run, so the first call logs a, b, d; "removes one already called" still reaches all four
// because a had been called.
INSTANTIATE_TEST_SUITE_P (Cases, OrderedListenerListRemoval,
                          ::testing::Values (RemovalCase{"removes itself", 1, 1, {"a", "b", "c", "d"}},
                                             RemovalCase{"removes one not reached yet", 1, 2, {"a", "b", "d"}},
                                             RemovalCase{"removes one already called", 2, 0, {"a", "b", "c", "d"}},
                                             RemovalCase{"last removes first", 3, 0, {"a", "b", "c", "d"}}));

TEST (OrderedListenerList, ListenerAddedDuringACallWaitsForTheNext)
{
    std::vector<std::string> log;
    RecordingListener a ("a", log), late ("late", log);
    List list;
    list.add (&a);
    // a adds late on every call; the duplicate add on the second notify is ignored, so late
    // appears once.
    a.onCall = [&] { list.add (&late); };

    notify (list);
    EXPECT_EQ (log, (std::vector<std::string>{"a"}));

    notify (list);
    EXPECT_EQ (log, (std::vector<std::string>{"a", "a", "late"}));
}

TEST (OrderedListenerList, NestedCallsKeepTheirOwnPlace)
{
    // Named references rather than a structured binding: lambdas may capture those on every compiler.
    ThreeListeners listeners;
    auto& list = listeners.list;
    auto& a = listeners.a;

    // b triggers a nested call once, during which c removes a.
    bool nested = false;
    listeners.b.onCall = [&]
    {
        if (!nested)
        {
            nested = true;
            notify (list);
        }
    };
    listeners.c.onCall = [&] { list.remove (&a); };

    notify (list);
    // Trace: the outer call logs a and b; b's hook starts a nested call that logs a, b and then c,
    // which removes a. The outer call resumes with c, whose second removal of a does nothing.
    EXPECT_EQ (listeners.log, (std::vector<std::string>{"a", "b", "a", "b", "c", "c"}));
}
} // namespace
