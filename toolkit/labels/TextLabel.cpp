/*
 * Draws one line of padded text with an optional background and focus ring. The text area is
 * cached on resize and on style change; paint computes it afresh when the cache is empty. Focus
 * changes repaint only when the ring is shown.
 */
#include "toolkit/labels/TextLabel.h"

#include <cmath>

namespace ui_core
{
TextLabel::TextLabel (const juce::String& labelText) : text (labelText)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

TextLabel::~TextLabel() = default;

void TextLabel::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    textArea = computeTextArea();
    repaint();
}

int TextLabel::getPreferredHeight() const
{
    // Example: a 14-pixel font with paddingY 6 gives 26; a minimumHeight of 30 would raise it to
    // 30.
    const auto contentHeight = style.font.getHeight() + 2.0f * (float)style.paddingY;
    return (int)std::ceil (juce::jmax ((float)style.minimumHeight, contentHeight));
}

juce::Rectangle<float> TextLabel::computeTextArea() const
{
    return {(float)style.paddingX, (float)style.paddingY, (float)juce::jmax (getWidth() - 2 * style.paddingX, 0),
            (float)juce::jmax (getHeight() - 2 * style.paddingY, 0)};
}

void TextLabel::paint (juce::Graphics& g)
{
    if (style.background.getAlpha() != 0)
    {
        g.setColour (style.background);
        g.fillRect (getLocalBounds());
    }

    if (style.showFocusRing && hasKeyboardFocus (true))
    {
        const auto t = style.focusRingThickness;
        g.setColour (style.focusRing);
        // The rectangle reaches t/2 past each edge. For t = 2 it starts at (-1, -1) and is width +
        // 2 by height + 2.
        g.drawRect (juce::Rectangle<float> (-t / 2.0f, -t / 2.0f, juce::jmax ((float)getWidth() + t, 0.0f),
                                            juce::jmax ((float)getHeight() + t, 0.0f)),
                    t);
    }

    // An empty cache, as before the first resize, is computed here. A component with no room left
    // after padding also lands here and gets the same empty area.
    const auto area = textArea.isEmpty() ? computeTextArea() : textArea;
    g.setColour (isEnabled() ? style.text : style.textDisabled);
    g.setFont (style.font);
    // At most one line and no horizontal squashing (scale 1.0).
    g.drawFittedText (style.upperCase ? text.toUpperCase() : text, area.toNearestInt(),
                      juce::Justification (style.justification), 1, 1.0f);
}

void TextLabel::focusGained (FocusChangeType)
{
    if (style.showFocusRing)
        repaint();
}

void TextLabel::focusLost (FocusChangeType)
{
    if (style.showFocusRing)
        repaint();
}

void TextLabel::resized()
{
    // Keeps the cached area in step with the size.
    textArea = computeTextArea();
}
} // namespace ui_core
