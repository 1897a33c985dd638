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
// restored state replaces it: a project that was just opened does not read as modified.
class HostChangeNotifier
{
public:
    HostChangeNotifier (juce::AudioProcessor& processor, PostedCalls& postedCalls);

    // The user changed something the state blob saves. Message thread.
    void stateChanged();

    // A host's restore is replacing the state. Any thread.
    void discardPending() noexcept;

private:
    void tellHost();

    juce::AudioProcessor& processor;
    PostedCalls& postedCalls;
    std::atomic<bool> isPending{false};
};
} // namespace plugin_core
