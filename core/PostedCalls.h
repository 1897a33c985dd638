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
    PostedCalls();
    ~PostedCalls();

    // Any thread. `call` runs later on the message thread, unless cancelled first.
    void post (std::function<void()> call);

    // Any thread but the one running a posted call.
    void cancelAll();

private:
    struct Target
    {
        std::mutex lock; // held while a posted call runs, and by cancelAll
        bool cancelled = false;
    };

    std::shared_ptr<Target> target;
};
} // namespace plugin_core
