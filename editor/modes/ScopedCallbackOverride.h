#pragma once

#include <utility>

namespace transfer_function_editor
{
// Replaces a callback member of another object while installed and puts the old callback back on
// reset or destruction. The target object must outlive the override. Moves, never copies. Message
// thread only.
template <typename Callback> class ScopedCallbackOverride
{
public:
    ScopedCallbackOverride() = default;

    ScopedCallbackOverride (Callback& callbackToReplace, Callback replacement)
        : target (&callbackToReplace), saved (std::move (callbackToReplace))
    {
        *target = std::move (replacement);
    }

    ~ScopedCallbackOverride() { reset(); }

    ScopedCallbackOverride (ScopedCallbackOverride&& other) noexcept
        : target (std::exchange (other.target, nullptr)), saved (std::move (other.saved))
    {
    }

    // The receiving override first restores what it held.
    ScopedCallbackOverride& operator= (ScopedCallbackOverride&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            target = std::exchange (other.target, nullptr);
            saved = std::move (other.saved);
        }

        return *this;
    }

    ScopedCallbackOverride (const ScopedCallbackOverride&) = delete;
    ScopedCallbackOverride& operator= (const ScopedCallbackOverride&) = delete;

    void reset()
    {
        if (target != nullptr && target != &saved)
            *target = std::move (saved);

        saved = Callback{};
        target = nullptr;
    }

    bool isInstalled() const noexcept { return target != nullptr; }

private:
    Callback* target = nullptr;
    Callback saved{};
};
} // namespace transfer_function_editor
