/*
 * Tests TextLabel painting, its passive input handling and size arithmetic, DynamicLabel's
 * repaints and highlight colour, and the text and highlight HarmonicBalanceDisplay chooses for a
 * harmonic index. Painting tests read back snapshots and count pixels of a known colour.
 */
#include "WidgetTestSupport.h"
#include "toolkit/labels/DynamicLabel.h"
#include "toolkit/labels/HarmonicBalanceDisplay.h"
#include "toolkit/labels/TextLabel.h"
#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/ThemeTokens.h"

#include <gtest/gtest.h>

namespace
{
using namespace widget_test;

TEST (TextLabel, DefaultStylePaintsOnlyItsText)
{
    ui_core::TextLabel label ("Gain In");
    label.setSize (120, 30);

    const auto image = snapshot (label);
    // Every visible pixel must be white at its own coverage and the corners must stay transparent,
    // so the default style paints no background.
    int textPixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getAlpha() == 0)
                continue;
            ++textPixels;
            // Anti-aliased white text on nothing: white at some coverage.
            EXPECT_TRUE (colourNear (p, juce::Colours::white.withAlpha (p.getAlpha()).getARGB(), 3));
        }
    EXPECT_GT (textPixels, 0);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (119, 29).getAlpha(), 0);
}

TEST (TextLabel, FillsAnOpaqueBackgroundAndUsesTheDisabledColour)
{
    // A 30-high "IIII" gives strokes wide enough for some pixels to carry the plain text colour.
    ui_core::TextLabel label ("IIII");
    auto style = label.getStyle();
    style.font = juce::Font (ui_core::fonts::getInterRegular()).withHeight (30.0f);
    style.background = juce::Colour (0xff202020);
    style.text = juce::Colour (0xffff0000);
    style.textDisabled = juce::Colour (0xff0000ff);
    label.setStyle (style);
    label.setSize (120, 40);

    auto image = snapshot (label);
    EXPECT_EQ (pixel (image, 0, 0), 0xff202020u);
    EXPECT_GT (countPixels (image, juce::Colour (0xffff0000)), 0);
    EXPECT_EQ (countPixels (image, juce::Colour (0xff0000ff)), 0);

    // Disabled swaps the text colour completely: no pixel of the enabled colour remains.
    label.setEnabled (false);
    image = snapshot (label);
    EXPECT_EQ (countPixels (image, juce::Colour (0xffff0000)), 0);
    EXPECT_GT (countPixels (image, juce::Colour (0xff0000ff)), 0);
}

TEST (TextLabel, IgnoresTheMouseAndKeyboardFocus)
{
    ui_core::TextLabel label ("Mix");
    bool clicksSelf = true, clicksChildren = true;
    label.getInterceptsMouseClicks (clicksSelf, clicksChildren);
    EXPECT_FALSE (clicksSelf);
    EXPECT_FALSE (clicksChildren);
    EXPECT_FALSE (label.getWantsKeyboardFocus());
}

struct HeightCase
{
    float fontHeight;
    int paddingY, minimumHeight, expected;
};

TEST (TextLabel, PreferredHeightIsFontPlusPaddingAtLeastTheMinimum)
{
    // Font height plus twice paddingY, raised to minimumHeight: 14 + 2 x 3 = 20; 13.5 becomes 14;
    // 13.91 + 4 = 17.91 becomes 18, above the minimum 17.
    const HeightCase cases[] = {
        {14.0f, 0, 0, 14}, {14.0f, 3, 0, 20}, {14.0f, 3, 30, 30}, {13.5f, 0, 0, 14}, {13.91f, 2, 17, 18},
    };
    for (const auto& c : cases)
    {
        ui_core::TextLabel label ("x");
        auto style = label.getStyle();
        style.font = juce::Font (c.fontHeight);
        style.paddingY = c.paddingY;
        style.minimumHeight = c.minimumHeight;
        label.setStyle (style);
        EXPECT_EQ (label.getPreferredHeight(), c.expected) << c.fontHeight << " " << c.paddingY;
    }
}

TEST (TextLabel, TextAreaFollowsSizeAndPadding)
{
    ui_core::TextLabel label ("x");
    label.setSize (50, 20);
    EXPECT_EQ (label.getTextArea(), juce::Rectangle<float> (0.0f, 0.0f, 50.0f, 20.0f));
    auto style = label.getStyle();
    style.paddingX = 4;
    style.paddingY = 12;
    label.setStyle (style);
    // Height 20 with paddingY 12 on each side leaves 20 - 24, held at 0 rather than negative;
    // width is 50 - 8 = 42.
    EXPECT_EQ (label.getTextArea(), juce::Rectangle<float> (4.0f, 12.0f, 42.0f, 0.0f));
}

TEST (DynamicLabel, RepaintsOnlyWhenTextOrHighlightChanges)
{
    RepaintCounted<ui_core::DynamicLabel> label;
    label.setText ("Harmonic Balance");
    label.showOnDesktop (150, 20);

    // The same text, the same highlight and an equal style must not repaint.
    label.setText ("Harmonic Balance");
    label.setHighlighted (false);
    label.setStyle (ui_core::DynamicLabel::Style());
    EXPECT_EQ (label.repaintsAfterPumping(), 0);

    label.setHighlighted (true);
    EXPECT_TRUE (label.isRepainted());
    // settle() comes between so that the expectation after setText is about the text change alone.
    label.settle();
    label.setText ("Wavetable Mix");
    EXPECT_TRUE (label.isRepainted());
}

TEST (DynamicLabel, DrawsInTheHighlightColourWhenHighlighted)
{
    ui_core::DynamicLabel label;
    ui_core::DynamicLabel::Style style;
    style.font = juce::Font (ui_core::fonts::getInterRegular()).withHeight (30.0f);
    style.textColour = juce::Colour (0xffff0000);
    style.highlightColour = juce::Colour (0xff00ff00);
    label.setStyle (style);
    label.setText ("IIII");
    label.setSize (120, 40);

    EXPECT_GT (countPixels (snapshot (label), juce::Colour (0xffff0000)), 0);
    label.setHighlighted (true);
    const auto image = snapshot (label);
    EXPECT_EQ (countPixels (image, juce::Colour (0xffff0000)), 0);
    EXPECT_GT (countPixels (image, juce::Colour (0xff00ff00)), 0);
}

struct HarmonicCase
{
    int index;
    const char* text;
    bool highlighted;
};

TEST (HarmonicBalanceDisplay, NamesTheChosenHarmonic)
{
    // One display is reused, so each index must set both text and highlight: negative indices give
    // "Harmonic Balance" unhighlighted, 0 gives "Wavetable Mix", and n gives "Harmonic n Mix"; -5
    // after 40 checks the return to the default.
    const HarmonicCase cases[] = {
        {-1, "Harmonic Balance", false}, {0, "Wavetable Mix", true},    {7, "Harmonic 7 Mix", true},
        {3, "Harmonic 3 Mix", true},     {40, "Harmonic 40 Mix", true}, {-5, "Harmonic Balance", false},
    };
    ui_components::HarmonicBalanceDisplay display;
    for (const auto& c : cases)
    {
        display.showHarmonic (c.index);
        EXPECT_EQ (display.getLabel().getText(), c.text) << c.index;
        EXPECT_EQ (display.getLabel().isHighlighted(), c.highlighted) << c.index;
    }
}

TEST (HarmonicBalanceDisplay, StartsWithThePaletteStyleAndFillsItsBounds)
{
    ui_components::HarmonicBalanceDisplay display;
    const auto& label = display.getLabel();
    EXPECT_EQ (label.getText(), "Harmonic Balance");
    EXPECT_FALSE (label.isHighlighted());
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getStyle().textColour, ui_core::theme::palette()[8]);
    EXPECT_EQ (label.getStyle().highlightColour, ui_core::theme::palette()[7]);
    EXPECT_EQ (label.getStyle().font, juce::Font (14.0f));
    EXPECT_EQ (label.getStyle().justification, juce::Justification::centred);

    display.setSize (200, 24);
    // The label fills the display's whole bounds.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 0, 200, 24));
}
} // namespace
