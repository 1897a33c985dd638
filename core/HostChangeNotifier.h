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
// never called from inside an undo step. A host's restore drops a change not yet told, also one made
// while the restore is on its way to the message thread, since the restored state replaces it: a
// project that was just opened does not read as modified.
class HostChangeNotifier
{
public:
    HostChangeNotifier (juce::AudioProcessor& processor, PostedCalls& postedCalls);

    // The user changed something the state blob saves. Message thread.
    void stateChanged();

    // A host's restore is replacing the state. Any thread.
    void discardPending() noexcept;

    // A host's restore on another thread has begun and leaves its part on the message thread for
    // later: until that part has run, no change is told, since the restore replaces it. Any thread.
    void restoreStarted() noexcept;

    // The restore's part on the message thread has run; a change not yet told is dropped when it
    // replaced the state, and told once no other restore is under way otherwise. Message thread, or
    // the restoring thread when nothing was left for the message thread.
    void restoreFinished (bool replacedTheState);

private:
    void tellHost();

    juce::AudioProcessor& processor;
    PostedCalls& postedCalls;
    std::atomic<bool> isPending{false};
    std::atomic<int> restoresUnderWay{0};
};
} // namespace plugin_core
