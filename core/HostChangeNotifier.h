#pragma once

#include "core/PostedCalls.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace plugin_core
{
// Tells the host that the plug-in's state changed in a way that no parameter shows (the curve, its
// options and texts, the editing mode, the global settings), so that the host marks the project as
// modified and asks to save it before it closes. JUCE's VST3 wrapper turns the message into
// IComponentHandler2::setDirty.
//
// The message goes out from a posted call: every change until then is told once, and the host is
// never called from inside an undo step. A host's restore drops a change not yet told, since the
// restored state replaces it: a project that was just opened does not read as modified. A restore on
// another thread leaves part of its work to the message thread; until that has run nothing is told,
// and then the state decides: a change made meanwhile that the restore did not replace is told.
class HostChangeNotifier
{
public:
    HostChangeNotifier (juce::AudioProcessor& processor, PostedCalls& postedCalls);

    // The user changed something the state blob saves. Message thread.
    void stateChanged();

    // A host's restore has replaced the state. Message thread.
    void discardPending() noexcept;

    // A host's restore on another thread has begun and leaves a part for the message thread: no
    // change is told until that part has run. Any thread.
    void restoreStarted() noexcept;

    // The message-thread part of a restore has run, or will never run; `stateDiffers` says whether
    // the state now differs from the one the latest restore left. Once no other restore is under way,
    // the host is told exactly when it does. Message thread, or the restoring thread when its part
    // could not be posted.
    void restoreFinished (bool stateDiffers);

private:
    void postTellHost();
    void tellHost();

    juce::AudioProcessor& processor;
    PostedCalls& postedCalls;
    std::atomic<bool> isPending{false};
    std::atomic<int> restoresUnderWay{0};
};
} // namespace plugin_core
