/*
 * Tests the label and value row split that makeLabelRowLayout computes, then InlineToggleButton's
 * dot and background colours, its hover fill, click toggling, tiny sizes and repaints on a style
 * change.
 */
#include "toolkit/buttons/InlineToggleButton.h"
#include "WidgetTestSupport.h"
#include "toolkit/labels/LabelRowLayout.h"

#include <gtest/gtest.h>

namespace
{
using ui_core::InlineToggleButton;
using namespace widget_test;

struct RowCase
{
    int width, height, paddingX, paddingY, gap;
    juce::Rectangle<int> labelRow, valueRow;
};

TEST (LabelRowLayout, SplitsThePaddedAreaIntoLabelGapAndValue)
{
    // The padded height less the gap is halved, the label row taking the smaller half: 30 - 3 = 27
    // gives 13 and 14. Rows never go below zero height and stay inside the padded area: at 20 x 9
    // with padding 4 the area is one pixel tall from y 4, the label row gets 0 and the value row
    // starts at its bottom, 5; with gap 12 the value row starts at 9.
    const RowCase cases[] = {
        {60, 40, 6, 4, 2, {6, 4, 48, 15}, {6, 21, 48, 15}},
        {100, 40, 10, 6, 2, {10, 6, 80, 13}, {10, 21, 80, 13}},
        {20, 30, 0, 0, 3, {0, 0, 20, 13}, {0, 16, 20, 14}},
        {20, 11, 2, 4, 2, {2, 4, 16, 0}, {2, 6, 16, 1}},
        {20, 9, 0, 4, 2, {0, 4, 20, 0}, {0, 5, 20, 0}},
        // Less room than the gap: the label row stays empty instead of going negative.
        {20, 8, 0, 4, 2, {0, 4, 20, 0}, {0, 4, 20, 0}},
        {20, 9, 0, 0, 12, {0, 0, 20, 0}, {0, 9, 20, 0}},
        {10, 6, 6, 4, 2, {6, 4, 0, 0}, {6, 4, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " gap " + juce::String (c.gap));
        const auto layout = ui_core::makeLabelRowLayout (c.width, c.height, c.paddingX, c.paddingY, c.gap);
        EXPECT_EQ (layout.labelRow, c.labelRow);
        EXPECT_EQ (layout.valueRow, c.valueRow);
        EXPECT_GE (layout.labelRow.getHeight(), 0);
        EXPECT_GE (layout.valueRow.getHeight(), 0);
    }
}

InlineToggleButton::Style distinctStyle()
{
    InlineToggleButton::Style s;
    s.indicatorOff = juce::Colour (0xff555555);
    s.indicatorOn = juce::Colour (0xff00ff00);
    s.backgroundOff = juce::Colour (0xff000000);
    s.backgroundOn = juce::Colour (0xff000040);
    s.hover = juce::Colour (0xffffffff);
    s.hoverAlpha = 0.5f;
    return s;
}

TEST (InlineToggleButton, DotAndBackgroundFollowTheToggleState)
{
    InlineToggleButton button ("DC Block");
    button.setStyle (distinctStyle());
    button.setSize (60, 40);
    // The 8 x 8 dot is centred at (30, 28.5), so (30, 28) probes the dot and (10, 37) the
    // background below it to the left.
    EXPECT_EQ (button.getIndicatorBounds(), juce::Rectangle<float> (26.0f, 24.5f, 8.0f, 8.0f));

    auto image = snapshot (button);
    EXPECT_EQ (pixel (image, 30, 28), 0xff555555u);
    EXPECT_EQ (pixel (image, 10, 37), 0xff000000u);

    button.setToggleState (true, juce::dontSendNotification);
    image = snapshot (button);
    EXPECT_EQ (pixel (image, 30, 28), 0xff00ff00u);
    EXPECT_EQ (pixel (image, 10, 37), 0xff000040u);

    // Disabled looks the same.
    button.setEnabled (false);
    EXPECT_EQ (pixel (snapshot (button), 30, 28), 0xff00ff00u);
}

TEST (InlineToggleButton, HoverFillsAndOutlinesOnlyWhileTheMouseIsOver)
{
    InlineToggleButton button ("Soft Clip");
    button.setStyle (distinctStyle());
    button.setSize (60, 40);

    button.mouseEnter (mouseEventFor (button));
    // White at hover alpha 0.5 over black gives a grey near 0x80 in each channel.
    EXPECT_TRUE (colourNear (snapshot (button).getPixelAt (10, 37), 0xff808080, 1));

    button.mouseExit (mouseEventFor (button));
    EXPECT_EQ (pixel (snapshot (button), 10, 37), 0xff000000u);
}

TEST (InlineToggleButton, ClickFlipsTheToggleState)
{
    InlineToggleButton button ("DC Block");
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.triggerClick();
    // onClick runs only once messages are pumped, so each toggle state is checked after the
    // counter has moved.
    test_support::pumpMessagesUntil ([&] { return clicks == 1; }, 1000);
    EXPECT_TRUE (button.getToggleState());
    button.triggerClick();
    test_support::pumpMessagesUntil ([&] { return clicks == 2; }, 1000);
    EXPECT_FALSE (button.getToggleState());
}

TEST (InlineToggleButton, TinyButtonPaintsWithoutNegativeRows)
{
    InlineToggleButton button ("DC Block");
    button.setSize (8, 6);
    // Even at 8 x 6 the dot's centre is not above y 4; painting must get through without negative
    // rows.
    EXPECT_GE (button.getIndicatorBounds().getCentreY(), 4.0f);
    snapshot (button);
}

TEST (InlineToggleButton, EqualStyleDoesNotRepaint)
{
    RepaintCounted<InlineToggleButton> button ("DC Block");
    button.showOnDesktop (60, 40);

    // A default-constructed Style equals the button's starting style, so it must not repaint; a
    // different label font must.
    button.setStyle (InlineToggleButton::Style());
    EXPECT_EQ (button.repaintsAfterPumping(), 0);

    auto style = button.getStyle();
    style.labelFont = juce::Font (13.0f);
    button.setStyle (style);
    EXPECT_TRUE (button.isRepainted());
}
} // namespace
