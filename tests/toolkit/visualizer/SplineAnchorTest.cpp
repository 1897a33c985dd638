/*
 * Tests a single SplineAnchor dot on its own: its style defaults and equality, how a new style
 * sizes it, its circular hit area, how its hover, primary and selected flags show in the picture,
 * and when its press, drag and release callbacks fire. The 18 x 18 size used throughout matches
 * the default hit radius 8 and puts the centre at (9, 9).
 */
#include "toolkit/visualizer/SplineAnchor.h"
#include "VisualizerTestSupport.h"

#include <gtest/gtest.h>

using ui_core::SplineAnchor;
using namespace visualizer_test;

TEST (SplineAnchorStyle, DefaultsAndFieldwiseEquality)
{
    const SplineAnchor::Style style;
    EXPECT_EQ (style.fill.getARGB(), 0xffd3d3d3u);
    EXPECT_EQ (style.border.getARGB(), 0xff555555u);
    EXPECT_FLOAT_EQ (style.radius, 4.0f);
    EXPECT_FLOAT_EQ (style.borderThickness, 1.5f);
    EXPECT_FLOAT_EQ (style.hitRadius, 8.0f);
    EXPECT_EQ (style.glow.getARGB(), 0xff0000ffu);
    EXPECT_FLOAT_EQ (style.glowAlpha, 1.0f);
    EXPECT_FLOAT_EQ (style.glowRadius, 6.0f);

    auto other = style;
    EXPECT_EQ (other, style);
    other.reservedAmount = 0.5f; // unread fields still count
    EXPECT_NE (other, style);
}

TEST (SplineAnchor, NewStyleResizesTheDotKeepingItsCorner)
{
    SplineAnchor anchor;
    anchor.setBounds (30, 40, 18, 18);

    anchor.setStyle (SplineAnchor::Style{}); // equal: nothing changes
    EXPECT_EQ (anchor.getBounds(), juce::Rectangle<int> (30, 40, 18, 18));

    auto style = anchor.getStyle();
    // 2 x 12.7 = 25.4 truncates to 25, plus 2 gives 27; the top-left corner stays at (30, 40)
    // while the side grows.
    style.hitRadius = 12.7f;
    anchor.setStyle (style);
    EXPECT_EQ (anchor.getBounds(), juce::Rectangle<int> (30, 40, 27, 27)); // 2 + truncate (25.4)
    EXPECT_EQ (anchor.getStyle(), style);
}

TEST (SplineAnchor, ClicksCountWithinTheHitRadiusOfTheCentre)
{
    SplineAnchor anchor;
    anchor.setSize (18, 18); // centre (9, 9), hit radius 8
    // (17, 9) and (9, 1) lie exactly 8 from the centre and count; (16, 16) is about 9.9 away and
    // (0, 0) about 12.7, so both miss.
    EXPECT_TRUE (anchor.hitTest (9, 9));
    EXPECT_TRUE (anchor.hitTest (17, 9));
    EXPECT_TRUE (anchor.hitTest (9, 1));
    EXPECT_FALSE (anchor.hitTest (0, 0));
    EXPECT_FALSE (anchor.hitTest (16, 16));
}

TEST (SplineAnchor, GlowShowsWhenHoveredPrimaryOrSelected)
{
    SplineAnchor anchor;
    auto style = anchor.getStyle();
    style.glow = juce::Colour (0xff00ff00);
    style.glowAlpha = 1.0f;
    style.fill = juce::Colour (0xffff0000);
    // With no border, only the fill and the glow decide the sampled pixels.
    style.borderThickness = 0.0f;
    anchor.setStyle (style);
    anchor.setSize (18, 18);

    // (9, 4) is 5 pixels from the centre: outside the dot (radius 4), inside the glow (radius 6).
    auto image = snapshot (anchor);
    EXPECT_EQ (image.getPixelAt (9, 9), style.fill);
    EXPECT_EQ (image.getPixelAt (9, 4).getAlpha(), 0);

    // Pointers to members let one loop set each flag alone and clear it again before the next.
    for (auto flag : {&SplineAnchor::hovered, &SplineAnchor::primary, &SplineAnchor::selected})
    {
        anchor.*flag = true;
        image = snapshot (anchor);
        // Any one flag draws the glow out to radius 6 while the centre keeps its fill.
        EXPECT_EQ (image.getPixelAt (9, 4), style.glow);
        EXPECT_EQ (image.getPixelAt (9, 9), style.fill);
        anchor.*flag = false;
    }
}

TEST (SplineAnchor, OutlineIsDrawnOnlyWithAThickness)
{
    SplineAnchor anchor;
    auto style = anchor.getStyle();
    style.fill = juce::Colour (0xffff0000);
    style.border = juce::Colour (0xff0000ff);
    style.borderThickness = 2.0f;
    anchor.setStyle (style);
    anchor.setSize (18, 18);
    // (9, 5) is 4 pixels above the centre, on the rim of the radius-4 dot, where the 2-pixel blue
    // border shows.
    EXPECT_GT (snapshot (anchor).getPixelAt (9, 5).getBlue(), 100);

    style.borderThickness = 0.0f;
    anchor.setStyle (style);
    // With thickness 0 no border is drawn, and the rim pixel shows no blue.
    EXPECT_EQ (snapshot (anchor).getPixelAt (9, 5).getBlue(), 0);
}

TEST (SplineAnchor, HoverFollowsEnterAndExit)
{
    SplineAnchor anchor;
    anchor.setSize (18, 18);
    // hovered is set on enter and cleared on exit.
    anchor.mouseEnter (mouseEventAt (anchor, {9, 9}));
    EXPECT_TRUE (anchor.hovered);
    anchor.mouseExit (mouseEventAt (anchor, {30, 9}));
    EXPECT_FALSE (anchor.hovered);
}

TEST (SplineAnchor, PressDragAndReleaseRaiseCallbacksOnlyWhenInteractive)
{
    for (const auto interactive : {true, false})
    {
        SplineAnchor anchor;
        anchor.setSize (18, 18);
        // The position is set so the start callback's payload can be checked.
        anchor.interactive = interactive;
        anchor.position = {0.25, 0.5};

        std::vector<std::pair<std::string, juce::Point<double>>> calls;
        anchor.onDragStart = [&] (SplineAnchor* a, juce::Point<double> p)
        {
            EXPECT_EQ (a, &anchor);
            calls.emplace_back ("start", p);
        };
        anchor.onDrag = [&] (SplineAnchor*, juce::Point<double> p) { calls.emplace_back ("drag", p); };
        anchor.onDragEnd = [&] (SplineAnchor*, juce::Point<double> p) { calls.emplace_back ("end", p); };

        // Press sets primary and release clears it whether or not the dot is interactive; only the
        // callbacks depend on that flag.
        anchor.mouseDown (mouseEventAt (anchor, {9, 9}));
        EXPECT_TRUE (anchor.primary) << interactive;
        anchor.mouseDrag (mouseEventAt (anchor, {12, 3}));
        EXPECT_EQ (anchor.getLastMousePosition(), juce::Point<float> (12, 3));
        anchor.mouseUp (mouseEventAt (anchor, {12, 3}));
        EXPECT_FALSE (anchor.primary) << interactive;

        if (interactive)
        {
            ASSERT_EQ (calls.size(), 3u);
            // The start call reports the position the dot had before the drag.
            EXPECT_EQ (calls[0], std::make_pair (std::string ("start"), juce::Point<double> (0.25, 0.5)));
            EXPECT_EQ (calls[1].first, "drag");
            EXPECT_EQ (calls[2].first, "end");
        }
        else
        {
            EXPECT_TRUE (calls.empty());
        }
    }
}

TEST (SplineAnchor, EmptyCallbacksAreSkipped)
{
    SplineAnchor anchor;
    anchor.setSize (18, 18);
    // Press, drag and release with no callbacks assigned must run through and still clear primary.
    anchor.mouseDown (mouseEventAt (anchor, {9, 9}));
    anchor.mouseDrag (mouseEventAt (anchor, {10, 9}));
    anchor.mouseUp (mouseEventAt (anchor, {10, 9}));
    EXPECT_FALSE (anchor.primary);
}
