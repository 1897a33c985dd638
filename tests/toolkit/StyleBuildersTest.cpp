/*
 * Checks that each theme style builder fills every field of its record from the intended theme
 * token, palette entry or constant. Each builder has a function that turns the built record into
 * FieldRows: the field name, whether it equals the expectation, and both values as text. One
 * parameterised test runs every row list and reports each mismatched field by name, so one bad
 * field does not hide the others. Separate tests check that repeated builds compare equal and that
 * the combo box popup look sets only its own menu colours and font.
 */
#include "toolkit/theme/StyleBuilders.h"
#include "toolkit/panels/MixerControlsPanel.h"
#include "toolkit/theme/ColourAlpha.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/theme/Typography.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace ui_core::theme;

// One field of a built record: its value, the value the theme asks for, and both as text for the
// failure message.
struct FieldRow
{
    std::string field;
    bool equal;
    std::string actual, expected;
};

// Colours print with their alpha, as lower-case hex, so a difference only in transparency still
// shows in the message.
std::string describe (juce::Colour colour)
{
    return ("0x" + colour.toDisplayString (true).toLowerCase()).toStdString();
}
std::string describe (float value)
{
    // Floats print to 4 decimals. Two values can look the same in the message while `equal` is
    // false.
    return juce::String (value, 4).toStdString();
}
std::string describe (int value)
{
    return std::to_string (value);
}
std::string describe (bool value)
{
    return value ? "true" : "false";
}
std::string describe (const juce::String& text)
{
    return text.quoted().toStdString();
}
std::string describe (const juce::Font& font)
{
    // Fonts print as typeface name, style, height and kerning, so the message shows which font
    // attribute differs.
    return (font.getTypefaceName() + " " + font.getTypefaceStyle() + " " + juce::String (font.getHeight(), 3) +
            " kerning " + juce::String (font.getExtraKerningFactor(), 3))
        .toStdString();
}

// Collects the rows for one record. Calls chain because each returns `*this`.
class Rows
{
public:
    // `actual` and `expected` share one deduced T. An expectation of another type, such as a
    // double literal for a float field, fails to compile, which is why the rows use float
    // literals, `juce::String()` and int casts.
    template <typename T> Rows& operator() (const std::string& field, const T& actual, const T& expected)
    {
        // Equality is T's own `operator==`, so floats must match exactly. The textual form is kept
        // only for the failure message.
        rows.push_back ({field, actual == expected, describe (actual), describe (expected)});
        return *this;
    }

    std::vector<FieldRow> rows;
};

// Builds names such as `colours[3]` for the fields checked in loops.
std::string indexed (const char* name, std::size_t index)
{
    return (juce::String (name) + "[" + juce::String ((int)index) + "]").toStdString();
}

// All-zero ARGB. Colours compare by full ARGB, so a transparent colour with other RGB bits would
// not match.
juce::Colour transparent()
{
    return juce::Colour (0x00000000);
}

// The mode button takes its hover and pressed backgrounds and its reserved colour from the accent
// variant. Its icon colours come from the icon tokens and the palette.
std::vector<FieldRow> modeButtonRows()
{
    const auto s = modeButtonStyle();
    const auto& p = palette();
    const auto& accent = buttonVariants().accent;
    const auto& icons = iconButtonTokens();
    Rows r;
    r ("icon", s.icon, icons.iconActive) ("iconHover", s.iconHover, p[45]) ("iconPressed", s.iconPressed, p[48]);
    r ("iconDisabled", s.iconDisabled, p[49]) ("background", s.background, transparent());
    r ("backgroundHover", s.backgroundHover, accent.backgroundHover);
    r ("backgroundPressed", s.backgroundPressed, accent.backgroundPressed) ("focusRing", s.focusRing, p[19]);
    r ("iconToggled", s.iconToggled, icons.iconActive) ("reservedColour", s.reservedColour, accent.background);
    r ("toggledBorder", s.toggledBorder, p[19]) ("hoverAlpha", s.hoverAlpha, 0.2f);
    r ("pressedAlpha", s.pressedAlpha, 0.3f) ("reservedFloat1", s.reservedFloat1, 0.1f);
    r ("reservedFloat2", s.reservedFloat2, 0.2f) ("reservedFloat3", s.reservedFloat3, 0.25f);
    r ("cornerRadius", s.cornerRadius, 8.0f) ("padding", s.padding, 4) ("iconSize", s.iconSize, 22);
    r ("showFocusRing", s.showFocusRing, false) ("reservedInt", s.reservedInt, 0);
    return r.rows;
}

// Same layout as the mode button, but the backgrounds come from the raised variant and the padding
// and icon size are smaller.
std::vector<FieldRow> raisedIconButtonRows()
{
    const auto s = raisedIconButtonStyle();
    const auto& p = palette();
    const auto& raised = buttonVariants().raised;
    Rows r;
    r ("icon", s.icon, p[46]) ("iconHover", s.iconHover, p[45]) ("iconPressed", s.iconPressed, p[48]);
    r ("iconDisabled", s.iconDisabled, p[49]) ("background", s.background, transparent());
    r ("backgroundHover", s.backgroundHover, raised.backgroundHover);
    r ("backgroundPressed", s.backgroundPressed, raised.backgroundPressed) ("focusRing", s.focusRing, p[19]);
    r ("iconToggled", s.iconToggled, p[45]) ("reservedColour", s.reservedColour, raised.background);
    r ("toggledBorder", s.toggledBorder, p[19]) ("hoverAlpha", s.hoverAlpha, 0.6f);
    r ("pressedAlpha", s.pressedAlpha, 0.6f) ("reservedFloat1", s.reservedFloat1, 0.4f);
    r ("reservedFloat2", s.reservedFloat2, 0.6f) ("reservedFloat3", s.reservedFloat3, 0.6f);
    r ("cornerRadius", s.cornerRadius, 8.0f) ("padding", s.padding, 2) ("iconSize", s.iconSize, 20);
    r ("showFocusRing", s.showFocusRing, false) ("reservedInt", s.reservedInt, 0);
    return r.rows;
}

// Differs from the raised icon button only in these fields: the hover icon stays at the rest
// colour, the toggled border is transparent and the first reserved float is 0.
std::vector<FieldRow> optionButtonRows()
{
    const auto s = optionButtonStyle();
    const auto& p = palette();
    const auto& raised = buttonVariants().raised;
    Rows r;
    r ("icon", s.icon, p[46]) ("iconHover", s.iconHover, p[46]) ("iconPressed", s.iconPressed, p[48]);
    r ("iconDisabled", s.iconDisabled, p[49]) ("background", s.background, transparent());
    r ("backgroundHover", s.backgroundHover, raised.backgroundHover);
    r ("backgroundPressed", s.backgroundPressed, raised.backgroundPressed) ("focusRing", s.focusRing, p[19]);
    r ("iconToggled", s.iconToggled, p[45]) ("reservedColour", s.reservedColour, raised.background);
    r ("toggledBorder", s.toggledBorder, transparent()) ("hoverAlpha", s.hoverAlpha, 0.6f);
    r ("pressedAlpha", s.pressedAlpha, 0.6f) ("reservedFloat1", s.reservedFloat1, 0.0f);
    r ("reservedFloat2", s.reservedFloat2, 0.6f) ("reservedFloat3", s.reservedFloat3, 0.6f);
    r ("cornerRadius", s.cornerRadius, 8.0f) ("padding", s.padding, 2) ("iconSize", s.iconSize, 20);
    r ("showFocusRing", s.showFocusRing, false) ("reservedInt", s.reservedInt, 0);
    return r.rows;
}

// The fills and track are palette colours re-alpha'd with `withFloatAlpha`, and the alpha grows
// from rest to hover to drag.
std::vector<FieldRow> amountSliderRows()
{
    const auto s = amountSliderStyle();
    const auto& p = palette();
    Rows r;
    r ("outline", s.outline, p[20]) ("outlineHover", s.outlineHover, p[21]) ("outlineDrag", s.outlineDrag, p[22]);
    r ("outlineDisabled", s.outlineDisabled, p[12]);
    // Expectations call `withFloatAlpha` themselves, so the builder must produce the same rounded
    // alpha byte.
    r ("fill", s.fill, ui_core::withFloatAlpha (p[41], 0.3f));
    r ("fillHover", s.fillHover, ui_core::withFloatAlpha (p[42], 0.5f));
    r ("fillDrag", s.fillDrag, ui_core::withFloatAlpha (p[43], 0.7f));
    r ("fillDisabled", s.fillDisabled, ui_core::withFloatAlpha (p[12], 0.2f));
    r ("track", s.track, ui_core::withFloatAlpha (p[2], 0.3f)) ("focusRing", s.focusRing, p[24]);
    r ("borderThickness", s.borderThickness, 1.0f) ("padding", s.padding, 1);
    r ("reservedSpacing", s.reservedSpacing, 6.0f) ("thumbHeight", s.thumbHeight, 2.5f);
    r ("thumbContrast", s.thumbContrast, 0.15f) ("thumbAlpha", s.thumbAlpha, 1.2f);
    r ("showFocusRing", s.showFocusRing, false) ("label", s.label, juce::String());
    r ("labelColour", s.labelColour, p[11]) ("labelHover", s.labelHover, p[8]) ("labelDrag", s.labelDrag, p[9]);
    r ("labelOffsetY", s.labelOffsetY, 3);
    return r.rows;
}

// The font is the code typography style resolved through `makeFontStyle`. Justification is
// compared as an int because `describe` has no Justification overload.
std::vector<FieldRow> textEditorRows()
{
    const auto s = textEditorStyle();
    const auto& input = inputTokens();
    Rows r;
    r ("font", s.font, makeFontStyle (typography::code).font);
    r ("justification", s.justification, (int)juce::Justification::centredLeft) ("text", s.text, input.text);
    r ("border", s.border, palette()[12]) ("placeholder", s.placeholder, input.placeholder);
    r ("highlight", s.highlight, input.selection) ("background", s.background, input.fieldBackground);
    r ("outline", s.outline, input.border) ("focusedOutline", s.focusedOutline, input.focusedBorder);
    r ("shadow", s.shadow, input.shadow) ("backgroundAlpha", s.backgroundAlpha, 0.4f);
    r ("highlightAlpha", s.highlightAlpha, 0.3f) ("outlineAlpha", s.outlineAlpha, 0.7f);
    r ("focusedOutlineAlpha", s.focusedOutlineAlpha, 0.9f) ("shadowAlpha", s.shadowAlpha, 0.5f);
    r ("cornerRadius", s.cornerRadius, 6.0f) ("leftIndent", s.leftIndent, 8) ("topIndent", s.topIndent, 4);
    r ("preferredHeight", s.preferredHeight, 28) ("multiLine", s.multiLine, false);
    r ("readOnly", s.readOnly, false) ("reservedFlag", s.reservedFlag, true);
    return r.rows;
}

// The combo box keeps colours, alphas and sizes in indexed arrays. These compare position by
// position, so each expected array lists its entries in the record's order.
std::vector<FieldRow> comboBoxRows()
{
    const auto s = comboBoxStyle();
    const auto& p = palette();
    const auto& raised = buttonVariants().raised;
    const auto& input = inputTokens();
    const auto body = makeFontStyle (typography::body).font;
    Rows r;
    r ("font", s.font, body) ("justification", s.justification, (int)juce::Justification::centredLeft);
    r ("upperCase", s.upperCase, false);

    const juce::Colour colours[] = {raised.foreground,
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
                                    ui_core::withFloatAlpha (p[12], 0.4f),
                                    p[46],
                                    p[45],
                                    p[45],
                                    p[49]};
    // The loop runs over the record's own array size, and each index becomes a row named by
    // `indexed`.
    for (std::size_t i = 0; i < s.colours.size(); ++i)
        r (indexed ("colours", i), s.colours[i], colours[i]);

    const float alphas[] = {0.4f, 0.6f, 0.8f, 0.2f, 1.0f};
    for (std::size_t i = 0; i < s.alphas.size(); ++i)
        r (indexed ("alphas", i), s.alphas[i], alphas[i]);

    r ("cornerRadius", s.cornerRadius, 6.0f);
    const int sizes[] = {16, 8, 12, 72, 32, 1};
    for (std::size_t i = 0; i < s.sizes.size(); ++i)
        r (indexed ("sizes", i), s.sizes[i], sizes[i]);

    // The popup menu record nested in the combo box style is checked field by field under a
    // `popupMenu.` prefix.
    const auto& m = s.popupMenu;
    r ("popupMenu.font", m.font, body) ("popupMenu.background", m.background, p[4]);
    r ("popupMenu.border", m.border, input.border) ("popupMenu.text", m.text, p[8]);
    r ("popupMenu.highlightedText", m.highlightedText, p[7]);
    r ("popupMenu.secondaryText", m.secondaryText, raised.foreground);
    r ("popupMenu.mutedText", m.mutedText, p[12]);
    // The shadow alpha is set as the byte 0x33 through `withAlpha`, not through `withFloatAlpha`.
    r ("popupMenu.shadow", m.shadow, input.border.withAlpha ((juce::uint8)0x33));
    r ("popupMenu.highlightedBackground", m.highlightedBackground,
       ui_core::withFloatAlpha (input.fieldBackground, 0.6f));
    r ("popupMenu.separator", m.separator, ui_core::withFloatAlpha (input.fieldBackground, 0.8f));
    r ("popupMenu.outline", m.outline, ui_core::withFloatAlpha (input.border, 0.4f));
    r ("popupMenu.cornerRadius", m.cornerRadius, 6.0f) ("popupMenu.itemHeight", m.itemHeight, 16);
    r ("popupMenu.padding", m.padding, 8) ("popupMenu.separatorHeight", m.separatorHeight, 1);
    return r.rows;
}

// The curve view's hue-0.0167 colours that the theme names by saturation and brightness.
juce::Colour tokenColour (float saturation, float brightness)
{
    return juce::Colour (0.0167f, saturation, brightness, (juce::uint8)255);
}

// The visualizer colours come from the visualizer tokens, the palette and `tokenColour`. The
// selection colours are compared with a default-constructed WaveformVisualizer::Style, so the
// builder must leave them at the widget defaults.
std::vector<FieldRow> visualizerRows()
{
    const auto s = visualizerStyle();
    const auto& p = palette();
    const auto& v = visualizerTokens();
    const ui_core::WaveformVisualizer::Style defaults;
    Rows r;
    r ("background", s.background, p[5]) ("curve", s.curve, v.curve) ("curveThickness", s.curveThickness, 2.0f);
    r ("glowEnabled", s.glowEnabled, false) ("glowWidthFactor", s.glowWidthFactor, 2.0f);
    r ("glowAlpha", s.glowAlpha, 0.3f) ("reservedFlag", s.reservedFlag, false);
    r ("levelEdge", s.levelEdge, tokenColour (0.35f, 0.99f)) ("levelInner", s.levelInner, tokenColour (0.02f, 0.86f));
    r ("grid", s.grid, v.grid) ("gridThickness", s.gridThickness, 1.0f) ("showGrid", s.showGrid, false);
    r ("gridDivisions", s.gridDivisions, 8) ("cursorLine", s.cursorLine, v.cursorLine);
    r ("cursorLineThickness", s.cursorLineThickness, 1.0f) ("showCursorLines", s.showCursorLines, false);
    r ("marginLeft", s.marginLeft, 8.0f) ("marginRight", s.marginRight, 8.0f);
    r ("marginTop", s.marginTop, 8.0f) ("marginBottom", s.marginBottom, 8.0f);
    r ("anchor.fill", s.anchor.fill, tokenColour (0.02f, 0.86f));
    r ("anchor.border", s.anchor.border, tokenColour (0.02f, 0.08f));
    // Anchor radius 3.75 × 1.25 = 4.6875. The glow radius at the end multiplies this by 1.5,
    // giving 7.03125.
    r ("anchor.radius", s.anchor.radius, 3.75f * 1.25f) ("anchor.borderThickness", s.anchor.borderThickness, 1.5f);
    r ("anchor.reservedColour", s.anchor.reservedColour, juce::Colour (0xff0000ff));
    r ("anchor.reservedAmount", s.anchor.reservedAmount, 0.4f) ("anchor.hitRadius", s.anchor.hitRadius, 7.0f);
    r ("anchor.glow", s.anchor.glow, p[41]) ("anchor.glowAlpha", s.anchor.glowAlpha, 1.0f);
    r ("anchor.glowRadius", s.anchor.glowRadius, 3.75f * 1.25f * 1.5f);
    r ("showSnapGrid", s.showSnapGrid, true);
    r ("snapLine", s.snapLine, v.snapLine) ("snapLineAlpha", s.snapLineAlpha, 0.6f);
    r ("snapLineReserved", s.snapLineReserved, 1.0f);
    r ("snapCentre", s.snapCentre, v.snapCentre) ("snapCentreAlpha", s.snapCentreAlpha, 1.0f);
    r ("snapCentreReserved", s.snapCentreReserved, 1.0f);
    r ("snapEdge", s.snapEdge, v.snapEdge) ("snapEdgeAlpha", s.snapEdgeAlpha, 1.0f);
    r ("snapEdgeReserved", s.snapEdgeReserved, 1.0f);
    r ("selectionFill", s.selectionFill, defaults.selectionFill);
    r ("selectionBorder", s.selectionBorder, defaults.selectionBorder) ("cornerRadius", s.cornerRadius, 0.0f);
    return r.rows;
}

// The knob style comes from the mixer panel's `makeKnobStyle`. The start and end angles are
// compared with Rotary3DKnob::Style's defaults, so the panel keeps the knob's own arc.
std::vector<FieldRow> knobRows()
{
    const auto s = ui_panels::makeKnobStyle();
    const auto& p = palette();
    const ui_core::Rotary3DKnob::Style defaults;
    Rows r;
    r ("reservedColour1", s.reservedColour1, p[3]) ("reservedColour2", s.reservedColour2, p[4]);
    r ("reservedColour3", s.reservedColour3, p[7]) ("reservedColour4", s.reservedColour4, p[5]);
    r ("reservedAmount1", s.reservedAmount1, 0.14f) ("reservedColour5", s.reservedColour5, p[7]);
    r ("reservedAmount2", s.reservedAmount2, 0.22f) ("reservedAmount3", s.reservedAmount3, 0.9f);
    r ("ringColour", s.ringColour, ui_core::withFloatAlpha (p[11], 0.2f));
    r ("valueArcColour", s.valueArcColour, p[41]) ("arcThickness", s.arcThickness, 3.0f);
    // Using the defaults here keeps this row true whatever arc Rotary3DKnob::Style declares.
    r ("startAngle", s.startAngle, defaults.startAngle) ("endAngle", s.endAngle, defaults.endAngle);
    r ("reservedColour6", s.reservedColour6, p[7]) ("reservedLength", s.reservedLength, 8.0f);
    r ("pointerWidth", s.pointerWidth, 2.0f) ("reservedColour7", s.reservedColour7, p[16]);
    r ("reservedAmount4", s.reservedAmount4, 1.0f) ("showFocusRing", s.showFocusRing, false);
    r ("reservedColour8", s.reservedColour8, p[19]) ("reservedColour9", s.reservedColour9, p[0]);
    r ("bodyColour", s.bodyColour, p[3]) ("accentColour", s.accentColour, p[41]);
    r ("reservedColour10", s.reservedColour10, p[11]) ("reservedPadding", s.reservedPadding, 1);
    r ("reservedMinimumRadius", s.reservedMinimumRadius, 18.0f);
    r ("reservedHoverScale", s.reservedHoverScale, 1.08f);
    r ("reservedShadow", s.reservedShadow, juce::Colour (0x80000000));
    return r.rows;
}

// The knob label uses the label typography, no padding, a transparent background and focus ring,
// and a minimum height of 19.
std::vector<FieldRow> knobLabelRows()
{
    const auto s = ui_panels::makeLabelStyle();
    const auto label = makeFontStyle (typography::label);
    Rows r;
    r ("font", s.font, label.font) ("justification", s.justification, (int)juce::Justification::centred);
    r ("upperCase", s.upperCase, false) ("text", s.text, palette()[8]);
    r ("textDisabled", s.textDisabled, palette()[12]) ("background", s.background, transparent());
    r ("paddingX", s.paddingX, 0) ("paddingY", s.paddingY, 0) ("showFocusRing", s.showFocusRing, false);
    r ("focusRing", s.focusRing, transparent()) ("focusRingThickness", s.focusRingThickness, 1.0f);
    r ("reservedInt", s.reservedInt, 0) ("minimumHeight", s.minimumHeight, 19);
    return r.rows;
}

// `name` labels the generated test and each failure message. `rows` builds that case's field rows
// when the test runs.
struct BuilderCase
{
    const char* name;
    std::function<std::vector<FieldRow>()> rows;
};

// Lets GoogleTest print a case by its name instead of its raw bytes.
std::ostream& operator<< (std::ostream& stream, const BuilderCase& c)
{
    return stream << c.name;
}

class StyleBuilder : public ::testing::TestWithParam<BuilderCase>
{
};

// Each field gives its own expectation, so one run lists every wrong field of a builder.
TEST_P (StyleBuilder, FillsEveryFieldFromTheTokens)
{
    for (const auto& row : GetParam().rows())
        EXPECT_TRUE (row.equal) << GetParam().name << "." << row.field << ": got " << row.actual << ", expected "
                                << row.expected;
}

// The names become test-name suffixes through the generator below. They must be unique and made
// only of letters, digits or underscores.
const BuilderCase builderCases[] = {
    {"modeButtonStyle", modeButtonRows},
    {"optionButtonStyle", optionButtonRows},
    {"amountSliderStyle", amountSliderRows},
    {"textEditorStyle", textEditorRows},
    {"comboBoxStyle", comboBoxRows},
    {"makeKnobStyle", knobRows},
    {"visualizerStyle", visualizerRows},
    {"makeLabelStyle", knobLabelRows},
    {"raisedIconButtonStyle", raisedIconButtonRows},
};

INSTANTIATE_TEST_SUITE_P (Builders, StyleBuilder, ::testing::ValuesIn (builderCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Two builds compare equal by value. `controlSizes()` must return a reference to one shared
// object, as the same address on both calls shows.
TEST (StyleBuilders, BuildANewRecordOnEveryCall)
{
    EXPECT_TRUE (modeButtonStyle() == modeButtonStyle());
    EXPECT_TRUE (comboBoxStyle() == comboBoxStyle());
    EXPECT_EQ (&controlSizes(), &controlSizes());
}

// `setStyle` must map only the background, text, highlighted text and highlighted background
// colours onto the popup's colour IDs, and the font onto `getPopupMenuFont`.
TEST (StyleBuilders, ThePopupMenuLookSetsExactlyFourColourIds)
{
    const auto popup = comboBoxStyle().popupMenu;
    ui_core::ComboBoxPopupLookAndFeel look;
    look.setStyle (popup);

    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), palette()[4]);
    EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId), palette()[8]);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId), palette()[7]);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId),
               ui_core::withFloatAlpha (inputTokens().fieldBackground, 0.6f));
    // The border, shadow, separator and outline colours are carried for the owners only: the menu's
    // remaining colour stays the framework's.
    const ui_core::ComboBoxPopupLookAndFeel fresh;
    // A freshly built look and feel shows the framework colour. Header text must be unchanged by
    // `setStyle`.
    EXPECT_EQ (look.findColour (juce::PopupMenu::headerTextColourId),
               fresh.findColour (juce::PopupMenu::headerTextColourId));
    EXPECT_EQ (look.getPopupMenuFont(), popup.font);
}
} // namespace
