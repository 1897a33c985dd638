/*
 * Tests that TooltipDisplayPanel shows the tooltip of whatever lies under the real pointer inside
 * its tooltipSource. The fixture builds a small component tree, then each test moves the pointer,
 * calls refresh() and reads getCurrentText(). A non-empty textProvider result overrides the
 * tooltip, the panel also refreshes on its own timer, and a deleted source must be dropped.
 * TearDown parks the pointer so later tests do not start out hovering here.
 */
#include "toolkit/readouts/TooltipDisplayPanel.h"

#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using toolkit_test::movePointerTo;
using ui_core::TooltipDisplayPanel;

// Pairs a component with a settable tooltip, so it can act as the tooltip client the panel looks
// for.
struct TooltipButton : juce::Component, juce::SettableTooltipClient
{
};

// A source 300 x 100 at screen (0, 0) (a top-level component without a window): a button with a
// tooltip at (10, 10, 50, 30), inside it a plain child (the walk up finds the button), and a plain
// component without any tooltip client at (100, 10, 50, 30).
class TooltipLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source.setBounds (0, 0, 300, 100);
        source.setVisible (true);
        button.setTooltip ("Snap to grid (Cmd+G)");
        button.setBounds (10, 10, 50, 30);
        source.addAndMakeVisible (button);
        icon.setBounds (5, 5, 20, 20);
        button.addAndMakeVisible (icon);
        plain.setBounds (100, 10, 50, 30);
        source.addAndMakeVisible (plain);
        // The panel searches from this source; screen point (20, 20) falls inside the button at
        // (10, 10, 50, 30).
        line.tooltipSource = &source;
    }

    void TearDown() override { toolkit_test::parkPointer(); }

    juce::Component source, icon, plain;
    TooltipButton button;
    TooltipDisplayPanel line;
};

TEST_F (TooltipLine, ShowsTheTooltipOfTheComponentUnderTheMouse)
{
    // ASSERT stops the test if the pointer cannot be moved, since every later check depends on
    // where it is.
    ASSERT_TRUE (movePointerTo ({20, 20}));
    line.refresh();
    EXPECT_EQ (line.getCurrentText(), "Snap to grid (Cmd+G)");
}

TEST_F (TooltipLine, WalksUpToTheFirstTooltipClient)
{
    ASSERT_TRUE (movePointerTo ({25, 25})); // over the icon inside the button
    line.refresh();
    EXPECT_EQ (line.getCurrentText(), "Snap to grid (Cmd+G)");
}

TEST_F (TooltipLine, AProviderTextAlwaysWins)
{
    line.textProvider = [] { return juce::String ("X: 0.25  Y: -0.50"); };
    ASSERT_TRUE (movePointerTo ({20, 20}));
    line.refresh();
    EXPECT_EQ (line.getCurrentText(), "X: 0.25  Y: -0.50");
}

TEST_F (TooltipLine, AnEmptyProviderTextFallsBackToTheTooltipUnderTheMouse)
{
    line.textProvider = [] { return juce::String(); };
    ASSERT_TRUE (movePointerTo ({20, 20}));
    line.refresh();
    EXPECT_EQ (line.getCurrentText(), "Snap to grid (Cmd+G)");
}

TEST_F (TooltipLine, IsEmptyOverAComponentWithoutATooltipClient)
{
    ASSERT_TRUE (movePointerTo ({20, 20}));
    line.refresh();
    ASSERT_FALSE (line.getCurrentText().isEmpty());

    // (120, 20) lies inside the plain component at (100, 10, 50, 30), which has no tooltip client.
    ASSERT_TRUE (movePointerTo ({120, 20}));
    line.refresh();
    EXPECT_TRUE (line.getCurrentText().isEmpty());

    ASSERT_TRUE (movePointerTo ({500, 400})); // outside the source altogether
    line.refresh();
    EXPECT_TRUE (line.getCurrentText().isEmpty());
}

TEST_F (TooltipLine, RefreshesEveryHundredMillisecondsOnItsOwn)
{
    ASSERT_TRUE (movePointerTo ({20, 20}));
    // There is no refresh() call here, so only the panel's own timer can fill the text before the
    // wait runs out.
    EXPECT_TRUE (test_support::pumpMessagesUntil ([this] { return line.getCurrentText().isNotEmpty(); }, 1000));
}

TEST_F (TooltipLine, ForgetsASourceThatHasBeenDeleted)
{
    auto transient = std::make_unique<TooltipButton>();
    transient->setTooltip ("gone");
    transient->setBounds (0, 0, 300, 100);
    transient->setVisible (true);
    line.tooltipSource = transient.get();
    // The source is deleted before any refresh, so the panel must notice it is gone rather than
    // read it.
    transient.reset();

    ASSERT_TRUE (movePointerTo ({20, 20}));
    line.refresh();
    EXPECT_TRUE (line.getCurrentText().isEmpty());
    test_support::pumpMessages (150); // the timer's ticks must not touch the deleted source either
}

TEST (TooltipLinePicture, PaintsTheBackgroundAndTakesNoClicks)
{
    TooltipDisplayPanel line;
    line.setBounds (0, 0, 200, 14);
    line.background = juce::Colour (0xff123456);

    // A pixel in the middle of the 200 x 14 panel must be exactly the background colour.
    const auto image = widget_test::snapshot (line);
    EXPECT_EQ (image.getPixelAt (100, 7).getARGB(), 0xff123456);

    // Both flags start true, so the call must actively report false for the panel and for its
    // children.
    bool self = true, children = true;
    line.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}
} // namespace
