#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace plugin_core
{
// Calls posted to the message thread on behalf of an owner that may be destroyed before the message
// loop gets to them. The owner calls cancelAll first thing in its destructor: a call running at that
// moment finishes first, and every call still queued then does nothing.
class PostedCalls
{
public:
    // Hands a call to the message thread; false when the message thread will not take it (JUCE's
    // message loop is gone or quitting).
    using Delivery = std::function<bool (std::function<void()>)>;

    PostedCalls();
    ~PostedCalls();

    // Any thread. `call` runs later on the message thread, unless cancelled first. False when it was
    // not accepted and will never run.
    bool post (std::function<void()> call);

    // Any thread but the one running a posted call.
    void cancelAll();

    // How calls reach the message thread: JUCE's MessageManager::callAsync unless replaced, which a
    // test does before any call is posted.
    Delivery delivery;

private:
    struct Target
    {
        std::mutex lock; // held while a posted call runs, and by cancelAll
        bool cancelled = false;
    };

    std::shared_ptr<Target> target;
};
} // namespace plugin_core
