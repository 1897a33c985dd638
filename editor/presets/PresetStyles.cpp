/*
 * Builds the widget styles of the preset bar, its menu and the artist-name form out of the shared
 * theme tokens, returning a new value on each call. The navigation arrows begin from the save
 * button's raised style and take over the ghost variant's background colours and alphas, so every
 * other field of the raised style reaches both. The text-button style joins the title typography,
 * the raised variant's text colours and sizes, and the text-input tokens for its field look.
 */
#include "editor/presets/PresetStyles.h"

#include "toolkit/theme/StyleBuilders.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/theme/Typography.h"

namespace Gui
{
ui_core::IconButton::Style presetIconButtonStyle()
{
    return ui_core::theme::raisedIconButtonStyle();
}

ui_core::IconButton::Style presetNavigationButtonStyle()
{
    const auto& ghost = ui_core::theme::buttonVariants().ghost;

    // Everything not overwritten below, such as colours of the icon and corner radius, stays as in
    // the raised save-button style.
    auto style = presetIconButtonStyle();
    style.backgroundHover = ghost.backgroundHover;
    style.backgroundPressed = ghost.backgroundPressed;
    // These fields take the ghost variant's background colour and toggled alphas, so all of
    // ghost's background values replace the raised ones together.
    style.reservedColour = ghost.background;
    style.hoverAlpha = ghost.hoverAlpha;
    style.pressedAlpha = ghost.pressedAlpha;
    style.reservedFloat1 = ghost.toggledAlpha;
    style.reservedFloat2 = ghost.toggledHoverAlpha;
    style.reservedFloat3 = ghost.toggledPressedAlpha;
    // No padding, so the 15-pixel icon fills the button's bounds.
    style.padding = 0;
    style.iconSize = 15;
    return style;
}

ui_core::TextButton::Style presetTextButtonStyle()
{
    using namespace ui_core::theme;
    const auto& p = palette();
    const auto& raised = buttonVariants().raised;
    const auto& input = inputTokens();
    const auto& o = opacity();
    const auto title = makeFontStyle (typography::title);

    ui_core::TextButton::Style style;
    style.font = title.font;
    style.justification = juce::Justification::centred;
    style.upperCase = title.uppercase;
    style.text = raised.foreground;
    style.textHover = raised.foregroundHover;
    style.textPressed = p[9];
    style.textDisabled = p[12];
    style.textToggled = p[7];
    // Every state draws the same field background; the states differ only in text colour, border
    // colour and alpha.
    style.background = input.fieldBackground;
    style.backgroundHover = input.fieldBackground;
    style.backgroundPressed = input.fieldBackground;
    style.backgroundToggled = input.fieldBackground;
    style.border = input.border;
    style.borderHover = p[16];
    style.borderPressed = p[18];
    style.borderToggled = input.focusedBorder;
    style.reservedColour = input.focusedBorder;
    style.backgroundAlpha = o[6];
    style.hoverAlpha = o[7];
    style.pressedAlpha = o[8];
    style.toggledAlpha = o[9];
    style.toggledHoverAlpha = o[10];
    style.toggledPressedAlpha = o[11];
    style.cornerRadius = raised.cornerRadius;
    style.paddingX = raised.paddingX;
    style.paddingY = raised.paddingY;
    style.minimumWidth = raised.minimumWidth;
    style.height = raised.height;
    style.reservedFlag = true;
    return style;
}

ui_core::ComboBoxPopupLookAndFeel::Style presetMenuPopupStyle()
{
    return ui_core::theme::comboBoxStyle().popupMenu;
}

ui_core::TextEditor::Style artistNameFieldStyle()
{
    auto style = ui_core::theme::textEditorStyle();
    // Only the font changes; every other field is the theme's text-editor style.
    style.font = ui_core::theme::makeFontStyle (ui_core::theme::typography::body).font;
    return style;
}
} // namespace Gui
