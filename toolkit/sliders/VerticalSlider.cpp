/*
 * Draws a vertical value bar over juce::Slider. paint picks outline and fill colours by state
 * (disabled first, then dragging, then hover), then draws the track, the bottom-up fill, the
 * thumb, the border, the focus ring and the caption in that order. The mouse overrides only set
 * the hover and drag flags and repaint, and presses are passed on to juce::Slider so its own
 * dragging still runs. innerArea is cached by setStyle, resized and paint, and getFillArea and
 * getThumbArea read it.
 */
#include "toolkit/sliders/VerticalSlider.h"

#include "toolkit/theme/ColourAlpha.h"

namespace ui_core
{
namespace
{
// Only the alpha byte matters, so even alpha 1 of 255 counts as visible.
bool isVisibleColour (juce::Colour colour) noexcept
{
    return colour.getAlpha() != 0;
}

// A fully transparent state colour in the style therefore means "use the base colour".
juce::Colour unlessTransparent (juce::Colour preferred, juce::Colour fallback) noexcept
{
    return isVisibleColour (preferred) ? preferred : fallback;
}
} // namespace

VerticalSlider::VerticalSlider() : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox)
{
    setWantsKeyboardFocus (true);
}

VerticalSlider::~VerticalSlider() = default;

void VerticalSlider::setStyle (const Style& newStyle)
{
    // The defaulted operator== compares every field, the label included, so an identical style
    // causes no relayout and no repaint.
    if (newStyle == style)
        return;

    style = newStyle;
    // The padding may have changed, so the inner area is rebuilt before the repaint.
    innerArea = computeInnerArea();
    repaint();
}

void VerticalSlider::setLabel (const juce::String& newLabel)
{
    if (newLabel == style.label)
        return;

    style.label = newLabel;
    repaint();
}

juce::Rectangle<float> VerticalSlider::computeInnerArea() const
{
    const auto pad = style.padding;
    // Width and height stop at 0 rather than going negative: for example, width 3 with padding 2
    // gives 0, not -1.
    return {(float)pad, (float)pad, (float)juce::jmax (0, getWidth() - 2 * pad),
            (float)juce::jmax (0, getHeight() - 2 * pad)};
}

float VerticalSlider::valueProportion() const
{
    const auto minimum = getMinimum();
    // A range such as 0..1 with value 0.25 gives 0.25. An empty or reversed range gives the 1e-12
    // floor instead of a division by zero, and the clamp keeps the result in 0..1.
    const auto span = juce::jmax (juce::jmax (getMaximum(), minimum) - minimum, 1e-12);
    return (float)juce::jlimit (0.0, 1.0, (getValue() - minimum) / span);
}

juce::Rectangle<float> VerticalSlider::getFillArea() const
{
    // Example: an inner area 100 high at proportion 0.25 gives a fill 25 high whose top lies 25
    // above the inner bottom.
    const auto fillHeight = valueProportion() * innerArea.getHeight();
    const auto fillTop = innerArea.getBottom() - fillHeight;
    return {innerArea.getX(), fillTop, innerArea.getWidth(), juce::jmax (fillHeight, 0.0f)};
}

juce::Rectangle<float> VerticalSlider::getThumbArea() const
{
    // The thumb follows the fill's top edge but never leaves the inner area.
    const auto fillTop = getFillArea().getY();
    const auto th = juce::jmax (style.thumbHeight, 1.0f);
    const auto top = innerArea.getY();
    // Inner top 2, bottom 102, height 2.5: at value 0 the fill top is 102, so the centre is
    // jmin(100.75, 102) = 100.75; at value 1 the fill top is 2, which is less than 3.25, so the
    // centre is 3.25.
    const auto centre =
        top + th / 2.0f > fillTop ? top + th / 2.0f : juce::jmin (innerArea.getBottom() - th / 2.0f, fillTop);
    return {innerArea.getX(), centre - th / 2.0f, innerArea.getWidth(), th};
}

void VerticalSlider::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);

    // It is refreshed here as well, so the fill and thumb rectangles below match the bounds being
    // painted.
    innerArea = computeInnerArea();
    const auto disabled = !isEnabled();
    // Dragging takes priority over hover, so the drag colours stay even while the pointer is
    // outside.
    const auto hoverOnly = hovered && !dragging;

    auto outline = style.outline;
    auto fill = style.fill;
    // The disabled colours are used as given, with no fallback when they are transparent.
    if (disabled)
    {
        outline = style.outlineDisabled;
        fill = style.fillDisabled;
    }
    else if (dragging)
    {
        outline = unlessTransparent (style.outlineDrag, style.outline);
        fill = unlessTransparent (style.fillDrag, style.fill);
    }
    else if (hoverOnly)
    {
        outline = unlessTransparent (style.outlineHover, style.outline);
        fill = unlessTransparent (style.fillHover, style.fill);
    }

    if (isVisibleColour (style.track))
    {
        g.setColour (style.track);
        g.fillRect (innerArea);
    }

    if (isVisibleColour (fill))
    {
        g.setColour (fill);
        g.fillRect (getFillArea());
    }

    // Example: thumbAlpha 1.2 with an outline of alpha 0x80 gives 1.2 * 128 / 255 ≈ 0.60, which
    // becomes byte 154. With an opaque outline the result is 1.2, which withFloatAlpha clamps to
    // 255.
    const auto thumbOpacity = juce::jlimit (0.0f, 2.0f, style.thumbAlpha) * (float)outline.getAlpha() / 255.0f;
    // At the default 0.15, the thumb colour lies 15% of the way from the outline toward the fill.
    const auto thumbColour = outline.interpolatedWith (fill, juce::jlimit (0.0f, 1.0f, style.thumbContrast));
    g.setColour (withFloatAlpha (thumbColour, thumbOpacity));
    g.fillRect (getThumbArea());

    // The border is drawn after the fill and thumb, so it stays on top of their edges.
    if (isVisibleColour (outline))
    {
        g.setColour (outline);
        g.drawRect (innerArea, style.borderThickness);
    }

    // The ring goes around the full bounds, outside the padding, and also shows while a child
    // component has focus.
    if (style.showFocusRing && hasKeyboardFocus (true))
    {
        g.setColour (style.focusRing);
        g.drawRect (getLocalBounds().toFloat(), 1.0f);
    }

    if (style.label.isNotEmpty())
    {
        // There is no disabled caption colour; a disabled slider uses labelColour.
        g.setColour (dragging ? style.labelDrag : hoverOnly ? style.labelHover : style.labelColour);
        g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 10.0f, juce::Font::plain));
        // The caption box is 14 pixels high, and because ellipsis is off, text that is too long is
        // simply clipped.
        g.drawText (style.label,
                    juce::Rectangle<float> (innerArea.getX(), innerArea.getY() + (float)style.labelOffsetY,
                                            innerArea.getWidth(), 14.0f),
                    juce::Justification::centredTop, false);
    }
}

void VerticalSlider::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void VerticalSlider::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void VerticalSlider::mouseDown (const juce::MouseEvent& e)
{
    // The flag is set before the base class handles the press, so any repaint it triggers already
    // uses the drag colours.
    dragging = true;
    juce::Slider::mouseDown (e);
    repaint();
}

void VerticalSlider::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;
    juce::Slider::mouseUp (e);
    repaint();
}

void VerticalSlider::resized()
{
    // The inner area is updated before juce::Slider lays itself out.
    innerArea = computeInnerArea();
    juce::Slider::resized();
}
} // namespace ui_core
