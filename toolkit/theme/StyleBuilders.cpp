/*
 * Builds widget style records from the theme token functions: the palette, the button variants,
 * the icon, input and visualizer tokens, and the opacity, spacing and metric scales. Each builder
 * default-constructs a style and sets the fields it names. optionButtonStyle starts from
 * raisedIconButtonStyle and changes three fields. comboBoxStyle fills its arrays before calling
 * syncPopupMenuColours, so the popup copy sees the final values.
 */
#include "toolkit/theme/StyleBuilders.h"

#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/theme/Typography.h"

namespace ui_core::theme
{
const ControlSizes& controlSizes()
{
    // The values are set positionally in field order: icon 14, buttons 24 and 26, control height
    // 32, minimum width 72, label 18, border 2, anchor radius 3.75, focus ring 3. Reordering
    // ControlSizes would change these meanings.
    static const ControlSizes sizes{14, 24, 26, 32, 72, 18, 2.0f, 3.75f, 3.0f};
    return sizes;
}

IconButton::Style modeButtonStyle()
{
    const auto& p = palette();
    const auto& accent = buttonVariants().accent;
    const auto& icons = iconButtonTokens();

    IconButton::Style style;
    // The resting and toggled icon colours are both the accent iconActive, so toggling alone does
    // not change the icon colour.
    style.icon = icons.iconActive;
    style.iconHover = p[45];
    style.iconPressed = p[48];
    style.iconDisabled = p[49];
    // The background is transparent at rest; only hover and press fill it, using the accent
    // variant's colours and alphas.
    style.background = juce::Colours::transparentBlack;
    style.backgroundHover = accent.backgroundHover;
    style.backgroundPressed = accent.backgroundPressed;
    style.focusRing = p[19];
    style.iconToggled = icons.iconActive;
    style.reservedColour = accent.background;
    style.toggledBorder = p[19];
    style.hoverAlpha = accent.hoverAlpha;
    style.pressedAlpha = accent.pressedAlpha;
    style.reservedFloat1 = accent.toggledAlpha;
    style.reservedFloat2 = accent.toggledHoverAlpha;
    style.reservedFloat3 = accent.toggledPressedAlpha;
    style.cornerRadius = icons.cornerRadius;
    style.padding = 4;
    style.iconSize = 22;
    style.showFocusRing = false;
    style.reservedInt = 0;
    return style;
}

IconButton::Style raisedIconButtonStyle()
{
    const auto& p = palette();
    const auto& raised = buttonVariants().raised;

    IconButton::Style style;
    // The icon rests at p[46] and turns p[45] on hover and when toggled.
    style.icon = p[46];
    style.iconHover = p[45];
    style.iconPressed = p[48];
    style.iconDisabled = p[49];
    style.background = juce::Colours::transparentBlack;
    style.backgroundHover = raised.backgroundHover;
    style.backgroundPressed = raised.backgroundPressed;
    style.focusRing = p[19];
    style.iconToggled = p[45];
    style.reservedColour = raised.background;
    style.toggledBorder = p[19];
    style.hoverAlpha = raised.hoverAlpha;
    style.pressedAlpha = raised.pressedAlpha;
    style.reservedFloat1 = raised.toggledAlpha;
    style.reservedFloat2 = raised.toggledHoverAlpha;
    style.reservedFloat3 = raised.toggledPressedAlpha;
    style.cornerRadius = iconButtonTokens().cornerRadius;
    // Smaller than the mode buttons: padding 2 and icon 20, compared with 4 and 22.
    style.padding = 2;
    style.iconSize = 20;
    style.showFocusRing = false;
    style.reservedInt = 0;
    return style;
}

IconButton::Style optionButtonStyle()
{
    // Hovering leaves the icon as it is, and a toggled button shows it only by the icon's colour.
    auto style = raisedIconButtonStyle();
    // Setting the hover colour to the resting colour removes the hover highlight.
    style.iconHover = style.icon;
    // With a transparent toggled border, the icon colour is the only sign that the button is
    // toggled.
    style.toggledBorder = juce::Colours::transparentBlack;
    style.reservedFloat1 = 0.0f;
    return style;
}

VerticalSlider::Style amountSliderStyle()
{
    const auto& p = palette();

    VerticalSlider::Style style;
    style.outline = p[20];
    style.outlineHover = p[21];
    style.outlineDrag = p[22];
    style.outlineDisabled = p[12];
    // The fill alpha rises with state: 0x4c (76, ≈0.30) at rest, 0x80 (128, ≈0.50) on hover and
    // 0xb2 (178, ≈0.70) while dragged, with 0x33 (51, 0.20) when disabled.
    style.fill = p[41].withAlpha ((juce::uint8)0x4c);
    style.fillHover = p[42].withAlpha ((juce::uint8)0x80);
    style.fillDrag = p[43].withAlpha ((juce::uint8)0xb2);
    style.fillDisabled = p[12].withAlpha ((juce::uint8)0x33);
    // Its alpha is nonzero, so VerticalSlider draws this track under the fill.
    style.track = p[2].withAlpha ((juce::uint8)0x4c);
    style.focusRing = p[24];
    style.borderThickness = 1.0f;
    // A padding of 1 puts the bar one pixel inside the bounds on each side.
    style.padding = 1;
    style.reservedSpacing = spacing()[3];
    style.showFocusRing = false;
    // With an empty label, paint skips the caption until setLabel supplies one.
    style.label = {};
    style.labelColour = p[11];
    style.labelHover = p[8];
    style.labelDrag = p[9];
    style.labelOffsetY = 3;
    return style;
}

std::unique_ptr<VerticalSlider> createAmountSlider()
{
    auto slider = std::make_unique<VerticalSlider>();
    slider->setStyle (amountSliderStyle());
    // An interval of 0 makes the value continuous, and skew 1.0 keeps the mapping linear.
    slider->setRange (0.0, 1.0, 0.0);
    slider->setSkewFactor (1.0, false);
    slider->setTooltip ("amount");
    return slider;
}

TextEditor::Style textEditorStyle()
{
    const auto& input = inputTokens();

    TextEditor::Style style;
    style.font = makeFontStyle (typography::code).font;
    style.justification = juce::Justification::centredLeft;
    style.text = input.text;
    style.border = palette()[12];
    style.placeholder = input.placeholder;
    style.highlight = input.selection;
    style.background = input.fieldBackground;
    style.outline = input.border;
    style.focusedOutline = input.focusedBorder;
    style.shadow = input.shadow;
    // opacity()[6] is 0.4.
    style.backgroundAlpha = opacity()[6];
    style.highlightAlpha = 0.3f;
    style.outlineAlpha = 0.7f;
    style.focusedOutlineAlpha = 0.9f;
    style.shadowAlpha = 0.5f;
    // spacing()[3] is 6 pixels.
    style.cornerRadius = spacing()[3];
    style.leftIndent = 8;
    style.topIndent = 4;
    style.preferredHeight = 28;
    style.multiLine = false;
    style.readOnly = false;
    style.reservedFlag = true;
    return style;
}

ComboBoxStyle comboBoxStyle()
{
    const auto& p = palette();
    const auto& raised = buttonVariants().raised;
    const auto& input = inputTokens();
    const auto& sizes = controlSizes();
    const auto body = makeFontStyle (typography::body);

    ComboBoxStyle style;
    style.font = body.font;
    style.upperCase = body.uppercase;
    style.justification = juce::Justification::centredLeft;

    // These become 16 and 8, which syncPopupMenuColours copies to the popup's item height and
    // padding.
    style.sizes[0] = metrics()[1];
    style.sizes[1] = metrics()[2];
    // With a control height of 32, 0.35 * 32 = 11.2 rounds to 11, and the floor then raises it to
    // 12.
    style.sizes[2] = juce::jmax (12, juce::roundToInt (0.35f * (float)sizes.controlHeight));
    style.sizes[3] = sizes.controlMinimumWidth;
    style.sizes[4] = sizes.controlHeight;
    style.cornerRadius = spacing()[3];
    style.alphas[4] = 1.0f;

    // The order matters: syncPopupMenuColours reads index 3 (raised.foreground) as secondary text,
    // 4 (p[12]) as muted text, 7 and 8 (the field background) for the highlight and separator, and
    // 10 (input.border) for the border, shadow and outline.
    style.colours = {raised.foreground,
                     raised.foregroundHover,
                     p[9],
                     raised.foreground,
                     p[12],
                     input.placeholder,
                     input.fieldBackground,
                     input.fieldBackground,
                     input.fieldBackground,
                     input.fieldBackground,
                     input.border,
                     p[16],
                     p[18],
                     input.border,
                     p[12].withAlpha ((juce::uint8)0x66),
                     p[46],
                     p[45],
                     p[45],
                     p[49]};

    const auto& o = opacity();
    // This gives 0.4, 0.6 and 0.8, and alphas[3] becomes 0.2; the popup uses alphas[1] for the
    // highlight and alphas[2] for the separator.
    style.alphas[0] = o[0];
    style.alphas[1] = o[1];
    style.alphas[2] = o[2];
    style.alphas[3] = o[0] * 0.5f;

    // This must come last, because it copies the fields set above.
    style.syncPopupMenuColours();
    return style;
}

WaveformVisualizer::Style visualizerStyle()
{
    const auto& p = palette();
    const auto& v = visualizerTokens();
    // metrics()[6] gives an 8-pixel margin on all four sides.
    const auto margin = (float)metrics()[6];

    WaveformVisualizer::Style style;
    style.background = p[5];
    style.curve = v.curve;
    style.curveThickness = v.curveThickness;
    style.reservedFlag = false;
    style.levelEdge = p[22];  // .35/.99
    style.levelInner = p[26]; // .02/.86
    style.grid = v.grid;
    style.gridThickness = v.gridThickness;
    style.showGrid = false;
    style.gridDivisions = 8;
    style.cursorLine = v.cursorLine;
    style.marginLeft = margin;
    style.marginRight = margin;
    style.marginTop = margin;
    style.marginBottom = margin;

    style.anchor.fill = p[26];  // .02/.86
    style.anchor.border = p[5]; // .02/.08
    // 3.75 * 1.25 = 4.6875 pixels; the glow radius below is derived from this, so it must be set
    // first.
    style.anchor.radius = v.anchorRadius * 1.25f;
    style.anchor.borderThickness = v.anchorBorderThickness;
    style.anchor.reservedColour = juce::Colour (0xff0000ff);
    style.anchor.reservedAmount = 0.4f;
    style.anchor.hitRadius = 7.0f;
    style.anchor.glow = p[41];
    style.anchor.glowAlpha = 1.0f;
    style.anchor.glowRadius = style.anchor.radius * 1.5f;

    // The snap grid is shown while the main grid stays off.
    style.showSnapGrid = true;
    style.snapLine = v.snapLine;
    style.snapLineAlpha = v.snapLineAlpha;
    style.snapLineReserved = v.reservedSnap0;
    style.snapCentre = v.snapCentre;
    style.snapCentreAlpha = v.snapCentreAlpha;
    style.snapCentreReserved = v.reservedSnap1;
    style.snapEdge = v.snapEdge;
    style.snapEdgeAlpha = v.snapEdgeAlpha;
    style.snapEdgeReserved = v.reservedSnap2;
    style.cornerRadius = 0.0f;
    return style;
}
} // namespace ui_core::theme
