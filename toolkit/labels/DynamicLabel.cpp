/*
 * Holds a text, a style and a highlight flag, repainting only when one of them actually changes.
 * paint picks the highlight or normal colour and draws the text in the full bounds.
 */
#include "toolkit/labels/DynamicLabel.h"

namespace ui_core
{
DynamicLabel::DynamicLabel() = default;

DynamicLabel::~DynamicLabel() = default;

void DynamicLabel::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    repaint();
}

void DynamicLabel::setText (const juce::String& newText)
{
    if (newText == text)
        return;

    text = newText;
    repaint();
}

void DynamicLabel::setHighlighted (bool shouldBeHighlighted)
{
    if (shouldBeHighlighted == highlighted)
        return;

    highlighted = shouldBeHighlighted;
    repaint();
}

void DynamicLabel::paint (juce::Graphics& g)
{
    g.setColour (highlighted ? style.highlightColour : style.textColour);
    g.setFont (style.font);
    // The final true shortens text wider than the bounds with an ellipsis.
    g.drawText (text, getLocalBounds(), juce::Justification (style.justification), true);
}
} // namespace ui_core
