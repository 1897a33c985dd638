#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tfe
{
// A listener list that calls its listeners in the order they were added (juce::ListenerList calls
// them in reverse). Adding a listener that is already present, or null, does nothing. Listeners
// may be added or removed from inside a call: a removed listener that has not been reached yet is
// skipped, and one added during a call is first called by the next call. Does not own its
// listeners. Message thread only.
template <typename ListenerClass> class OrderedListenerList
{
public:
    OrderedListenerList() = default;
    OrderedListenerList (const OrderedListenerList&) = delete;
    OrderedListenerList& operator= (const OrderedListenerList&) = delete;

    void add (ListenerClass* listener)
    {
        if (listener != nullptr && !contains (listener))
            listeners.push_back (listener);
    }

    void remove (ListenerClass* listener)
    {
        const auto it = std::find (listeners.begin(), listeners.end(), listener);

        if (it == listeners.end())
            return;

        const auto position = static_cast<std::size_t> (it - listeners.begin());
        listeners.erase (it);

        for (auto* iteration = activeIterations; iteration != nullptr; iteration = iteration->outer)
        {
            if (position < iteration->next)
                --iteration->next;

            if (position < iteration->end)
                --iteration->end;
        }
    }

    bool contains (ListenerClass* listener) const
    {
        return std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    int size() const noexcept { return static_cast<int> (listeners.size()); }
    bool isEmpty() const noexcept { return listeners.empty(); }

    // Calls `callback (ListenerClass&)` for each listener, first added first.
    template <typename Callback> void call (Callback&& callback)
    {
        Iteration iteration{0, listeners.size(), activeIterations};
        activeIterations = &iteration;

        // Unlinks this walk even when a callback throws.
        struct Unlink
        {
            Iteration*& head;
            Iteration& self;
            ~Unlink() { head = self.outer; }
        } unlink{activeIterations, iteration};

        while (iteration.next < iteration.end)
        {
            auto* listener = listeners[iteration.next++];
            callback (*listener);
        }
    }

private:
    // One call in progress; nested calls (a listener that triggers another call) form a stack.
    struct Iteration
    {
        std::size_t next; // position of the next listener to call
        std::size_t end;  // listeners at or after this position were added during the call
        Iteration* outer;
    };

    std::vector<ListenerClass*> listeners;
    Iteration* activeIterations = nullptr;
};
} // namespace tfe
