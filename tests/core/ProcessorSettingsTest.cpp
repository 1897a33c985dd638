// The global settings as the editor changes them: one named undo step per real change, none for an
// equal value, and undo and redo that put the setting back.
#include "core/PluginAudioProcessor.h"
#include "core/PluginIds.h"

#include "core/editing/TransferFunctionController.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
namespace ParameterIds = plugin_core::ParameterIds;
// Counts change callbacks; a test reads and zeroes the count through changeMessagesAfterPumping.
class CountingListener : public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class ProcessorSettings : public ::testing::Test
{
protected:
    // The listener is removed in the destructor body, which runs before either member is
    // destroyed, so the broadcaster never keeps a pointer to a destroyed listener.
    ProcessorSettings() { processor.settingsBroadcaster.addChangeListener (&listener); }
    ~ProcessorSettings() override { processor.settingsBroadcaster.removeChangeListener (&listener); }

    // Change messages are delivered (and coalesced) by the message loop.
    int changeMessagesAfterPumping()
    {
        // Twenty rounds deliver pending change messages; the count is then zeroed, so each call
        // reports only what arrived since the previous one.
        test_support::pumpMessages (20);
        const auto count = listener.count;
        listener.count = 0;
        return count;
    }

    int numSteps() { return processor.getUndoManager().getUndoDescriptions().size(); }

    PluginAudioProcessor processor;
    CountingListener listener;
};

// setWithUndo and get wrap one processor setter and getter; enableName and disableName are the
// step descriptions expected for turning the switch on and off.
struct SwitchCase
{
    const char* setting;
    std::function<void (PluginAudioProcessor&, bool)> setWithUndo;
    std::function<bool (PluginAudioProcessor&)> get;
    const char* enableName;
    const char* disableName;
};

void PrintTo (const SwitchCase& c, std::ostream* os)
{
    *os << c.setting;
}

class ProcessorSwitchSettings : public ProcessorSettings, public ::testing::WithParamInterface<SwitchCase>
{
};

// The three switches share one set of tests; only the calls and the step names differ.
const SwitchCase switchCases[] = {
    {"dcBlocking", [] (PluginAudioProcessor& p, bool on) { p.setDCBlockingEnabledWithUndo (on); },
     [] (PluginAudioProcessor& p) { return p.isDCBlockingEnabled(); }, "Enable DC Block", "Disable DC Block"},
    {"softClipping", [] (PluginAudioProcessor& p, bool on) { p.setSoftClippingEnabledWithUndo (on); },
     [] (PluginAudioProcessor& p) { return p.isSoftClippingEnabled(); }, "Enable Soft Clip", "Disable Soft Clip"},
    {"gainLink", [] (PluginAudioProcessor& p, bool on) { p.setGainLinkEnabledWithUndo (on); },
     [] (PluginAudioProcessor& p) { return p.isGainLinkEnabled(); }, "Link Gain", "Unlink Gain"},
};
} // namespace

TEST_P (ProcessorSwitchSettings, FlippingRecordsOneNamedStepThatUndoAndRedoFollow)
{
    const auto& c = GetParam();
    auto& undoManager = processor.getUndoManager();
    const bool initial = c.get (processor);

    c.setWithUndo (processor, !initial);
    EXPECT_EQ (c.get (processor), !initial);
    EXPECT_EQ (numSteps(), 1);
    // The step is named after the new value: starting from true, the flip disables, so the
    // description is disableName.
    EXPECT_EQ (undoManager.getUndoDescription(), initial ? c.disableName : c.enableName);
    // Messages may be coalesced, so the tests check that at least one arrived, not an exact
    // number.
    EXPECT_GT (changeMessagesAfterPumping(), 0);

    ASSERT_TRUE (undoManager.undo());
    EXPECT_EQ (c.get (processor), initial);
    EXPECT_GT (changeMessagesAfterPumping(), 0);

    // Redo sets the flipped value again and notifies as well.
    ASSERT_TRUE (undoManager.redo());
    EXPECT_EQ (c.get (processor), !initial);
    EXPECT_GT (changeMessagesAfterPumping(), 0);

    // And back the other way: the step is named after the new value.
    c.setWithUndo (processor, initial);
    EXPECT_EQ (undoManager.getUndoDescription(), initial ? c.enableName : c.disableName);
    // The second setter call adds a second step rather than cancelling the first.
    EXPECT_EQ (numSteps(), 2);
}

TEST_P (ProcessorSwitchSettings, AnEqualValueChangesRecordsAndSendsNothing)
{
    const auto& c = GetParam();
    const bool initial = c.get (processor);
    // Drains any messages left from construction, so the later count sees only the equal set.
    changeMessagesAfterPumping();

    c.setWithUndo (processor, initial);

    EXPECT_EQ (c.get (processor), initial);
    EXPECT_EQ (numSteps(), 0);
    EXPECT_EQ (changeMessagesAfterPumping(), 0);
}

INSTANTIATE_TEST_SUITE_P (Switches, ProcessorSwitchSettings, ::testing::ValuesIn (switchCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.setting); });

TEST_F (ProcessorSettings, SwitchesStartAsTheProcessorDeclaresThem)
{
    EXPECT_TRUE (processor.isDCBlockingEnabled());
    EXPECT_TRUE (processor.isSoftClippingEnabled());
    EXPECT_FALSE (processor.isGainLinkEnabled());
}

TEST_F (ProcessorSettings, OversamplingStepRestoresTheFactorAndTheLatencyOnUndo)
{
    // Preparing first lets the processor report a latency that depends on the oversampling factor.
    processor.prepareToPlay (48000.0, 256);
    auto& undoManager = processor.getUndoManager();
    const auto latencyAt1x = processor.getLatencySamples();
    changeMessagesAfterPumping();

    processor.setOversamplingIndexWithUndo (9); // clamped to 16x
    // An index of 9 is clamped to 4.
    EXPECT_EQ (processor.getOversamplingIndex(), 4);
    EXPECT_EQ (undoManager.getUndoDescription(), "Change Oversampling");
    EXPECT_EQ (numSteps(), 1);
    EXPECT_GT (processor.getLatencySamples(), latencyAt1x);
    EXPECT_GT (changeMessagesAfterPumping(), 0);

    ASSERT_TRUE (undoManager.undo());
    EXPECT_EQ (processor.getOversamplingIndex(), 0);
    // Undo restores the exact latency reported before, not just the index.
    EXPECT_EQ (processor.getLatencySamples(), latencyAt1x);
    EXPECT_GT (changeMessagesAfterPumping(), 0);

    ASSERT_TRUE (undoManager.redo());
    EXPECT_EQ (processor.getOversamplingIndex(), 4);
}

TEST_F (ProcessorSettings, OversamplingAlreadyAtTheClampedValueRecordsNothing)
{
    // The first call changes the index from 0 to 4, so it is the first of the three steps.
    processor.setOversamplingIndexWithUndo (4);
    ASSERT_EQ (numSteps(), 1);
    changeMessagesAfterPumping();

    for (const auto index : {4, 9, 1000})
        processor.setOversamplingIndexWithUndo (index);
    processor.setOversamplingIndexWithUndo (2);
    processor.setOversamplingIndexWithUndo (2);
    processor.setOversamplingIndexWithUndo (-5);
    processor.setOversamplingIndexWithUndo (0);

    // 4 -> 2 and 2 -> 0 (clamped from -5) are the only changes; the final 0 equals the current value.
    EXPECT_EQ (numSteps(), 3);
    EXPECT_EQ (processor.getOversamplingIndex(), 0);
}

TEST_F (ProcessorSettings, EachSettingIsItsOwnStep)
{
    auto& undoManager = processor.getUndoManager();
    processor.setDCBlockingEnabledWithUndo (false);
    processor.setOversamplingIndexWithUndo (2);
    processor.setGainLinkEnabledWithUndo (true);

    // Each setter makes its own step; descriptions come newest first.
    EXPECT_EQ (undoManager.getUndoDescriptions(),
               juce::StringArray ({"Link Gain", "Change Oversampling", "Disable DC Block"}));

    // One undo reverts only the last setting, leaving the other two as set.
    undoManager.undo();
    EXPECT_FALSE (processor.isGainLinkEnabled());
    EXPECT_EQ (processor.getOversamplingIndex(), 2);
    EXPECT_FALSE (processor.isDCBlockingEnabled());
}

namespace
{
// An action whose undo changes a setting through its undoable setter, as a listener reacting to an
// undone step might.
class ActionThatSetsOnUndo : public juce::UndoableAction
{
public:
    // perform returns true so the undo manager keeps the action on its stack and can later call
    // undo on it.
    explicit ActionThatSetsOnUndo (std::function<void()> onUndo) : onUndoCall (std::move (onUndo)) {}
    bool perform() override { return true; }
    bool undo() override
    {
        onUndoCall();
        return true;
    }

private:
    std::function<void()> onUndoCall;
};
} // namespace

TEST_F (ProcessorSettings, ASetterCalledDuringAnUndoChangesTheValueButRecordsNoStep)
{
    auto& undoManager = processor.getUndoManager();
    undoManager.beginNewTransaction ("Outer");
    // The setter is called only when this action is undone, while the undo manager is already in
    // the middle of an undo.
    undoManager.perform (new ActionThatSetsOnUndo ([this] { processor.setSoftClippingEnabledWithUndo (false); }));

    ASSERT_TRUE (undoManager.undo());

    // The setter still changes the value during the undo.
    EXPECT_FALSE (processor.isSoftClippingEnabled());
    EXPECT_FALSE (undoManager.canUndo());
    // A new step recorded during the undo would have discarded the redo entry, so the surviving
    // "Outer" redo shows the setter recorded none.
    ASSERT_TRUE (undoManager.canRedo());
    EXPECT_EQ (undoManager.getRedoDescription(), "Outer");
}

TEST_F (ProcessorSettings, TheControllerIsRegisteredAsMainWithTheProcessorsStores)
{
    auto& context = processor.getUndoContext();
    // The undo context keeps exactly one binding under "main".
    ASSERT_EQ (context.registry.count ("main"), 1u);

    const auto& binding = context.registry.at ("main");
    ASSERT_NE (processor.getController(), nullptr);
    EXPECT_EQ (binding.controller, processor.getController());
    // The binding, the controller and the processor point at the same store, undo manager and
    // transfer function, so edits through any of them share one history.
    EXPECT_EQ (binding.contentStore, &processor.getController()->getContentStore());
    EXPECT_EQ (&processor.getController()->getUndoManager(), &processor.getUndoManager());
    EXPECT_EQ (&processor.getController()->getTransferFunction(), &processor.getLUTRenderer().getTransferFunction());
}

TEST_F (ProcessorSettings, ParameterChangesJoinTheSharedHistory)
{
    auto* gain = processor.getParameters().getParameter (ParameterIds::inputGain);
    gain->setValueNotifyingHost (gain->convertTo0to1 (12.0f));
    // Without copyState the new value would not yet be in the parameter tree, so no undo step
    // would exist.
    processor.getParameters().copyState(); // writes the value into the parameter tree, recording it

    ASSERT_TRUE (processor.getUndoManager().canUndo());
    processor.getUndoManager().undo();
    // Undo returns the input gain to 0, its value before the change.
    EXPECT_FLOAT_EQ (processor.getParameters().getRawParameterValue (ParameterIds::inputGain)->load(), 0.0f);
}
