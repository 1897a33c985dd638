#include "core/HostStateStore.h"

#include "core/PluginAudioProcessor.h"
#include "core/PluginIds.h"
#include "core/StateBlobReader.h"
#include "core/editing/TransferFunctionController.h"
#include "engine/LayeredTransferFunction.h"
#include "engine/StateIds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace plugin_core
{
namespace
{
// A stored number as an int clamped to [low, high]; NaN gives `low`. The clamp comes before the cast,
// which is undefined for a double outside the int range.
int clampedInt (const juce::var& value, int low, int high)
{
    const auto d = static_cast<double> (value);
    if (std::isnan (d))
        return low;
    return (int)std::clamp (d, (double)low, (double)high);
}

int editingModeFrom (const juce::ValueTree& tree)
{
    if (!tree.hasProperty (StateIds::editingMode))
        return PluginAudioProcessor::defaultEditingMode;

    const auto d = static_cast<double> (tree.getProperty (StateIds::editingMode));
    return (d >= 0.0 && d < 4.0) ? (int)d : PluginAudioProcessor::defaultEditingMode;
}

dsp_core::LayeredTransferFunction::RenderMode renderModeFor (int editingMode) noexcept
{
    using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;
    switch (editingMode)
    {
    case 1:
        return RenderMode::Harmonics;
    case 2:
        return RenderMode::Spline;
    default:
        return RenderMode::BaseLayer;
    }
}

// A state saved before odd symmetry was part of it restores the setting a new instance starts with.
bool oddSymmetryFrom (const juce::ValueTree& tree)
{
    return (bool)tree.getProperty (StateIds::oddSymmetry, true);
}

juce::ValueTree settingsTree (int oversampling, bool dcBlocking, bool softClipping, bool gainLink)
{
    return juce::ValueTree (StateIds::pluginSettings)
        .setProperty (StateIds::oversampling, oversampling, nullptr)
        .setProperty (StateIds::dcBlocking, dcBlocking, nullptr)
        .setProperty (StateIds::softClipping, softClipping, nullptr)
        .setProperty (StateIds::gainLink, gainLink, nullptr);
}

bool onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

// The last child of a parameter tree that holds the value of parameter `id`, as the parameter
// state's own restore takes it; invalid when there is none.
juce::ValueTree childFor (const juce::ValueTree& tree, const juce::String& id)
{
    juce::ValueTree child;
    for (const auto& candidate : tree)
        if (candidate.hasType (StateIds::parameter) && candidate[StateIds::parameterId].toString() == id)
            child = candidate;
    return child;
}
} // namespace

HostStateStore::HostStateStore (PluginAudioProcessor& owner, PostedCalls& calls)
    : processor (owner), postedCalls (calls)
{
    publish();
    startTimer (publishIntervalMs);
}

HostStateStore::~HostStateStore()
{
    stopTimer();
}

//======================================================================================================
void HostStateStore::save (juce::MemoryBlock& destination)
{
    write (treesForSave (onMessageThread()), destination);
}

HostStateStore::SavedTrees HostStateStore::treesForSave (bool messageThread)
{
    return {parameterTreeForSave (messageThread), settingsTreeForSave(), transferFunctionTreeForSave (messageThread)};
}

void HostStateStore::write (const SavedTrees& trees, juce::MemoryBlock& destination)
{
    juce::MemoryOutputStream out (destination, true);
    if (trees.parameters.isValid())
        trees.parameters.writeToStream (out);
    trees.settings.writeToStream (out);
    trees.function.writeToStream (out);
}

juce::MemoryBlock HostStateStore::bytesBeyondTheParameters (const SavedTrees& trees)
{
    return bytesOf ({{}, trees.settings, trees.function});
}

juce::MemoryBlock HostStateStore::bytesBeyondTheParametersNow()
{
    return bytesBeyondTheParameters ({{}, settingsTreeForSave(), transferFunctionTreeForSave (true)});
}

juce::MemoryBlock HostStateStore::bytesOf (const SavedTrees& trees)
{
    juce::MemoryBlock bytes;
    write (trees, bytes);
    return bytes;
}

juce::ValueTree HostStateStore::parameterTreeForSave (bool messageThread)
{
    // copyState flushes the current values into the tree through the undo history, which belongs to
    // the message thread; elsewhere the tree is built from the parameters' atomic values.
    return messageThread ? processor.getParameters().copyState() : parameterTreeFromValues();
}

std::vector<juce::RangedAudioParameter*> HostStateStore::savedParameters()
{
    std::vector<juce::RangedAudioParameter*> saved;
    for (auto* parameter : static_cast<juce::AudioProcessor&> (processor).getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && processor.getParameters().getRawParameterValue (ranged->paramID) != nullptr)
            saved.push_back (ranged);
    return saved;
}

juce::ValueTree HostStateStore::parameterTreeFromValues()
{
    // In the parameter state's own order, by id, so that both kinds of save write the same bytes.
    auto saved = savedParameters();
    std::sort (saved.begin(), saved.end(), [] (auto* a, auto* b) { return a->paramID.compare (b->paramID) < 0; });

    auto& parameters = processor.getParameters();
    juce::ValueTree tree (StateIds::parameters);
    for (auto* parameter : saved)
        tree.appendChild (juce::ValueTree (StateIds::parameter)
                              .setProperty (StateIds::parameterId, parameter->paramID, nullptr)
                              .setProperty (StateIds::parameterValue,
                                            parameters.getRawParameterValue (parameter->paramID)->load(), nullptr),
                          nullptr);
    return tree;
}

juce::ValueTree HostStateStore::settingsTreeForSave()
{
    return settingsTree (processor.getOversamplingIndex(), processor.isDCBlockingEnabled(),
                         processor.isSoftClippingEnabled(), processor.isGainLinkEnabled());
}

juce::ValueTree HostStateStore::transferFunctionTreeForSave (bool messageThread)
{
    juce::ValueTree pending;
    Published state;
    {
        const std::scoped_lock guard (lock);
        pending = pendingTransferFunction;
        if (!messageThread)
            state = published;
    }

    if (messageThread)
    {
        const auto* controller = processor.getController();
        state.hasController = controller != nullptr;
        if (controller != nullptr)
        {
            state.presetPath = controller->currentPresetPath;
            state.equationText = controller->equationText;
            state.oddSymmetry = controller->oddSymmetryEnabled;
        }
        if (!pending.isValid())
            state.function = processor.getLUTRenderer().getTransferFunction().toValueTree();
    }

    if (pending.isValid())
        return restoredFunctionTree (pending, processor.editingMode.load());

    // A published tree is shared with other saves: this one adds its properties to a copy.
    return withProcessorProperties (messageThread ? state.function : state.function.createCopy(),
                                    processor.editingMode.load(), state);
}

juce::ValueTree HostStateStore::restoredFunctionTree (const juce::ValueTree& stored, int editingMode)
{
    // The function as a restore of `stored` leaves it: a new one with the tree read over it. The
    // texts and the setting as well: a text the tree lacks is empty, never the earlier project's.
    const auto& live = processor.getLUTRenderer().getTransferFunction();
    dsp_core::LayeredTransferFunction restored (live.getTableSize(), live.getMinX(), live.getMaxX());
    restored.fromValueTree (stored);

    Published texts;
    texts.hasController = processor.getController() != nullptr;
    texts.presetPath = stored[StateIds::currentPresetPath].toString();
    texts.equationText = stored[StateIds::equationText].toString();
    texts.oddSymmetry = oddSymmetryFrom (stored);
    return withProcessorProperties (restored.toValueTree(), editingMode, texts);
}

juce::ValueTree HostStateStore::withProcessorProperties (juce::ValueTree function, int editingMode,
                                                         const Published& texts)
{
    function.setProperty (StateIds::editingMode, editingMode, nullptr);
    if (texts.hasController)
    {
        function.setProperty (StateIds::currentPresetPath, texts.presetPath, nullptr);
        function.setProperty (StateIds::equationText, texts.equationText, nullptr);
        function.setProperty (StateIds::oddSymmetry, texts.oddSymmetry, nullptr);
    }
    return function;
}

//======================================================================================================
void HostStateStore::restore (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // The bytes come from the host: nothing is applied unless all of them pass.
    const auto trees = StateBlobReader::readTrees (data, (size_t)sizeInBytes);
    if (!trees.has_value())
        return;

    // Some hosts read the state and set it straight back whenever the plug-in reports a change.
    // Restoring what the plug-in holds changes nothing: the undo history, an edit in progress, the
    // window and the audio stay as they are, and a change not yet told is still told.
    const auto messageThread = onMessageThread();
    const auto current = treesForSave (messageThread);
    if (const auto currentBytes = bytesOf (current);
        currentBytes.getSize() == (size_t)sizeInBytes &&
        std::memcmp (currentBytes.getData(), data, currentBytes.getSize()) == 0)
        return;

    // What the user changed before is replaced now; the host is not told of it any more. A change
    // made before the part left for the message thread has run is decided when it has.
    auto& notifier = processor.getHostChangeNotifier();
    if (messageThread)
        notifier.discardPending();
    else
        notifier.restoreStarted();

    // What a save writes beyond the parameters once the restore has applied, unless the user changes
    // something meanwhile; a part the blob leaves out stays as it was.
    auto expected = current;
    for (const auto& tree : *trees)
    {
        if (tree.hasType (StateIds::parameters))
        {
            restoreParameters (tree, messageThread);
        }
        else if (tree.hasType (StateIds::pluginSettings))
        {
            expected.settings = restoreSettings (tree);
        }
        else if (tree.hasType (dsp_core::StateIds::layeredTransferFunction))
        {
            restoreTransferFunctionPart (tree, messageThread);
            if (!messageThread)
                expected.function = restoredFunctionTree (tree, editingModeFrom (tree));
        }
    }
    auto expectedBytes = messageThread ? bytesBeyondTheParametersNow() : bytesBeyondTheParameters (expected);
    {
        const std::scoped_lock guard (lock);
        expectedAfterRestore = std::move (expectedBytes);
    }

    if (messageThread)
        return;

    // One call for all of it: nothing of the window (a mouse-up, a nudge's commit) runs between the
    // parameters' part, which clears the history, and the function's, which starts an open edit
    // over. It is posted also when the blob left nothing for it, to decide on what the user changes
    // meanwhile.
    if (!postedCalls.post ([this] { applyPendingRestore(); }))
    {
        // The message thread takes no more calls: what waited for it is dropped, so that saves
        // write what the instance holds, and the restore is over.
        {
            const std::scoped_lock guard (lock);
            pendingParameters = {};
            pendingTransferFunction = {};
        }
        notifier.restoreFinished (false);
    }
}

juce::ValueTree HostStateStore::withEveryParameter (const juce::ValueTree& tree)
{
    // A parameter the tree leaves out takes its default, as in a new instance, rather than keeping
    // the earlier project's value. A child without a value already gives the default.
    auto completed = tree.createCopy();
    for (auto* parameter : savedParameters())
    {
        if (childFor (completed, parameter->paramID).isValid())
            continue;

        // In the order of ids, where a save puts it.
        int insertAt = -1;
        for (int i = 0; i < completed.getNumChildren() && insertAt < 0; ++i)
            if (const auto child = completed.getChild (i);
                child.hasType (StateIds::parameter) && child[StateIds::parameterId].toString().compare (parameter->paramID) > 0)
                insertAt = i;

        completed.addChild (juce::ValueTree (StateIds::parameter)
                                .setProperty (StateIds::parameterId, parameter->paramID, nullptr)
                                .setProperty (StateIds::parameterValue,
                                              parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr),
                            insertAt, nullptr);
    }
    return completed;
}

void HostStateStore::restoreParameters (const juce::ValueTree& stored, bool messageThread)
{
    const auto tree = withEveryParameter (stored);
    if (messageThread)
    {
        {
            const std::scoped_lock guard (lock);
            pendingParameters = {};
        }
        // Takes the parameter state's lock and clears the undo history.
        processor.getParameters().replaceState (tree);
        return;
    }

    applyParameterValues (tree);
    const std::scoped_lock guard (lock);
    pendingParameters = tree;
}

void HostStateStore::applyParameterValues (const juce::ValueTree& tree)
{
    // As the parameter state's own restore does it: the last child with a parameter's id gives its
    // value, a child without a value gives the default.
    auto& parameters = processor.getParameters();
    for (auto* parameter : savedParameters())
    {
        const auto child = childFor (tree, parameter->paramID);
        if (!child.isValid())
            continue;

        const auto value = (float)child.getProperty (StateIds::parameterValue,
                                                     parameter->convertFrom0to1 (parameter->getDefaultValue()));
        if (value != parameters.getRawParameterValue (parameter->paramID)->load())
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

void HostStateStore::applyPendingRestore()
{
    applyPendingParameters();
    applyPendingTransferFunction();

    // A change the user made while the restore was on its way stays when the restore did not
    // replace it (a setting switched after the settings took effect, the curve when the blob held
    // none): the host hears of it then, and of nothing else. Parameters are left out: the host
    // hears of their changes through the parameters themselves.
    juce::MemoryBlock expected;
    {
        const std::scoped_lock guard (lock);
        expected = expectedAfterRestore;
    }
    processor.getHostChangeNotifier().restoreFinished (bytesBeyondTheParametersNow() != expected);
}

void HostStateStore::applyPendingParameters()
{
    juce::ValueTree tree;
    {
        const std::scoped_lock guard (lock);
        tree = std::exchange (pendingParameters, {});
    }
    if (!tree.isValid())
        return; // a later restore on this thread has replaced the parameters already

    // The values took effect when the restore arrived; a value changed since (automation, the user)
    // is kept rather than put back.
    auto& parameters = processor.getParameters();
    tree = tree.createCopy();
    for (auto child : tree)
        if (child.hasType (StateIds::parameter))
            if (const auto* value = parameters.getRawParameterValue (child[StateIds::parameterId].toString()))
                child.setProperty (StateIds::parameterValue, value->load(), nullptr);

    parameters.replaceState (tree);
}

juce::ValueTree HostStateStore::restoreSettings (const juce::ValueTree& tree)
{
    const auto oversampling =
        clampedInt (tree.getProperty (StateIds::oversampling, 0), 0, PluginAudioProcessor::maxOversamplingIndex);
    const auto dcBlocking = (bool)tree.getProperty (StateIds::dcBlocking, true);
    const auto softClipping = (bool)tree.getProperty (StateIds::softClipping, true);
    const auto gainLink = (bool)tree.getProperty (StateIds::gainLink, false);
    processor.applySettings (oversampling, dcBlocking, softClipping, gainLink);
    return settingsTree (oversampling, dcBlocking, softClipping, gainLink);
}

void HostStateStore::restoreTransferFunctionPart (const juce::ValueTree& tree, bool messageThread)
{
    processor.editingMode = editingModeFrom (tree);

    if (messageThread)
    {
        {
            const std::scoped_lock guard (lock);
            pendingTransferFunction = {};
        }
        restoreTransferFunction (tree);
        return;
    }

    const std::scoped_lock guard (lock);
    pendingTransferFunction = tree;
}

void HostStateStore::applyPendingTransferFunction()
{
    juce::ValueTree tree;
    {
        const std::scoped_lock guard (lock);
        tree = pendingTransferFunction;
    }

    // A later restore on this thread may have applied its own tree already.
    if (tree.isValid())
        restoreTransferFunction (tree);
}

void HostStateStore::restoreTransferFunction (const juce::ValueTree& tree)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The restored project replaces the earlier one as a whole: what the tree leaves out (the spline
    // anchors of a state saved outside Spline mode, say) takes the value a new instance starts with,
    // never the earlier project's. One version step for both.
    auto& function = processor.getLUTRenderer().getTransferFunction();
    {
        const dsp_core::LayeredTransferFunction::ScopedBatchUpdate batch (function);
        function.resetToInitialState();
        function.fromValueTree (tree);
    }
    function.setRenderMode (renderModeFor (processor.editingMode.load()));
    processor.getLUTRenderer().renderImmediately();

    // Plain assignments: no event, no undo step; a text the tree lacks is empty, as in a new
    // instance. A path that is not absolute is kept as text but never used as a file (the preset
    // manager checks). Odd symmetry is only the setting: the curve is restored as it was saved, never
    // made symmetric, and an open window shows the setting from onTransferFunctionRestored.
    if (auto* controller = processor.getController())
    {
        controller->currentPresetPath = tree[StateIds::currentPresetPath].toString();
        controller->equationText = tree[StateIds::equationText].toString();
        controller->oddSymmetryEnabled = oddSymmetryFrom (tree);

        // An edit open in the window (a drag, a nudge series, a stroke) was editing the curve that
        // is gone now, and the parameters' restore has cleared the history it would go into: from
        // here it records only what it changes in the restored state. An open window ends Spline
        // mode's gestures from onTransferFunctionRestored, with nothing to record.
        controller->rebaseTransaction();
    }

    // From here a save on another thread writes the restored function; a tree posted since stays
    // pending.
    publish();
    {
        const std::scoped_lock guard (lock);
        if (pendingTransferFunction == tree)
            pendingTransferFunction = {};
    }

    if (processor.onTransferFunctionRestored)
        processor.onTransferFunctionRestored();
}

//======================================================================================================
void HostStateStore::publishIfChanged()
{
    const auto& function = processor.getLUTRenderer().getTransferFunction();
    const auto* controller = processor.getController();

    Published current;
    {
        const std::scoped_lock guard (lock);
        current = published;
    }

    const auto controllerChanged = current.hasController != (controller != nullptr) ||
                                   (controller != nullptr && (controller->currentPresetPath != current.presetPath ||
                                                              controller->equationText != current.equationText ||
                                                              controller->oddSymmetryEnabled != current.oddSymmetry));

    // The normalisation scalar can be recomputed without a new version.
    if (controllerChanged || function.getVersion() != publishedVersion ||
        function.getNormalizationScalar() != publishedScalar)
        publish();
}

void HostStateStore::publish()
{
    const auto& function = processor.getLUTRenderer().getTransferFunction();
    const auto* controller = processor.getController();

    Published next;
    next.function = function.toValueTree();
    next.hasController = controller != nullptr;
    if (controller != nullptr)
    {
        next.presetPath = controller->currentPresetPath;
        next.equationText = controller->equationText;
        next.oddSymmetry = controller->oddSymmetryEnabled;
    }
    publishedVersion = function.getVersion();
    publishedScalar = function.getNormalizationScalar();

    const std::scoped_lock guard (lock);
    std::swap (published, next);
}
} // namespace plugin_core
