// The settings bar over a real processor: controls that mirror the settings, user changes that become
// named undo steps, the pop-up's placement, and a gain link that moves a gain only for the user's own
// gesture (never for a broadcast, an undo, a restored state, host automation or opening the window).
#include "editor/settings/SettingsBar.h"

#include "core/PluginAudioProcessor.h"
#include "core/PluginIds.h"
#include "core/presets/TemporaryHome.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using plugin_core::ParameterIds::inputGain;
using plugin_core::ParameterIds::outputGain;

// Each test builds its own temporary home, processor, window and bar, in that order, because
// members are constructed in declaration order. The destructor body releases the bar first, while
// the processor and the window it was built over still exist.
class SettingsBarTest : public ::testing::Test
{
protected:
    SettingsBarTest()
    {
        // The window is 518 by 647 pixels. The bar's row is placed at y = 607 with a height of 40,
        // so it fills the bottom 40 pixels (607 + 40 = 647).
        window.setSize (518, 647);
        openBar();
    }

    ~SettingsBarTest() override { bar.reset(); }

    void openBar()
    {
        // The old bar is destroyed before the new one is built, so two bars never hang off the
        // same processor and window at once. A test calls this again to mimic closing and
        // reopening the editor.
        bar.reset();
        bar = std::make_unique<SettingsBar> (*processor, window);
        bar->getPanel().setBounds (0, 607, 518, 40);
    }

    // This returns the raw parameter value, which the gain tests compare directly against
    // decibels.
    float db (const char* id) { return processor->getParameters().getRawParameterValue (id)->load(); }

    // A host or automation change: no gesture of the user's.
    void setFromHost (const char* id, float decibels)
    {
        // The call maps decibels into the parameter's 0..1 range and sets the value without any
        // begin/end gesture around it, which is what distinguishes it from turnKnob.
        auto* parameter = processor->getParameters().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (decibels));
    }

    // What a drag, a double-click or the wheel does to a knob.
    static void turnKnob (juce::Slider& knob, double decibels)
    {
        // The scoped notification brackets the change with drag start and drag end, so the bar
        // sees a user gesture. The synchronous notification makes the listeners run before
        // setValue returns, so the follower can be checked immediately.
        const juce::Slider::ScopedDragNotification gesture (knob);
        knob.setValue (decibels, juce::sendNotificationSync);
    }

    // The parameter tree records knob changes into the history at its next flush (at most 500 ms).
    bool waitUntilTreeHolds (const char* id, float decibels)
    {
        // This finds the parameter's child in the state tree by its "id" property. It returns
        // false if the value has not landed within 2000 ms, which leaves room for the 500 ms
        // flush.
        const auto tree = processor->getParameters().state.getChildWithProperty ("id", id);
        return test_support::pumpMessagesUntil ([&] { return (float)tree.getProperty ("value") == decibels; }, 2000);
    }

    void clickGainLink()
    {
        auto& button = bar->getGainLinkButton();
        // The toggle is flipped quietly first, and onClick is then called by hand. This leaves the
        // button in the same state a real click would before its handler runs.
        button.setToggleState (!button.getToggleState(), juce::dontSendNotification);
        button.onClick();
    }

    // JUCE lists the most recent undo step first, so steps()[0] is always the newest one.
    juce::StringArray steps() { return processor->getUndoManager().getUndoDescriptions(); }

    // The temporary home is constructed before the processor and destroyed after it.
    preset_test_support::TemporaryHome home;
    std::unique_ptr<PluginAudioProcessor> processor = std::make_unique<PluginAudioProcessor>();
    juce::Component window;
    std::unique_ptr<SettingsBar> bar;
};

// Item ids run from 1 to 5 for 1x to 16x, one more than the oversampling index. The pop-up shares
// the window with the row but starts hidden.
TEST_F (SettingsBarTest, RowHoldsTheFourControlsInOrderWithTheirWidths)
{
    auto& panel = bar->getPanel();
    ASSERT_EQ (panel.getNumItems(), 4);
    EXPECT_EQ (panel.getItem (0), &bar->getOversampleCombo());
    EXPECT_EQ (panel.getItem (1), &bar->getDCBlockToggle());
    EXPECT_EQ (panel.getItem (2), &bar->getSoftClipToggle());
    EXPECT_EQ (panel.getItem (3), &bar->getMixerDisplay());
    EXPECT_EQ (panel.getParentComponent(), &window);
    EXPECT_EQ (bar->getMixerControls().getParentComponent(), &window);
    EXPECT_FALSE (bar->getMixerControls().isVisible());

    const auto& style = bar->getOversampleCombo().getStyle();
    const auto widest = std::max (std::ceil (style.labelFont.getStringWidthFloat ("Oversample")),
                                  std::ceil (style.valueFont.getStringWidthFloat ("16x")));
    // The combo's width is the wider of the label text and the widest value, each rounded up, plus
    // 12. For example, widths of 61.3 and 20.1 round to 62 and 21, giving 74.
    EXPECT_EQ (bar->getOversampleCombo().getWidth(), (int)widest + 12);
    EXPECT_EQ (bar->getOversampleCombo().getHeight(), 40);

    juce::StringArray items;
    for (const auto& item : bar->getOversampleCombo().getItems())
        items.add (item.text + "=" + juce::String (item.id));
    EXPECT_EQ (items.joinIntoString (" "), "1x=1 2x=2 4x=3 8x=4 16x=5");
    EXPECT_EQ (bar->getGainLinkButton().getTooltip(), "Link input/output gain");
    EXPECT_EQ (bar->getMixerControls().getLinkButton(), &bar->getGainLinkButton());
}

TEST_F (SettingsBarTest, ControlsMirrorTheSettingsAtOpeningAndOnEveryRefresh)
{
    // The defaults are: oversampling id 1 (index 0), DC block on, soft clip on and gain link off.
    EXPECT_EQ (bar->getOversampleCombo().getSelectedId(), 1);
    EXPECT_TRUE (bar->getDCBlockToggle().getToggleState());
    EXPECT_TRUE (bar->getSoftClipToggle().getToggleState());
    EXPECT_FALSE (bar->getGainLinkButton().getToggleState());

    processor->setOversamplingIndexWithUndo (2);
    processor->setDCBlockingEnabledWithUndo (false);
    processor->setSoftClippingEnabledWithUndo (false);
    processor->setGainLinkEnabledWithUndo (true);
    // The step count is taken after the four setters, so only the refresh itself is measured.
    const auto stepsBefore = steps().size();
    bar->refreshFromSettings();

    // An index of 2 shows up as id 3.
    EXPECT_EQ (bar->getOversampleCombo().getSelectedId(), 3);
    EXPECT_FALSE (bar->getDCBlockToggle().getToggleState());
    EXPECT_FALSE (bar->getSoftClipToggle().getToggleState());
    EXPECT_TRUE (bar->getGainLinkButton().getToggleState());
    EXPECT_TRUE (bar->getMixerControls().isLinked());
    EXPECT_EQ (steps().size(), stepsBefore) << "mirroring records nothing";

    openBar();
    EXPECT_EQ (bar->getOversampleCombo().getSelectedId(), 3);
    EXPECT_TRUE (bar->getMixerControls().isLinked());
}

TEST_F (SettingsBarTest, UserChangesAreNamedStepsThatUndoBackIntoTheControls)
{
    // Id 4 selects index 3, and the step takes the name "Change Oversampling". The size check
    // below shows that this was the first step in the history.
    bar->getOversampleCombo().onSelectionChanged (4);
    EXPECT_EQ (processor->getOversamplingIndex(), 3);
    EXPECT_EQ (steps()[0], "Change Oversampling");

    bar->getOversampleCombo().onSelectionChanged (4);
    EXPECT_EQ (steps().size(), 1) << "choosing the selected item again records nothing";

    auto& dcBlock = bar->getDCBlockToggle();
    dcBlock.setToggleState (false, juce::dontSendNotification);
    dcBlock.onClick();
    EXPECT_FALSE (processor->isDCBlockingEnabled());
    EXPECT_EQ (steps()[0], "Disable DC Block");

    auto& softClip = bar->getSoftClipToggle();
    softClip.setToggleState (false, juce::dontSendNotification);
    softClip.onClick();
    EXPECT_EQ (steps()[0], "Disable Soft Clip");

    // The three undos reverse soft clip, then DC block, then oversampling. The controls are then
    // brought back with an explicit refresh.
    processor->getUndoManager().undo();
    processor->getUndoManager().undo();
    processor->getUndoManager().undo();
    bar->refreshFromSettings();
    EXPECT_EQ (bar->getOversampleCombo().getSelectedId(), 1);
    EXPECT_TRUE (dcBlock.getToggleState());
    EXPECT_TRUE (softClip.getToggleState());
}

TEST_F (SettingsBarTest, PopUpSitsAboveTheReadOutWhileShown)
{
    auto& display = bar->getMixerDisplay();
    auto& popup = bar->getMixerControls();
    EXPECT_FALSE (display.isControlsActive());

    display.onShowControls();
    EXPECT_TRUE (popup.isVisible());
    const auto displayInWindow = window.getLocalArea (&display, display.getLocalBounds());
    // The pop-up's bounds are in window coordinates: the same x and width as the read-out, 100
    // pixels tall, with its bottom edge on the read-out's top edge.
    EXPECT_EQ (popup.getBounds(), juce::Rectangle<int> (displayInWindow.getX(), displayInWindow.getY() - 100,
                                                        displayInWindow.getWidth(), 100));
    EXPECT_FALSE (display.isControlsActive()) << "no knob is held";

    display.onHideControls();
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (display.isControlsHovered());
}

//==================================================================================================
TEST_F (SettingsBarTest, SwitchingTheLinkOnMatchesTheOutputInsideTheLinkStep)
{
    setFromHost (inputGain, 3.0f);
    setFromHost (outputGain, 5.0f);
    // Waiting for the flush lets the host's own values reach the history before the new
    // transaction starts. That way the link step holds only the link and the output's move.
    ASSERT_TRUE (waitUntilTreeHolds (outputGain, 5.0f));
    processor->getUndoManager().beginNewTransaction();

    clickGainLink();
    EXPECT_TRUE (processor->isGainLinkEnabled());
    EXPECT_TRUE (bar->getMixerControls().isLinked());
    // Linking sets the output to the negative of the input: an input of 3 dB gives an output of -3
    // dB, replacing the earlier 5 dB.
    EXPECT_FLOAT_EQ (db (outputGain), -3.0f);
    EXPECT_FLOAT_EQ (db (inputGain), 3.0f);
    EXPECT_EQ (steps()[0], "Link Gain");

    // A single undo turns the link off and also restores the 5 dB output, because both changes sit
    // in the one "Link Gain" step.
    ASSERT_TRUE (processor->getUndoManager().undo());
    EXPECT_FALSE (processor->isGainLinkEnabled());
    EXPECT_FLOAT_EQ (db (outputGain), 5.0f) << "the output gain came back with the step";

    ASSERT_TRUE (processor->getUndoManager().redo());
    EXPECT_TRUE (processor->isGainLinkEnabled());
    EXPECT_FLOAT_EQ (db (outputGain), -3.0f);

    clickGainLink();
    EXPECT_FALSE (processor->isGainLinkEnabled());
    EXPECT_EQ (steps()[0], "Unlink Gain");
    EXPECT_FLOAT_EQ (db (inputGain), 3.0f) << "unlinking leaves both gains";
    EXPECT_FLOAT_EQ (db (outputGain), -3.0f);
}

// An outside change to the link is not a user gesture, so the output keeps the 5 dB it had rather
// than becoming -3 dB.
TEST_F (SettingsBarTest, LinkArrivingFromOutsideMovesNoGain)
{
    setFromHost (inputGain, 3.0f);
    setFromHost (outputGain, 5.0f);

    // A restored state, an undo or another editor turns the link on: the bar only follows.
    processor->setGainLinkEnabledWithUndo (true);
    bar->refreshFromSettings();
    EXPECT_TRUE (bar->getMixerControls().isLinked());
    EXPECT_FLOAT_EQ (db (outputGain), 5.0f);

    openBar(); // opening a window on a linked state
    EXPECT_TRUE (bar->getMixerControls().isLinked());
    EXPECT_FLOAT_EQ (db (outputGain), 5.0f);

    setFromHost (inputGain, 10.0f); // host automation
    // The input knob does follow the host's 10 dB, but the output stays at 5 dB.
    EXPECT_FLOAT_EQ (bar->getMixerControls().getInputGainKnob().getValue(), 10.0);
    EXPECT_FLOAT_EQ (db (outputGain), 5.0f);
}

// This describes one linked turn: the knob that is turned, the gain that should follow, the target
// in dB, and the follower's expected value, which is the negation of the target.
struct KnobTurn
{
    const char* turned;
    const char* follower;
    double decibels;
    float expectedFollower;
};

class LinkedKnobTurns : public SettingsBarTest, public ::testing::WithParamInterface<KnobTurn>
{
protected:
    juce::Slider& knob (const char* id)
    {
        auto& popup = bar->getMixerControls();
        // This compares the id against inputGain by its text. Any other id selects the output
        // knob.
        return juce::String (id) == inputGain ? (juce::Slider&)popup.getInputGainKnob()
                                              : (juce::Slider&)popup.getOutputGainKnob();
    }
};

TEST_P (LinkedKnobTurns, TheOtherGainFollowsTheUsersGestureOnly)
{
    const auto& turn = GetParam();
    // Starting from 0 dB on both sides, the click turns the link on.
    clickGainLink();

    turnKnob (knob (turn.turned), turn.decibels);
    EXPECT_FLOAT_EQ (db (turn.turned), (float)turn.decibels);
    EXPECT_FLOAT_EQ (db (turn.follower), turn.expectedFollower);
    EXPECT_FLOAT_EQ ((float)knob (turn.follower).getValue(), turn.expectedFollower);

    // The link is switched off through the bar's handler directly. Turning back to 0 dB must then
    // leave the follower at its value from the linked turn.
    bar->handleGainLink (false);
    turnKnob (knob (turn.turned), 0.0);
    EXPECT_FLOAT_EQ (db (turn.follower), turn.expectedFollower) << "unlinked knobs move alone";
}

// The cases run in both directions. The last one moves the input to -36 dB, so the output has to
// reach +36 dB.
INSTANTIATE_TEST_SUITE_P (SettingsBar, LinkedKnobTurns,
                          ::testing::Values (KnobTurn{inputGain, outputGain, 12.0, -12.0f},
                                             KnobTurn{outputGain, inputGain, -6.0, 6.0f},
                                             KnobTurn{inputGain, outputGain, -36.0, 36.0f}));

TEST_F (SettingsBarTest, ArrowKeysOnALinkedKnobAreAGesture)
{
    clickGainLink();
    auto& knob = bar->getMixerControls().getInputGainKnob();
    // The pop-up is shown and the window put on the desktop so that the knob is showing, which it
    // needs to be before it can take keyboard focus.
    bar->getMixerDisplay().onShowControls();
    window.addToDesktop (0);
    window.setVisible (true);
    knob.grabKeyboardFocus();
    if (!knob.hasKeyboardFocus (false))
    {
        window.removeFromDesktop();
        GTEST_SKIP() << "the X server gave the test window no keyboard focus";
    }

    // The key goes through the window's peer, as a real key press would, and the window leaves the
    // desktop before any check runs.
    const auto used = window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
    window.removeFromDesktop();

    EXPECT_TRUE (used);
    // One up-arrow step from 0 dB moves the input by one knob interval, and the link moves the
    // output by the same amount downwards.
    EXPECT_NEAR (db (inputGain), knob.getInterval(), 1e-4);
    EXPECT_NEAR (db (outputGain), -knob.getInterval(), 1e-4);
}

TEST_F (SettingsBarTest, UndoingALinkedTurnPutsBothGainsBackWithoutAnEcho)
{
    clickGainLink();
    auto& input = bar->getMixerControls().getInputGainKnob();

    // The linked turn takes both gains from 0 to 12 and -12. Both tree values are awaited so that
    // the turn is recorded as a single step before the undo.
    turnKnob (input, 12.0);
    ASSERT_TRUE (waitUntilTreeHolds (inputGain, 12.0f));
    ASSERT_TRUE (waitUntilTreeHolds (outputGain, -12.0f));

    ASSERT_TRUE (processor->getUndoManager().undo());
    EXPECT_FLOAT_EQ (db (inputGain), 0.0f);
    EXPECT_FLOAT_EQ (db (outputGain), 0.0f);
    EXPECT_TRUE (processor->isGainLinkEnabled()) << "the turn was its own step, after \"Link Gain\"";

    // An echo would reach the history at the tree's next flush as a new step and drop the redo.
    test_support::pumpMessages (600);
    EXPECT_TRUE (processor->getUndoManager().canRedo());

    ASSERT_TRUE (processor->getUndoManager().redo());
    EXPECT_FLOAT_EQ (db (inputGain), 12.0f);
    EXPECT_FLOAT_EQ (db (outputGain), -12.0f);
}

TEST_F (SettingsBarTest, ClosedBarLeavesNoCallbacksBehind)
{
    clickGainLink();
    // The panel's address is kept only so it can be looked for in the window after the bar is
    // gone.
    auto* panel = &bar->getPanel();
    bar.reset();

    // Destroying the bar removes both the row and the pop-up from the window.
    EXPECT_EQ (window.getNumChildComponents(), 0);
    EXPECT_EQ (window.getIndexOfChildComponent (panel), -1);

    // A settings change after closing reaches nobody and moves nothing.
    processor->setGainLinkEnabledWithUndo (false);
    setFromHost (inputGain, 6.0f);
    test_support::pumpMessages (30);
    // The output is still at its starting 0 dB.
    EXPECT_FLOAT_EQ (db (outputGain), 0.0f);
}
} // namespace
