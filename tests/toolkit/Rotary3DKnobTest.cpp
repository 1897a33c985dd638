/*
 * Checks Rotary3DKnob's computed geometry, its normalised value and its rendered picture. The
 * geometry tests set bounds, range and value, then read `getGeometry()`: the arc angles, the radii
 * that scale with the shorter side, and the pointer bar width. The picture tests give the pointer
 * a red accent that no other part uses. They then count red pixels in each quadrant of a snapshot
 * to see where the pointer points, or that no pointer is drawn. Every test builds its own knob, so
 * no state is shared.
 */
#include "toolkit/sliders/Rotary3DKnob.h"

#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using toolkit_test::countPixelsNear;
using ui_core::Rotary3DKnob;
using widget_test::snapshot;

// Kept as float so the expected angles compare with EXPECT_FLOAT_EQ against the float geometry
// fields.
constexpr float pi = juce::MathConstants<float>::pi;

// One value on a 0..1 range and the pointer angle, in radians, it should produce.
struct AngleCase
{
    double value;
    float pointerAngle; // clockwise from 12 o'clock
};

class KnobPointerAngle : public ::testing::TestWithParam<AngleCase>
{
};

// The arc runs from 1.25π to 2.75π, a 1.5π sweep. The three cases fit start + value × 1.5π: for
// example, 0.5 gives 1.25π + 0.75π = 2π, which is straight up.
TEST_P (KnobPointerAngle, FollowsTheValueAlongTheArc)
{
    Rotary3DKnob knob;
    // A 0..1 range with no interval keeps the value unsnapped and equal to its normalised
    // position.
    knob.setRange (0.0, 1.0, 0.0);
    knob.setBounds (0, 0, 100, 100);
    // Sent without notification so that no listener runs during the test.
    knob.setValue (GetParam().value, juce::dontSendNotification);

    const auto geometry = knob.getGeometry();
    EXPECT_FLOAT_EQ (geometry.arcStart, 1.25f * pi);
    EXPECT_FLOAT_EQ (geometry.arcEnd, 2.75f * pi);
    EXPECT_FLOAT_EQ (geometry.pointerAngle, GetParam().pointerAngle);
}

INSTANTIATE_TEST_SUITE_P (Values, KnobPointerAngle,
                          ::testing::Values (AngleCase{0.0, 1.25f * pi}, // down-left
                                             AngleCase{0.5, 2.0f * pi},  // straight up
                                             AngleCase{1.0, 2.75f * pi}  // down-right
                                             ));

// Bounds to apply, plus the compact flag, radii, rim and bar width those bounds should yield.
struct SizeCase
{
    int width, height;
    bool compact;
    float bodyRadius, arcRadius, rimThickness, pointerBarWidth;
};

class KnobGeometry : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P (KnobGeometry, ScalesWithTheShorterSide)
{
    const auto& expected = GetParam();
    Rotary3DKnob knob;
    knob.setBounds (0, 0, expected.width, expected.height);

    const auto geometry = knob.getGeometry();
    EXPECT_EQ (geometry.compact, expected.compact);
    // The centre is the middle of the full bounds, not of the shorter-side square, so 54 × 80
    // gives (27, 40).
    EXPECT_EQ (geometry.centre, juce::Point<float> ((float)expected.width / 2.0f, (float)expected.height / 2.0f));
    EXPECT_FLOAT_EQ (geometry.bodyRadius, expected.bodyRadius);
    EXPECT_FLOAT_EQ (geometry.arcRadius, expected.arcRadius);
    EXPECT_FLOAT_EQ (geometry.rimThickness, expected.rimThickness);
    EXPECT_FLOAT_EQ (geometry.pointerBarWidth, expected.pointerBarWidth);
}

// Body radius 0.36 m, arc radius m / 2 - 1.5 (arc thickness 3); compact knobs (m <= 60) get the thinner
// rim and the 1.5 pointer factor (3 px), larger ones the 2.0 factor (4 px).
INSTANTIATE_TEST_SUITE_P (Sizes, KnobGeometry,
                          ::testing::Values (SizeCase{100, 100, false, 36.0f, 48.5f, 1.0f, 4.0f},
                                             SizeCase{54, 80, true, 19.44f, 25.5f, 0.8f, 3.0f},
                                             SizeCase{60, 60, true, 21.6f, 28.5f, 0.8f, 3.0f},
                                             SizeCase{61, 61, false, 21.96f, 29.0f, 1.0f, 4.0f},
                                             // A tiny knob caps the bar at R / 2.
                                             SizeCase{10, 10, true, 3.6f, 3.5f, 0.8f, 1.8f}));

// At 100 × 100 the non-compact factor of 2.0 would turn a 0.5 pointer width into a 1 px bar, and
// the test expects it raised to 2.
TEST (Rotary3DKnob, PointerWidthBelowTwoPixelsIsDrawnTwoWide)
{
    Rotary3DKnob knob;
    auto style = knob.getStyle();
    style.pointerWidth = 0.5f;
    knob.setStyle (style);
    knob.setBounds (0, 0, 100, 100);
    EXPECT_FLOAT_EQ (knob.getGeometry().pointerBarWidth, 2.0f);
}

// Normalising gives (value − start) / span: (12 + 24) / 48 = 0.75. A zero span (5..5) and a
// reversed span (10..0) must both yield exactly 0.
TEST (Rotary3DKnob, NormalisedValueIsZeroForEmptyOrReversedRanges)
{
    Rotary3DKnob knob;
    knob.setRange (-24.0, 24.0, 0.01);
    knob.setValue (12.0, juce::dontSendNotification);
    EXPECT_FLOAT_EQ (knob.getNormalisedValue(), 0.75f);

    knob.setRange (5.0, 5.0, 0.0);
    EXPECT_EQ (knob.getNormalisedValue(), 0.0f);

    knob.setRange (10.0, 0.0, 0.0);
    EXPECT_EQ (knob.getNormalisedValue(), 0.0f);
}

// Colours chosen so that the pointer (accent) can be told from everything else in a picture.
Rotary3DKnob::Style pictureStyle()
{
    Rotary3DKnob::Style style;
    style.ringColour = juce::Colour (0xff404040);
    style.valueArcColour = juce::Colour (0xff0000ff);
    style.bodyColour = juce::Colour (0xff202020);
    style.accentColour = juce::Colour (0xffff0000);
    return style;
}

// Red pointer pixels counted in each quadrant of the knob picture.
struct PointerPixels
{
    int upperLeft = 0, upperRight = 0, lowerLeft = 0, lowerRight = 0;
};

// Splits the picture at width / 2 for both axes, so it assumes square bounds; every caller uses
// 100 × 100. A tolerance of 40 also catches anti-aliased red edges.
PointerPixels pointerPixels (Rotary3DKnob& knob)
{
    const auto image = snapshot (knob);
    const auto red = juce::Colour (0xffff0000);
    const auto c = knob.getWidth() / 2;
    PointerPixels pixels;
    pixels.upperLeft = countPixelsNear (image, red, {0, 0, c, c}, 40);
    pixels.upperRight = countPixelsNear (image, red, {c, 0, c, c}, 40);
    pixels.lowerLeft = countPixelsNear (image, red, {0, c, c, c}, 40);
    pixels.lowerRight = countPixelsNear (image, red, {c, c, c, c}, 40);
    return pixels;
}

// At value 0 the pointer lies down-left, so red must show in the lower left and nowhere in the
// right half. More than 20 pixels shows a real bar and not stray edge pixels. Value 1 mirrors this
// to the lower right.
TEST (Rotary3DKnobPicture, PointerPointsAtTheArcStartAndEnd)
{
    Rotary3DKnob knob;
    knob.setStyle (pictureStyle());
    knob.setRange (0.0, 1.0, 0.0);
    knob.setBounds (0, 0, 100, 100);

    knob.setValue (0.0, juce::dontSendNotification);
    auto pixels = pointerPixels (knob);
    EXPECT_GT (pixels.lowerLeft, 20);
    EXPECT_EQ (pixels.upperRight + pixels.lowerRight, 0);

    knob.setValue (1.0, juce::dontSendNotification);
    pixels = pointerPixels (knob);
    EXPECT_GT (pixels.lowerRight, 20);
    EXPECT_EQ (pixels.upperLeft + pixels.lowerLeft, 0);
}

TEST (Rotary3DKnobPicture, DisabledKnobDrawsArcsAndBodyButNoPointer)
{
    Rotary3DKnob knob;
    knob.setStyle (pictureStyle());
    knob.setRange (0.0, 1.0, 0.0);
    knob.setBounds (0, 0, 100, 100);
    knob.setValue (0.5, juce::dontSendNotification);
    // Disabled after the value is set, so the arcs still have a value to draw.
    knob.setEnabled (false);

    const auto image = snapshot (knob);
    // Takes its own snapshot, so the pointer count and the colour counts come from separate
    // renders of the same state.
    const auto pixels = pointerPixels (knob);
    EXPECT_EQ (pixels.upperLeft + pixels.upperRight + pixels.lowerLeft + pixels.lowerRight, 0);
    EXPECT_GT (countPixelsNear (image, juce::Colour (0xff0000ff)), 50);     // value arc
    EXPECT_GT (countPixelsNear (image, juce::Colour (0xff404040)), 50);     // track arc
    // The body needs a tight tolerance of 6 and many pixels, since it fills most of the knob.
    EXPECT_GT (countPixelsNear (image, juce::Colour (0xff202020), 6), 500); // body
}

TEST (Rotary3DKnobPicture, TransparentArcColoursFallBack)
{
    Rotary3DKnob knob;
    auto style = pictureStyle();
    style.ringColour = juce::Colour (0x00404040);
    style.valueArcColour = juce::Colour (0x000000ff);
    knob.setStyle (style);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setBounds (0, 0, 100, 100);
    knob.setValue (1.0, juce::dontSendNotification);

    const auto image = snapshot (knob);
    // Track: grey darkened by 0.3 (0x80 / 1.3 = 0x62); value arc: the accent colour. At value 1 the
    // value arc covers the track, so the track shows only where the arc is not (nowhere); probe the
    // arc's top, which is on the value arc.
    EXPECT_EQ (juce::Colours::grey.darker (0.3f).getARGB(), 0xff626262);
    // Pixel (50, 1) is top centre. With arc radius 48.5 and thickness 3 the stroke spans 47..50
    // from the centre, that is y 0..3. Strong red with little blue there means the accent colour,
    // not the transparent value-arc colour.
    EXPECT_TRUE (image.getPixelAt (50, 1).getRed() > 200 && image.getPixelAt (50, 1).getBlue() < 40);

    knob.setValue (0.0, juce::dontSendNotification);
    const auto atZero = snapshot (knob);
    // At value 0 the value arc is empty, so the fallback track grey is visible along the whole
    // arc.
    EXPECT_GT (countPixelsNear (atZero, juce::Colour (0xff626262), 4), 50);
}
} // namespace
