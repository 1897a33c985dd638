/*
 * Paints an IconButton from a single SVG. setIconSvg parses the text into baseIcon, and
 * rebuildIcons makes one recoloured copy per state. resized fits every copy into iconArea, and
 * paintButton draws the state background, one copy, and then the focus ring and toggled border.
 * Both setIconSvg and setStyle rebuild the copies before calling resized, because fresh copies
 * carry no transform until they are fitted.
 */
#include "toolkit/buttons/IconButton.h"

#include "toolkit/buttons/ButtonPainting.h"
#include "toolkit/theme/ColourAlpha.h"

namespace ui_core
{
IconButton::IconButton (const juce::String& name) : juce::Button (name)
{
    // Focus is wanted so that the optional focus ring can appear; the focus callbacks repaint to
    // show or hide it.
    setWantsKeyboardFocus (true);
}

IconButton::~IconButton() = default;

void IconButton::setIconSvg (const char* svgText)
{
    // Text that fails to parse leaves baseIcon null, so every copy becomes null and the button
    // paints only its background and outlines.
    baseIcon = parseSvg (svgText);
    rebuildIcons();
    resized();
    repaint();
}

void IconButton::setStyle (const Style& newStyle)
{
    // An unchanged style skips the costly rebuild of the copies.
    if (newStyle == style)
        return;

    style = newStyle;
    rebuildIcons();
    resized();
    repaint();
}

void IconButton::rebuildIcons()
{
    iconNormal = recolouredCopy (baseIcon.get(), style.icon);
    iconHover = recolouredCopy (baseIcon.get(), style.iconHover);
    iconPressed = recolouredCopy (baseIcon.get(), style.iconPressed);
    iconDisabled = recolouredCopy (baseIcon.get(), style.iconDisabled);
    iconToggled = recolouredCopy (baseIcon.get(), style.iconToggled);
}

void IconButton::focusGained (FocusChangeType)
{
    repaint();
}

void IconButton::focusLost (FocusChangeType)
{
    repaint();
}

void IconButton::resized()
{
    // With no icon copy present, iconArea keeps its last layout.
    if (iconNormal == nullptr)
        return;

    const auto size = (float)style.iconSize;
    // The icon square is centred in the padded area. With width 40, padding 6 and size 24: (40 -
    // 12) / 2 + 6 - 12 = 8. When the width is under twice the padding, the area width clamps to 0
    // and x becomes padding - size / 2.
    const auto x = (float)juce::jmax (getWidth() - 2 * style.padding, 0) / 2.0f + (float)style.padding - size / 2.0f;
    const auto y = (float)juce::jmax (getHeight() - 2 * style.padding, 0) / 2.0f + (float)style.padding - size / 2.0f;
    iconArea = {x, y, size, size};

    // A size of 0 or less leaves the copies without a fitted transform.
    if (style.iconSize > 0)
        for (auto* icon : {iconNormal.get(), iconHover.get(), iconPressed.get(), iconDisabled.get(), iconToggled.get()})
            if (icon != nullptr)
                icon->setTransformToFit (iconArea, juce::RectanglePlacement::centred);
}

void IconButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto disabled = !isEnabled();

    juce::Colour background;
    // A disabled button shows no background, whatever the style says.
    if (disabled)
        background = juce::Colours::transparentBlack;
    else if (isDown)
        background = withFloatAlpha (style.backgroundPressed, style.pressedAlpha);
    else if (isHighlighted)
        background = withFloatAlpha (style.backgroundHover, style.hoverAlpha);
    else
        background = style.background;
    g.setColour (background);
    g.fillRoundedRectangle (bounds, style.cornerRadius);

    const juce::Drawable* icon = nullptr;
    // When the toggle is on, it outranks pressed and hover, so a toggled button keeps the same
    // icon while it is pressed.
    if (disabled)
        icon = iconDisabled.get();
    else if (getToggleState())
        icon = iconToggled != nullptr ? iconToggled.get() : iconHover.get();
    else if (isDown)
        icon = iconPressed.get();
    else if (isHighlighted)
        icon = iconHover.get();
    else
        icon = iconNormal.get();
    if (icon != nullptr)
        icon->draw (g, 1.0f);

    // The ring and the toggled border share one outline; the border is drawn second, so it covers
    // the ring.
    const auto outline = halfPixelInset (bounds);
    if (style.showFocusRing && hasKeyboardFocus (true))
    {
        g.setColour (style.focusRing);
        g.drawRoundedRectangle (outline, style.cornerRadius, 1.0f);
    }
    if (getToggleState())
    {
        g.setColour (style.toggledBorder);
        g.drawRoundedRectangle (outline, style.cornerRadius, 1.0f);
    }
}
} // namespace ui_core
