#include "toolkit/sliders/VerticalSlider.h"
#include "toolkit/theme/StyleBuilders.h"

#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using toolkit_test::countPixelsNear;
using ui_core::VerticalSlider;
using widget_test::mouseEventFor;
using widget_test::snapshot;

struct GeometryCase
{
    double value;
    juce::Rectangle<float> fill;
    juce::Rectangle<float> thumb;
};

class VerticalSliderGeometry : public ::testing::TestWithParam<GeometryCase>
{
};

// A 20 x 100 bar with padding 2 has the inner area (2, 2, 16, 96); the thumb is 2.5 high.
TEST_P (VerticalSliderGeometry, FillRisesFromTheBottomAndTheThumbStaysInside)
{
    VerticalSlider slider;
    slider.setRange (0.0, 1.0, 0.0);
    slider.setBounds (0, 0, 20, 100);
    slider.setValue (GetParam().value, juce::dontSendNotification);

    EXPECT_EQ (slider.getInnerArea(), juce::Rectangle<float> (2.0f, 2.0f, 16.0f, 96.0f));
    EXPECT_EQ (slider.getFillArea(), GetParam().fill);
    EXPECT_EQ (slider.getThumbArea(), GetParam().thumb);
}

INSTANTIATE_TEST_SUITE_P (Values, VerticalSliderGeometry,
                          ::testing::Values (
                              // At the minimum: no fill, thumb centre held at the bottom limit 98 - 1.25.
                              GeometryCase{0.0, {2.0f, 98.0f, 16.0f, 0.0f}, {2.0f, 95.5f, 16.0f, 2.5f}},
                              // Just above the minimum the fill top (97.04) is still below that limit.
                              GeometryCase{0.01, {2.0f, 97.04f, 16.0f, 0.96f}, {2.0f, 95.5f, 16.0f, 2.5f}},
                              // Half way: the thumb is centred on the fill's top edge.
                              GeometryCase{0.5, {2.0f, 50.0f, 16.0f, 48.0f}, {2.0f, 48.75f, 16.0f, 2.5f}},
                              // At the maximum: full fill, thumb centre held at 2 + 1.25.
                              GeometryCase{1.0, {2.0f, 2.0f, 16.0f, 96.0f}, {2.0f, 2.0f, 16.0f, 2.5f}}));

TEST (VerticalSlider, InnerAreaFollowsPaddingAndNeverGoesNegative)
{
    VerticalSlider slider;
    auto style = slider.getStyle();
    style.padding = 5;
    slider.setStyle (style);

    slider.setBounds (0, 0, 8, 40);
    EXPECT_EQ (slider.getInnerArea(), juce::Rectangle<float> (5.0f, 5.0f, 0.0f, 30.0f));

    style.padding = 1;
    slider.setStyle (style);
    EXPECT_EQ (slider.getInnerArea(), juce::Rectangle<float> (1.0f, 1.0f, 6.0f, 38.0f));
}

TEST (VerticalSlider, ThumbHeightBelowOnePixelIsDrawnOnePixelHigh)
{
    VerticalSlider slider;
    auto style = slider.getStyle();
    style.thumbHeight = 0.2f;
    slider.setStyle (style);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setBounds (0, 0, 20, 100);
    slider.setValue (0.5, juce::dontSendNotification);

    EXPECT_EQ (slider.getThumbArea(), juce::Rectangle<float> (2.0f, 49.5f, 16.0f, 1.0f));
}

// Colours chosen far apart so that every pixel says which colour was drawn.
VerticalSlider::Style pictureStyle()
{
    VerticalSlider::Style style;
    style.outline = juce::Colour (0xffff0000);
    style.outlineHover = juce::Colour (0xffffff00);
    style.outlineDrag = juce::Colour (0xffff00ff);
    style.outlineDisabled = juce::Colour (0xff800000);
    style.fill = juce::Colour (0xff0000ff);
    style.fillHover = juce::Colour (0xff00ffff);
    style.fillDrag = juce::Colour (0xff00ff00);
    style.fillDisabled = juce::Colour (0xff000080);
    style.thumbContrast = 0.0f; // the thumb in the outline colour
    style.padding = 2;
    style.borderThickness = 1.0f;
    return style;
}

struct Painted
{
    juce::Colour outline, fill;
};

// Reads the outline from the inner area's left edge and the fill from the middle of the lower half.
Painted paintedColours (VerticalSlider& slider)
{
    const auto image = snapshot (slider);
    return {image.getPixelAt (2, 80), image.getPixelAt (10, 80)};
}

class VerticalSliderColours : public ::testing::Test
{
protected:
    void SetUp() override
    {
        slider.setStyle (pictureStyle());
        slider.setRange (0.0, 1.0, 0.0);
        slider.setBounds (0, 0, 20, 100);
        slider.setValue (0.5, juce::dontSendNotification);
    }

    VerticalSlider slider;
};

TEST_F (VerticalSliderColours, HoverAndDragPickTheirColours)
{
    auto painted = paintedColours (slider);
    EXPECT_EQ (painted.outline.getARGB(), 0xffff0000);
    EXPECT_EQ (painted.fill.getARGB(), 0xff0000ff);

    slider.mouseEnter (mouseEventFor (slider, {10.0f, 50.0f}));
    painted = paintedColours (slider);
    EXPECT_EQ (painted.outline.getARGB(), 0xffffff00);
    EXPECT_EQ (painted.fill.getARGB(), 0xff00ffff);

    slider.mouseDown (mouseEventFor (slider, {10.0f, 50.0f}));
    ASSERT_TRUE (slider.isDragging());
    painted = paintedColours (slider);
    EXPECT_EQ (painted.outline.getARGB(), 0xffff00ff);
    EXPECT_EQ (painted.fill.getARGB(), 0xff00ff00);

    slider.mouseUp (mouseEventFor (slider, {10.0f, 50.0f}));
    slider.mouseExit (mouseEventFor (slider, {10.0f, 50.0f}));
    painted = paintedColours (slider);
    EXPECT_EQ (painted.outline.getARGB(), 0xffff0000);
    EXPECT_EQ (painted.fill.getARGB(), 0xff0000ff);
}

TEST_F (VerticalSliderColours, TransparentDragColoursFallBackToTheRestingOnes)
{
    auto style = pictureStyle();
    style.fillDrag = juce::Colour (0x0000ff00);
    style.outlineDrag = juce::Colour (0x00ff00ff);
    slider.setStyle (style);

    slider.mouseDown (mouseEventFor (slider, {10.0f, 50.0f}));
    const auto painted = paintedColours (slider);
    EXPECT_EQ (painted.outline.getARGB(), 0xffff0000);
    EXPECT_EQ (painted.fill.getARGB(), 0xff0000ff);
    slider.mouseUp (mouseEventFor (slider, {10.0f, 50.0f}));
}

TEST_F (VerticalSliderColours, DisabledIgnoresHoverAndDrag)
{
    slider.mouseEnter (mouseEventFor (slider, {10.0f, 50.0f}));
    slider.setEnabled (false);

    const auto painted = paintedColours (slider);
    EXPECT_EQ (painted.outline.getARGB(), 0xff800000);
    EXPECT_EQ (painted.fill.getARGB(), 0xff000080);
}

TEST_F (VerticalSliderColours, ThumbBlendsTowardTheFillAtItsRelativeOpacity)
{
    // The thumb's band (48.75 .. 51.25) covers row 49 and 50 fully; contrast 0 keeps the outline colour.
    auto image = snapshot (slider);
    EXPECT_EQ (image.getPixelAt (10, 49).getARGB(), 0xffff0000);

    auto style = pictureStyle();
    style.thumbContrast = 1.0f; // all the way to the fill colour
    slider.setStyle (style);
    image = snapshot (slider);
    EXPECT_EQ (image.getPixelAt (10, 49).getARGB(), 0xff0000ff);

    // Half the opacity of an opaque outline; row 49 lies above the fill, over the transparent track.
    style.thumbContrast = 0.0f;
    style.thumbAlpha = 0.5f;
    slider.setStyle (style);
    image = snapshot (slider);
    EXPECT_EQ (image.getPixelAt (10, 49).getAlpha(), 128);
    EXPECT_GT (image.getPixelAt (10, 49).getRed(), 250);
}

TEST_F (VerticalSliderColours, TransparentOutlineLeavesNoThumbAndNoOutline)
{
    auto style = pictureStyle();
    style.outline = juce::Colour (0x00ff0000);
    slider.setStyle (style);

    const auto image = snapshot (slider);
    EXPECT_EQ (countPixelsNear (image, juce::Colour (0xffff0000)), 0);
    // Above the fill only the (transparent) track remains; the thumb row shows the fill below it.
    EXPECT_EQ (image.getPixelAt (10, 20).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 50).getARGB(), 0xff0000ff);
}

TEST (VerticalSlider, SetStyleWithAnEqualRecordKeepsTheCachedArea)
{
    VerticalSlider slider;
    slider.setBounds (0, 0, 20, 100);
    const auto before = slider.getInnerArea();

    slider.setStyle (VerticalSlider::Style{});
    EXPECT_EQ (slider.getInnerArea(), before);

    slider.setLabel ("H1");
    EXPECT_EQ (slider.getStyle().label, "H1");
}

TEST (AmountSlider, StartsAtZeroOnAContinuousUnitRangeWithoutTextBox)
{
    const auto slider = ui_core::theme::createAmountSlider();

    EXPECT_EQ (slider->getValue(), 0.0);
    EXPECT_EQ (slider->getMinimum(), 0.0);
    EXPECT_EQ (slider->getMaximum(), 1.0);
    EXPECT_EQ (slider->getInterval(), 0.0);
    EXPECT_EQ (slider->getSkewFactor(), 1.0);
    EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_TRUE (slider->getWantsKeyboardFocus());
    EXPECT_EQ (slider->getTooltip(), "amount");
    EXPECT_TRUE (slider->getStyle() == ui_core::theme::amountSliderStyle());
}
} // namespace
