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
//   Once it has run, the host is told of the state when it differs from what the restore left: a
//   change the user made meanwhile that the restore did not replace.
//
// A restore replaces the earlier project as a whole: a parameter, a property or a part of the
// function that a restored tree leaves out takes the value a new instance starts with. (A tree that
// is missing altogether leaves its part alone.) A restore of the very bytes a save on the same thread
// would write at that moment changes nothing at all, the undo history included: some hosts read the
// state and set it straight back after every change the plug-in reports.
class HostStateStore : private juce::Timer
{
public:
    static constexpr int publishIntervalMs = 20;

    // Constructed on the message thread once the processor's controller exists.
    HostStateStore (PluginAudioProcessor& processor, PostedCalls& postedCalls);
    ~HostStateStore() override;

    // Appends the blob to `destination`. Any thread.
    void save (juce::MemoryBlock& destination);

    // Applies a blob when every byte of it passes the checks and it differs from what a save would
    // write now, each tree by its type in the order stored; trees of other types are skipped. Any
    // thread. What is left for the message thread runs there in one posted call: the parameter tree
    // first, then the function.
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

    // The trees a save writes; `parameters` is invalid when the parameter state is.
    struct SavedTrees
    {
        juce::ValueTree parameters, settings, function;
    };
    SavedTrees treesForSave (bool onMessageThread);
    static void write (const SavedTrees& trees, juce::MemoryBlock& destination);
    static juce::MemoryBlock bytesOf (const SavedTrees& trees);
    // The settings and the function as a save writes them: what a restore compares once it has run.
    static juce::MemoryBlock bytesBeyondTheParameters (const SavedTrees& trees);
    // The same for the state as it is now; message thread.
    juce::MemoryBlock bytesBeyondTheParametersNow();

    juce::ValueTree parameterTreeForSave (bool onMessageThread);
    // The parameters the state holds (the ranged ones the parameter state knows), in the
    // processor's order.
    std::vector<juce::RangedAudioParameter*> savedParameters();
    juce::ValueTree parameterTreeFromValues();
    juce::ValueTree settingsTreeForSave();
    juce::ValueTree transferFunctionTreeForSave (bool onMessageThread);

    void restoreParameters (const juce::ValueTree& tree, bool messageThread);
    juce::ValueTree withEveryParameter (const juce::ValueTree& tree);
    void applyParameterValues (const juce::ValueTree& tree);
    // Returns the settings tree a save writes from now on.
    juce::ValueTree restoreSettings (const juce::ValueTree& tree);
    void restoreTransferFunctionPart (const juce::ValueTree& tree, bool messageThread);

    // The posted part of a restore from another thread: what is pending, then the comparison that
    // decides whether the host hears of a change made meanwhile.
    void applyPendingRestore();
    void applyPendingParameters();
    void applyPendingTransferFunction();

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

    // The function tree a save writes once `stored` is restored, with `editingMode`.
    juce::ValueTree restoredFunctionTree (const juce::ValueTree& stored, int editingMode);
    static juce::ValueTree withProcessorProperties (juce::ValueTree function, int editingMode, const Published& texts);

    // Guards the four members below; held only to copy or swap them.
    std::mutex lock;
    Published published;
    juce::ValueTree pendingParameters;       // a restore's parameter tree waiting for the message thread
    juce::ValueTree pendingTransferFunction; // a restore's function tree waiting for the message thread
    juce::MemoryBlock expectedAfterRestore;  // the latest restore's settings and function, as saved

    // What `published` was made from; message thread only.
    int64_t publishedVersion = -1;
    double publishedScalar = 0.0;
};
} // namespace plugin_core
