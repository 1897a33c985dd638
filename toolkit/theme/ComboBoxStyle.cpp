/*
 * Copies the combo-box font, sizes and chosen colours into popupMenu, together with three shared
 * palette entries. popupMenu is a plain copy, so this must run again whenever those fields change.
 */
#include "toolkit/theme/ComboBoxStyle.h"

#include "toolkit/theme/ColourAlpha.h"
#include "toolkit/theme/ThemeTokens.h"

namespace ui_core::theme
{
namespace
{
// Gives the colour's own alpha as 0..1, so the derived shadow and outline scale with it.
float ownAlpha (juce::Colour colour)
{
    return (float)colour.getAlpha() / 255.0f;
}
} // namespace

void ComboBoxStyle::syncPopupMenuColours()
{
    const auto& p = palette();

    popupMenu.font = font;
    popupMenu.background = p[4];
    popupMenu.border = colours[10];
    popupMenu.text = p[8];
    popupMenu.highlightedText = p[7];
    popupMenu.secondaryText = colours[3];
    popupMenu.mutedText = colours[4];
    // With an opaque colours[10] the shadow gets alpha 0.2 and the outline 0.4. The outline's 0.05
    // floor means a transparent colours[10] still gives an outline alpha of 13.
    popupMenu.shadow = withFloatAlpha (colours[10], ownAlpha (colours[10]) * 0.2f);
    // alphas may hold values outside 0..1, so they are clamped here first.
    popupMenu.highlightedBackground = withFloatAlpha (colours[7], juce::jlimit (0.0f, 1.0f, alphas[1]));
    popupMenu.separator = withFloatAlpha (colours[8], juce::jlimit (0.0f, 1.0f, alphas[2]));
    popupMenu.outline = withFloatAlpha (colours[10], juce::jmax (ownAlpha (colours[10]) * 0.4f, 0.05f));
    popupMenu.cornerRadius = cornerRadius;
    popupMenu.itemHeight = sizes[0];
    popupMenu.padding = sizes[1];
}
} // namespace ui_core::theme
