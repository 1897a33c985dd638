/*
 * Builds the style structs for the settings bar's strip and controls from the shared theme. Each
 * function reads the palette, metrics and token tables, copies the values it needs into a fresh
 * Style and returns it by value, so each call reflects the theme as it stands at that moment. The
 * inline combo box, the toggle and the mixer display share the control font height and the same
 * padding entries, which keeps their text and boxes the same size when they sit side by side.
 * Literal numbers here are only values with no theme token behind them, such as shadow offsets and
 * link line sizes.
 */
#include "editor/settings/SettingsBar.h"

#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/StyleBuilders.h"
#include "toolkit/theme/ThemeTokens.h"

#include <algorithm>
#include <cmath>

namespace settings_bar
{
namespace
{
// Shared by the value and label fonts of the combo box, the toggle and the mixer display, so all
// three render text at one height.
constexpr float controlFontHeight = 14.0f;

// Turns a 0..1 alpha into a colour byte: it clamps first, scales to 255 and rounds to nearest. For
// example, 0.2 gives 51, while 1.5 and -0.1 clamp to 255 and 0.
juce::uint8 alphaByte (float alpha)
{
    return (juce::uint8)std::nearbyint (std::clamp (alpha, 0.0f, 1.0f) * 255.0f);
}
} // namespace

// Opaque strip with a faint border and a light drop shadow. The vertical padding is 0 here; the
// editor's topPanelStyle reuses this style and sets its own vertical padding.
ui_panels::HorizontalStrip::Style panelStyle()
{
    const auto& p = ui_core::theme::palette();
    const auto& metrics = ui_core::theme::metrics();

    ui_panels::HorizontalStrip::Style style;
    style.background = p[0];
    style.backgroundAlpha = 1.0f;
    style.border = p[18];
    style.borderAlpha = 0.3f;
    style.borderThickness = 1.0f;
    style.cornerRadius = ui_core::theme::stripTokens().strip.cornerRadius;
    style.shadowAlpha = 0.06f;
    style.shadowOffsetY = 1;
    style.shadowRadius = 3;
    style.spacing = metrics[5];
    style.paddingX = metrics[0];
    style.paddingY = 0;
    return style;
}

// Inline combo box whose popup menu is derived from the same inline-control and input tokens, so
// the open menu matches the closed control.
ui_core::InlineComboBox::Style oversampleStyle()
{
    const auto& p = ui_core::theme::palette();
    const auto& metrics = ui_core::theme::metrics();
    const auto& inlineTokens = ui_core::theme::inlineControlTokens();
    const auto& input = ui_core::theme::inputTokens();

    ui_core::InlineComboBox::Style style;
    style.valueFont = ui_core::fonts::makeMonoMediumFont (controlFontHeight);
    style.labelFont = ui_core::fonts::makeInterMediumFont (controlFontHeight);
    style.justification = juce::Justification::centred;
    style.labelColour = p[8];
    style.valueColour = p[41];
    style.labelGap = 2;
    style.background = inlineTokens.hoverBackground;
    style.backgroundAlpha = inlineTokens.hoverAlpha;
    style.border = inlineTokens.border;
    style.borderAlpha = inlineTokens.borderAlpha;
    style.borderThickness = inlineTokens.borderThickness;
    style.cornerRadius = inlineTokens.cornerRadius;
    style.paddingX = metrics[0];
    style.paddingY = metrics[4];

    auto& menu = style.popupMenu;
    // The menu items use the value font, so the entries read the same as the value shown in the
    // closed box.
    menu.font = style.valueFont;
    menu.background = p[4];
    menu.border = input.border;
    menu.text = p[8];
    menu.highlightedText = p[7];
    menu.secondaryText = inlineTokens.text;
    menu.mutedText = p[12];
    // 0x33 is 51 of 255, about 20% of the border colour, for the menu shadow.
    menu.shadow = input.border.withAlpha ((juce::uint8)0x33);
    // A highlighted row uses the control's hover alpha on the field background; for example, a
    // hover alpha of 0.2 gives byte 51.
    menu.highlightedBackground = input.fieldBackground.withAlpha (alphaByte (inlineTokens.hoverAlpha));
    // The separator is one and a half times as opaque as the highlight, capped at 1. A hover alpha
    // of 0.4 gives 0.6, which is byte 153; a hover alpha of 0.8 gives 1.2, capped to 255.
    menu.separator = input.fieldBackground.withAlpha (alphaByte (std::min (1.0f, 1.5f * inlineTokens.hoverAlpha)));
    // 0x66 is 102 of 255, about 40%, so the outline is stronger than the shadow.
    menu.outline = input.border.withAlpha ((juce::uint8)0x66);
    menu.cornerRadius = inlineTokens.cornerRadius;
    menu.itemHeight = inlineTokens.popupItemHeight;
    menu.padding = inlineTokens.popupPadding;
    menu.separatorHeight = 1;
    return style;
}

// Both backgrounds are transparent, so on and off differ only in the indicator dot's colour. The
// hover fill and the border still come from the inline tokens.
ui_core::InlineToggleButton::Style switchStyle()
{
    const auto& p = ui_core::theme::palette();
    const auto& metrics = ui_core::theme::metrics();
    const auto& inlineTokens = ui_core::theme::inlineControlTokens();

    ui_core::InlineToggleButton::Style style;
    style.text = p[8];
    style.indicatorOff = p[12];
    style.indicatorOn = p[41];
    style.indicatorDiameter = 8.0f;
    style.indicatorGap = 2;
    style.backgroundOff = juce::Colours::transparentBlack;
    style.backgroundOn = juce::Colours::transparentBlack;
    style.hover = inlineTokens.hoverBackground;
    style.hoverAlpha = inlineTokens.hoverAlpha;
    style.border = inlineTokens.border;
    style.borderAlpha = inlineTokens.borderAlpha;
    style.borderThickness = inlineTokens.borderThickness;
    style.valueFont = ui_core::fonts::makeMonoMediumFont (controlFontHeight);
    style.labelFont = ui_core::fonts::makeInterMediumFont (controlFontHeight);
    style.paddingX = metrics[0];
    style.paddingY = metrics[4];
    style.cornerRadius = inlineTokens.cornerRadius;
    return style;
}

// Mixer readout with separate fills and alphas for normal, hover and pressed states, plus a
// distinct border used when it is active.
ui_core::MixerDisplay::Style mixerDisplayStyle()
{
    const auto& p = ui_core::theme::palette();
    const auto& metrics = ui_core::theme::metrics();
    const auto& readout = ui_core::theme::stripTokens().readout;

    ui_core::MixerDisplay::Style style;
    style.valueFont = ui_core::fonts::makeMonoMediumFont (controlFontHeight);
    style.labelFont = ui_core::fonts::makeInterMediumFont (controlFontHeight);
    style.justification = juce::Justification::centred;
    style.labelColour = p[8];
    style.valueColour = p[41];
    style.background = readout.background;
    style.backgroundHover = readout.backgroundHover;
    style.backgroundPressed = readout.backgroundPressed;
    style.backgroundAlpha = readout.alpha;
    style.backgroundHoverAlpha = readout.hoverAlpha;
    style.backgroundPressedAlpha = readout.pressedAlpha;
    style.border = readout.border;
    style.activeBorder = readout.activeBorder;
    style.activeBorderAlpha = readout.activeBorderAlpha;
    style.borderThickness = readout.borderThickness;
    style.cornerRadius = readout.cornerRadius;
    style.paddingX = metrics[0];
    style.paddingY = metrics[4];
    return style;
}

// Popup holding the mixer knobs. Its shadow is deeper than the strip's (0.14 alpha, radius 9
// against 0.06 and 3). Linked knobs draw their link lines in the accent entry at full alpha,
// unlinked ones in the label entry at 0.25.
ui_panels::MixerControlsPanel::Style mixerControlsStyle()
{
    const auto& p = ui_core::theme::palette();
    const auto& popup = ui_core::theme::stripTokens().popup;

    ui_panels::MixerControlsPanel::Style style;
    style.background = popup.background;
    style.backgroundAlpha = popup.backgroundAlpha;
    style.border = popup.border;
    style.borderAlpha = popup.borderAlpha;
    style.borderThickness = popup.borderThickness;
    style.cornerRadius = popup.cornerRadius;
    style.shadowAlpha = 0.14f;
    style.shadowOffsetY = 4;
    style.shadowRadius = 9;
    style.knobGap = popup.knobGap;
    style.labelGap = popup.labelGap;
    style.padding = popup.padding;
    style.linkLineThickness = 1.5f;
    style.linkCornerRadius = 6.0f;
    style.linkGap = 3.0f;
    style.linkedColour = p[41];
    style.linkedAlpha = 1.0f;
    style.unlinkedColour = p[8];
    style.unlinkedAlpha = 0.25f;
    return style;
}

// Starts from the theme's raised icon button and changes only the toggled icon colour and the icon
// size.
ui_core::IconButton::Style gainLinkStyle()
{
    auto style = ui_core::theme::raisedIconButtonStyle();
    style.iconToggled = ui_core::theme::iconButtonTokens().iconActive;
    style.iconSize = 14;
    return style;
}
} // namespace settings_bar
