/*
 * Checks how CustomScrollBarLookAndFeel derives the default scrollbar width from its style, and
 * which colours drawScrollbar paints for thumb and track in each mouse state. The picture test
 * draws straight into an image with no component on screen, so its probes read exactly what the
 * look and feel painted.
 */
#include "toolkit/lookandfeel/CustomScrollBarLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using ui_core::CustomScrollBarLookAndFeel;

TEST (CustomScrollBarLookAndFeel, DefaultWidthIsTheStyleWidthTruncated)
{
    CustomScrollBarLookAndFeel look;
    EXPECT_EQ (look.getDefaultScrollbarWidth(), 8);

    auto style = look.getStyle();
    // 7.9 becomes 7, so the width is truncated, not rounded.
    style.width = 7.9f;
    look.setStyle (style);
    EXPECT_EQ (look.getDefaultScrollbarWidth(), 7);
}

struct BarCase
{
    bool vertical, over, down;
    juce::uint32 expectedThumb, expectedTrack;
    juce::Point<int> thumbProbe, trackProbe;
};

class ScrollBarPicture : public ::testing::TestWithParam<BarCase>
{
};

// A 100 x 100 picture; the bar occupies (0, 0, 100, 10) or (0, 0, 10, 100), the thumb starts at 20 and
// is 30 long.
TEST_P (ScrollBarPicture, ThumbAndTrackFollowTheMouse)
{
    const auto& c = GetParam();
    CustomScrollBarLookAndFeel look;
    CustomScrollBarLookAndFeel::Style style;
    style.thumb = juce::Colour (0xff0000ff);
    style.thumbHover = juce::Colour (0xff00ff00);
    style.thumbDragging = juce::Colour (0xffff0000);
    style.track = juce::Colour (0x00000000);
    style.trackHover = juce::Colour (0xff404040);
    style.cornerRadius = 0.0f;
    look.setStyle (style);

    juce::ScrollBar bar (c.vertical);
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (image);
        // Thumb start 20 and length 30 cover 20 to 50 along the bar, so probe 35 lands in the
        // thumb and 80 in the track beyond it; the horizontal cases swap x and y.
        look.drawScrollbar (g, bar, 0, 0, c.vertical ? 10 : 100, c.vertical ? 100 : 10, c.vertical, 20, 30, c.over,
                            c.down);
    }

    EXPECT_EQ (image.getPixelAt (c.thumbProbe.x, c.thumbProbe.y).getARGB(), c.expectedThumb);
    EXPECT_EQ (image.getPixelAt (c.trackProbe.x, c.trackProbe.y).getARGB(), c.expectedTrack);
}

// The track stays transparent unless the mouse is over the bar; pressed while over paints the
// dragging colour on the thumb and the hover colour on the track.
INSTANTIATE_TEST_SUITE_P (States, ScrollBarPicture,
                          ::testing::Values (BarCase{true, false, false, 0xff0000ff, 0x00000000, {5, 35}, {5, 80}},
                                             BarCase{true, true, false, 0xff00ff00, 0xff404040, {5, 35}, {5, 80}},
                                             BarCase{true, true, true, 0xffff0000, 0xff404040, {5, 35}, {5, 80}},
                                             BarCase{false, false, false, 0xff0000ff, 0x00000000, {35, 5}, {80, 5}},
                                             BarCase{false, true, true, 0xffff0000, 0xff404040, {35, 5}, {80, 5}}));
} // namespace
