#pragma once

#include "core/PostedCalls.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <mutex>
#include <vector>

class PluginAudioProcessor;

namespace plugin_core
{
// The plug-in state blob that the host saves and restores: three value trees one after another, the
// parameter state, "PluginSettings" and the transfer function with the editing mode, the current
// preset path, the equation text and odd symmetry. Owned by the processor, which hands its state
// calls here.
//
// Threads. The host may save and restore on any thread while the user edits on the message thread.
// The undo history and the live transfer function belong to the message thread, so:
// - a save on another thread reads the parameters' atomic values, the settings' atomics and a copy
//   of the function, the controller's texts and its odd symmetry that the message thread publishes
//   (at once after a restore, else within publishIntervalMs of a change); it takes one short lock
//   that the audio thread never takes;
// - a restore on another thread sets the parameter values and the settings at once and posts the
//   rest to the message thread as one call: replacing the parameter tree (which clears the undo
//   history) and the transfer-function part. Until that has run, a save writes the restored function.
//
// A restore replaces the earlier project as a whole: a parameter, a property or a part of the
// function that a restored tree leaves out takes the value a new instance starts with. (A tree that
// is missing altogether leaves its part alone.)
class HostStateStore : private juce::Timer
{
public:
    static constexpr int publishIntervalMs = 20;

    // Constructed on the message thread once the processor's controller exists.
    HostStateStore (PluginAudioProcessor& processor, PostedCalls& postedCalls);
    ~HostStateStore() override;

    // Appends the blob to `destination`. Any thread.
    void save (juce::MemoryBlock& destination);

    // Applies a blob when every byte of it passes the checks, each tree by its type in the order
    // stored; trees of other types are skipped. Any thread. What is left for the message thread runs
    // there in one posted call: the parameter tree first, then the function.
    void restore (const void* data, int sizeInBytes);

    // The message-thread part of a restore: the function reset and read from the tree, its render
    // mode from the processor's editing mode, an immediate render, the controller's preset path, equation text and
    // odd symmetry, an open transaction started over from the restored state, then the processor's
    // onTransferFunctionRestored.
    void restoreTransferFunction (const juce::ValueTree& tree);

    // Publishes the function, the controller's texts and its odd symmetry for saves on other threads
    // when any of them changed since the last time. Message thread; cheap when nothing changed.
    void publishIfChanged();

private:
    void timerCallback() override { publishIfChanged(); }
    void publish();

    juce::ValueTree parameterTreeForSave (bool onMessageThread);
    // The parameters the state holds (the ranged ones the parameter state knows), in the
    // processor's order.
    std::vector<juce::RangedAudioParameter*> savedParameters();
    juce::ValueTree parameterTreeFromValues();
    juce::ValueTree settingsTreeForSave();
    juce::ValueTree transferFunctionTreeForSave (bool onMessageThread);

    // The two parts a restore may leave for the message thread return true when they did.
    bool restoreParameters (const juce::ValueTree& tree, bool messageThread);
    juce::ValueTree withEveryParameter (const juce::ValueTree& tree);
    void applyParameterValues (const juce::ValueTree& tree);
    void restoreSettings (const juce::ValueTree& tree);
    bool restoreTransferFunctionPart (const juce::ValueTree& tree, bool messageThread);

    // The posted part of a restore from another thread; each apply returns whether it had anything.
    void applyPendingRestore();
    bool applyPendingParameters();
    bool applyPendingTransferFunction();

    PluginAudioProcessor& processor;
    PostedCalls& postedCalls;

    // What a save on another thread writes for the function tree and the controller's part. The
    // tree is never changed once published: the message thread replaces it as a whole.
    struct Published
    {
        juce::ValueTree function;
        bool hasController = false;
        juce::String presetPath, equationText;
        bool oddSymmetry = true;
    };

    // Guards the three members below; held only to copy or swap them.
    std::mutex lock;
    Published published;
    juce::ValueTree pendingParameters;       // a restore's parameter tree waiting for the message thread
    juce::ValueTree pendingTransferFunction; // a restore's function tree waiting for the message thread

    // What `published` was made from; message thread only.
    int64_t publishedVersion = -1;
    double publishedScalar = 0.0;
};
} // namespace plugin_core
