/*
 * Paints TextButton from its own text, which is kept apart from juce::Button's button text.
 * setText, setStyle and resized each recompute textArea, the padded rectangle the text is fitted
 * into. paintButton then picks a background, a text colour and an outline colour by state, each
 * with its own order of precedence.
 */
#include "toolkit/buttons/TextButton.h"

#include "toolkit/buttons/ButtonPainting.h"
#include "toolkit/theme/ColourAlpha.h"

namespace ui_core
{
TextButton::TextButton (const juce::String& name) : juce::Button (name)
{
    setWantsKeyboardFocus (true);
}

TextButton::~TextButton() = default;

void TextButton::setText (const juce::String& newText)
{
    // Unchanged text causes no relayout or repaint.
    if (newText == text)
        return;

    text = newText;
    textArea = computeTextArea();
    repaint();
}

void TextButton::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    textArea = computeTextArea();
    repaint();
}

juce::Rectangle<float> TextButton::computeTextArea() const
{
    // With width 100 and paddingX 10 this gives x 10 and width 80. A button narrower than twice
    // the padding gets width 0, not a negative one.
    return {(float)style.paddingX, (float)style.paddingY, (float)juce::jmax (getWidth() - 2 * style.paddingX, 0),
            (float)juce::jmax (getHeight() - 2 * style.paddingY, 0)};
}

void TextButton::focusGained (FocusChangeType)
{
    repaint();
}

void TextButton::focusLost (FocusChangeType)
{
    repaint();
}

void TextButton::resized()
{
    textArea = computeTextArea();
}

void TextButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto disabled = !isEnabled();
    const auto toggled = getToggleState();

    // A disabled button keeps its rest background at backgroundAlpha.
    auto background = withFloatAlpha (style.background, style.backgroundAlpha);
    if (!disabled)
    {
        // A toggled button picks its alpha by pressed, then hover, then rest, all applied to
        // backgroundToggled.
        if (toggled)
            background = withFloatAlpha (style.backgroundToggled, isDown          ? style.toggledPressedAlpha
                                                                  : isHighlighted ? style.toggledHoverAlpha
                                                                                  : style.toggledAlpha);
        else if (isDown)
            background = withFloatAlpha (style.backgroundPressed, style.pressedAlpha);
        else if (isHighlighted)
            background = withFloatAlpha (style.backgroundHover, style.hoverAlpha);
    }
    g.setColour (background);
    g.fillRoundedRectangle (bounds, style.cornerRadius);

    juce::Colour textColour;
    // Text colour precedence is disabled, then pressed, then toggled, then hover. A textToggled
    // with alpha 0 falls back to the rest colour.
    if (disabled)
        textColour = style.textDisabled;
    else if (isDown)
        textColour = style.textPressed;
    else if (toggled)
        textColour = style.textToggled.getAlpha() != 0 ? style.textToggled : style.text;
    else if (isHighlighted)
        textColour = style.textHover;
    else
        textColour = style.text;

    // An empty textArea is recomputed at paint time, which covers paints that come before any
    // layout.
    const auto area = textArea.isEmpty() ? computeTextArea() : textArea;
    g.setColour (textColour);
    g.setFont (style.font);
    // At most one line is drawn, and a minimum horizontal scale of 1 means the text is never
    // squeezed to fit.
    g.drawFittedText (style.upperCase ? text.toUpperCase() : text, area.toNearestInt(),
                      juce::Justification (style.justification), 1, 1.0f);

    // The outline keeps its state colours when disabled.
    juce::Colour outline;
    // Outline precedence is pressed, then toggled, then hover, then rest.
    if (isDown)
        outline = style.borderPressed;
    else if (toggled)
        outline = style.borderToggled;
    else if (isHighlighted)
        outline = style.borderHover;
    else
        outline = style.border;
    g.setColour (outline);
    g.drawRoundedRectangle (halfPixelInset (bounds), style.cornerRadius, 1.0f);
}
} // namespace ui_core
