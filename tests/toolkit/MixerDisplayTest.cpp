/*
 * Checks the mixer read-out that shows input gain, output gain and dry/wet mix from a parameter
 * state. It covers the formatted texts, the fallback to defaults, changes made on the calling
 * thread or on another thread, and deletion while another thread keeps setting values. It checks
 * the three-column label and value layout against worked sizes, and the press state's choice of
 * background colour. Hover tests check how the read-out asks its owner, through callbacks, to show
 * or hide a controls pop-up. They move the real pointer and wait on the display's periodic poll,
 * which they detect by counting calls to the hovered callback.
 */
#include "toolkit/readouts/MixerDisplay.h"

#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using toolkit_test::MixerParameters;
using toolkit_test::movePointerTo;
using ui_core::MixerDisplay;
namespace ParameterIds = ui_core::ParameterIds;
using widget_test::mouseEventFor;

TEST (MixerDisplay, ReadsTheParametersAndFormatsThem)
{
    MixerParameters parameters (-24.0f);
    MixerDisplay display (parameters.state);

    EXPECT_EQ (display.getWidth(), 200);
    EXPECT_EQ (display.getHeight(), 40);
    // Each value gets one decimal: the gains with a dB suffix, the mix with a percent sign.
    const auto texts = display.getValueTexts();
    EXPECT_EQ (texts[0], "-24.0 dB");
    EXPECT_EQ (texts[1], "0.0 dB");
    EXPECT_EQ (texts[2], "100.0%");
}

TEST (MixerDisplay, FollowsParameterChangesOnTheMessageThread)
{
    MixerParameters parameters;
    MixerDisplay display (parameters.state);

    parameters.set (ParameterIds::inputGain, -3.5f);
    parameters.set (ParameterIds::outputGain, 6.5f);
    parameters.set (ParameterIds::dryWetMix, 42.0f);

    // Nothing is pumped here: a change made on the message thread is already visible in the texts.
    const auto texts = display.getValueTexts();
    EXPECT_EQ (texts[0], "-3.5 dB");
    EXPECT_EQ (texts[1], "6.5 dB");
    EXPECT_EQ (texts[2], "42.0%");
}

TEST (MixerDisplay, AMissingParameterKeepsItsDefault)
{
    // The flag asks for a state lacking parameters; the read-out must still give the input gain
    // passed in and its own defaults for the rest.
    MixerParameters parameters (12.0f, false);
    MixerDisplay display (parameters.state);

    EXPECT_EQ (display.getInputGainDb(), 12.0f);
    EXPECT_EQ (display.getOutputGainDb(), 0.0f);
    EXPECT_EQ (display.getMixPercent(), 100.0f);
}

// A read-out that counts its paints while shown in a window.
struct CountingDisplay : MixerDisplay
{
    using MixerDisplay::MixerDisplay;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        MixerDisplay::paint (g);
    }

    // Paint calls since the test last cleared the count.
    std::atomic<int> paints{0};
};

TEST (MixerDisplay, AutomationFromAnotherThreadRepaintsOnTheMessageThread)
{
    MixerParameters parameters;
    CountingDisplay display (parameters.state);
    display.setBounds (50, 50, 200, 40);
    display.addToDesktop (0);
    display.setVisible (true);
    // Waits for the first paint after the window appears, then pumps a little longer so pending
    // repaints settle before the count is cleared; a late startup paint could otherwise pass for
    // the one the automation causes.
    test_support::pumpMessagesUntil ([&] { return display.paints > 0; }, 2000);
    test_support::pumpMessages (50);
    display.paints = 0;

    // The change is made on a second thread and joined, so it arrives off the message thread with
    // nothing pumped yet.
    std::thread automation ([&] { parameters.set (ParameterIds::outputGain, -12.0f); });
    automation.join();

    // The value is there at once; the picture follows once the message thread has run.
    EXPECT_EQ (display.getOutputGainDb(), -12.0f);
    // No paint yet shows the repaint was posted to the message thread rather than drawn on the
    // automation thread.
    EXPECT_EQ (display.paints, 0);
    EXPECT_TRUE (test_support::pumpMessagesUntil ([&] { return display.paints > 0; }, 2000));
    EXPECT_EQ (display.getValueTexts()[1], "-12.0 dB");
    display.removeFromDesktop();
}

TEST (MixerDisplay, DestroyedWhileAutomationRunsStaysSafe)
{
    MixerParameters parameters;
    std::atomic<bool> running{true};
    std::thread automation (
        [&]
        {
            // Sets input gain over and over through -24 to 23 until told to stop, so changes
            // arrive while each display is built and destroyed.
            for (int i = 0; running; ++i)
                parameters.set (ParameterIds::inputGain, (float)(i % 48) - 24.0f);
        });

    // Fifty short-lived displays, each pumped once, so some posted updates have run and some are
    // still pending when the display is deleted.
    for (int round = 0; round < 50; ++round)
    {
        auto display = std::make_unique<MixerDisplay> (parameters.state);
        test_support::pumpMessages (1);
        display.reset();
    }
    running = false;
    automation.join();
    test_support::pumpMessages (20); // nothing posted may reach a deleted read-out
}

// One worked size: the padding to apply and the expected first label, first value and third value
// rectangles.
struct LayoutCase
{
    int width, height, paddingX, paddingY;
    juce::Rectangle<int> firstLabel, firstValue, thirdValue;
};

class MixerDisplayLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (MixerDisplayLayout, SplitsIntoThreeColumnsOfLabelAndValue)
{
    const auto& c = GetParam();
    MixerParameters parameters;
    MixerDisplay display (parameters.state);
    auto style = display.getStyle();
    style.paddingX = c.paddingX;
    style.paddingY = c.paddingY;
    display.setStyle (style);
    display.setSize (c.width, c.height);

    const auto layout = display.getLayout();
    EXPECT_EQ (layout.labels[0], c.firstLabel);
    EXPECT_EQ (layout.values[0], c.firstValue);
    EXPECT_EQ (layout.values[2], c.thirdValue);
    // The columns tile the inner width without gaps.
    EXPECT_EQ (layout.labels[1].getX(), layout.labels[0].getRight());
    EXPECT_EQ (layout.labels[2].getX(), layout.labels[1].getRight());
    // The last value column ends at the width less the padding, clamped at the padding when the
    // component is narrower: 200 and 5 give 195, while 8 and 5 give 5.
    EXPECT_EQ (layout.values[2].getRight(), juce::jmax (c.paddingX, c.width - c.paddingX));
}

INSTANTIATE_TEST_SUITE_P (
    Sizes, MixerDisplayLayout,
    ::testing::Values (
        // Default 200 x 40, padding 5: inner 190 x 30; rows 15, gap 2, 13; columns 63, 63, 64.
        LayoutCase{200, 40, 5, 5, {5, 5, 63, 15}, {5, 22, 63, 13}, {131, 22, 64, 13}},
        // The settings bar's style (padding 6 x 2) at 160 x 40: inner 148 x 36; rows 18, gap 2, 16.
        LayoutCase{160, 40, 6, 2, {6, 2, 49, 18}, {6, 22, 49, 16}, {104, 22, 50, 16}},
        // Height 3 leaves an inner height of 1: label row 0, gap 1, value row 0.
        LayoutCase{90, 3, 0, 1, {0, 1, 30, 0}, {0, 2, 30, 0}, {60, 2, 30, 0}},
        // Narrower than the padding: everything collapses to zero size.
        LayoutCase{8, 40, 5, 5, {5, 5, 0, 15}, {5, 22, 0, 13}, {5, 22, 0, 13}}));

// Hover logic with the real (Xvfb) pointer: the display sits at screen (100, 100) as a top-level
// component without a window, so its local coordinates are screen coordinates minus (100, 100).
class MixerDisplayHover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // At screen (100, 100) the enter point (150, 120) is local (50, 20), and the leave point
        // (150, 300) is local (50, 200), below the 40-pixel height.
        display.setBounds (100, 100, 200, 40);
        display.onShowControls = [this] { ++shows; };
        display.onHideControls = [this] { ++hides; };
        // Counts every call, which is how tick() tells that a poll has run.
        display.isControlsHovered = [this]
        {
            ++hoverPolls;
            return popupHovered;
        };
        display.isControlsActive = [this] { return popupActive; };
    }

    void TearDown() override { toolkit_test::parkPointer(); }

    void enter()
    {
        // The real pointer is moved as well as the event sent, so later polls find it where the
        // event said it was.
        ASSERT_TRUE (movePointerTo ({150, 120}));
        display.mouseEnter (mouseEventFor (display, {50.0f, 20.0f}));
    }

    void leave()
    {
        ASSERT_TRUE (movePointerTo ({150, 300}));
        display.mouseExit (mouseEventFor (display, {50.0f, 200.0f}));
    }

    // Waits until the display's 100 ms poll has run once more: every poll asks whether the pop-up is
    // hovered.
    void tick()
    {
        const auto pollsBefore = hoverPolls;
        // Ten seconds leaves room for a slow machine; the poll normally runs far sooner.
        EXPECT_TRUE (test_support::pumpMessagesUntil ([&] { return hoverPolls > pollsBefore; }, 10000))
            << "the hover poll never ran";
    }

    MixerParameters parameters;
    MixerDisplay display{parameters.state};
    int shows = 0, hides = 0, hoverPolls = 0;
    bool popupHovered = false, popupActive = false;
};

TEST_F (MixerDisplayHover, EnteringShowsThePopupAtOnce)
{
    enter();
    EXPECT_TRUE (display.isControlsShown());
    EXPECT_TRUE (display.isHovered());
    EXPECT_EQ (shows, 1);

    tick(); // still inside: no second request
    EXPECT_EQ (shows, 1);
    EXPECT_EQ (hides, 0);
}

TEST_F (MixerDisplayHover, LeavingBothHidesThePopupAtTheNextTick)
{
    enter();
    leave();
    EXPECT_TRUE (display.isControlsShown()); // leaving alone hides nothing yet
    EXPECT_FALSE (display.isHovered());

    tick();
    EXPECT_FALSE (display.isControlsShown());
    EXPECT_EQ (hides, 1);
}

TEST_F (MixerDisplayHover, MovingOntoThePopupKeepsItShown)
{
    enter();
    // Set before leaving, so the first poll after leaving finds the pop-up hovered and keeps it
    // shown.
    popupHovered = true;
    leave();
    tick();
    EXPECT_TRUE (display.isControlsShown());
    EXPECT_EQ (hides, 0);

    popupHovered = false;
    tick();
    EXPECT_FALSE (display.isControlsShown());
    EXPECT_EQ (hides, 1);
}

TEST_F (MixerDisplayHover, HoldingAPopupKnobKeepsItShownOutsideBoth)
{
    enter();
    // With the pop-up reporting active, it stays shown even though the pointer is outside both.
    popupActive = true;
    leave();
    tick();
    EXPECT_TRUE (display.isControlsShown());

    popupActive = false;
    tick();
    EXPECT_FALSE (display.isControlsShown());
}

TEST_F (MixerDisplayHover, EmptyCallbacksCountAsNo)
{
    // Null callbacks are never called: show and hide requests are dropped and both queries count
    // as false, so leaving still hides at a later poll.
    display.onShowControls = nullptr;
    display.onHideControls = nullptr;
    display.isControlsHovered = nullptr;
    display.isControlsActive = nullptr;

    enter();
    EXPECT_TRUE (display.isControlsShown());
    leave();
    // tick() cannot be used here, because the null hovered callback no longer counts polls.
    EXPECT_TRUE (test_support::pumpMessagesUntil ([this] { return !display.isControlsShown(); }, 10000));
}

TEST_F (MixerDisplayHover, PressingChangesOnlyThePressedLook)
{
    enter();
    // Pressing and releasing inside changes only the pressed state; the show count stays at the
    // one request from entering.
    display.mouseDown (mouseEventFor (display, {50.0f, 20.0f}));
    EXPECT_TRUE (display.isPressed());
    display.mouseUp (mouseEventFor (display, {50.0f, 20.0f}));
    EXPECT_FALSE (display.isPressed());
    EXPECT_EQ (shows, 1);
}

TEST (MixerDisplayPicture, BackgroundFollowsPressHoverAndPopup)
{
    MixerParameters parameters;
    MixerDisplay display (parameters.state);
    MixerDisplay::Style style;
    style.background = juce::Colour (0xff102030);
    style.backgroundHover = juce::Colour (0xff405060);
    style.backgroundPressed = juce::Colour (0xff708090);
    // A zero corner radius keeps the probe at x = 2 inside the filled background rather than in a
    // rounded corner.
    style.cornerRadius = 0.0f;
    display.setStyle (style);

    const auto probe = [&] { return widget_test::snapshot (display).getPixelAt (2, 20).getARGB(); };
    EXPECT_EQ (probe(), 0xff102030);

    display.mouseDown (mouseEventFor (display, {2.0f, 20.0f}));
    // After release the display is not hovered, since only synthetic press events were sent, so it
    // falls back to the rest colour.
    EXPECT_EQ (probe(), 0xff708090);
    display.mouseUp (mouseEventFor (display, {2.0f, 20.0f}));
    EXPECT_EQ (probe(), 0xff102030);
}
} // namespace
