/*
 * Paints the whole InlineToggleButton itself: the background for the toggle state, a hover overlay
 * with a border while the mouse is over it, the label, and the indicator dot. paint and
 * getIndicatorBounds both call makeLabelRowLayout with the same style values, so the reported dot
 * bounds match where the dot is drawn. The hovered flag is kept by the mouseEnter and mouseExit
 * overrides.
 */
#include "toolkit/buttons/InlineToggleButton.h"

#include "toolkit/labels/LabelRowLayout.h"
#include "toolkit/theme/ColourAlpha.h"

namespace ui_core
{
InlineToggleButton::InlineToggleButton (const juce::String& buttonText) : juce::ToggleButton (buttonText) {}

InlineToggleButton::~InlineToggleButton() = default;

void InlineToggleButton::setStyle (const Style& newStyle)
{
    // An unchanged style triggers no repaint.
    if (newStyle == style)
        return;

    style = newStyle;
    repaint();
}

juce::Rectangle<float> InlineToggleButton::getIndicatorBounds() const
{
    const auto layout =
        makeLabelRowLayout (getWidth(), getHeight(), style.paddingX, style.paddingY, style.indicatorGap);
    // The dot keeps the style's diameter and is centred in the value row, whatever that row's
    // height is.
    return juce::Rectangle<float> (style.indicatorDiameter, style.indicatorDiameter)
        .withCentre (layout.valueRow.toFloat().getCentre());
}

void InlineToggleButton::mouseEnter (const juce::MouseEvent& event)
{
    // The base handler runs first so that the button keeps its own hover handling; the hovered
    // flag then drives painting.
    juce::ToggleButton::mouseEnter (event);
    hovered = true;
    repaint();
}

void InlineToggleButton::mouseExit (const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseExit (event);
    hovered = false;
    repaint();
}

void InlineToggleButton::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto toggledOn = getToggleState();

    g.setColour (toggledOn ? style.backgroundOn : style.backgroundOff);
    g.fillRoundedRectangle (bounds, style.cornerRadius);

    // The hover overlay is translucent over the state background, and the border is drawn only
    // while hovered.
    if (hovered)
    {
        g.setColour (withFloatAlpha (style.hover, style.hoverAlpha));
        g.fillRoundedRectangle (bounds, style.cornerRadius);
        g.setColour (withFloatAlpha (style.border, style.borderAlpha));
        g.drawRoundedRectangle (bounds, style.cornerRadius, style.borderThickness);
    }

    const auto layout =
        makeLabelRowLayout (getWidth(), getHeight(), style.paddingX, style.paddingY, style.indicatorGap);
    g.setColour (style.text);
    g.setFont (style.labelFont);
    g.drawText (getButtonText(), layout.labelRow, juce::Justification::centred, true);

    g.setColour (toggledOn ? style.indicatorOn : style.indicatorOff);
    g.fillEllipse (getIndicatorBounds());
}
} // namespace ui_core
