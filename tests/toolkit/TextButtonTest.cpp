/*
 * Checks how TextButton paints each state, how it handles upper-case text, how it computes the
 * padded text area and when it repaints. The state test gives every state its own background,
 * border and text colour. It then reads fixed pixels and counts exact text-colour pixels in a
 * snapshot to see which colours were chosen. The other tests compare two renders pixel by pixel,
 * compare text rectangles, and count repaints on a desktop-shown button.
 */
#include "toolkit/buttons/TextButton.h"
#include "WidgetTestSupport.h"
#include "toolkit/theme/Fonts.h"

#include <gtest/gtest.h>

namespace
{
using ui_core::TextButton;
using namespace widget_test;

// Five distinct greys, so an exact pixel count shows which text colour was drawn.
constexpr juce::uint32 text = 0xff111111, textHover = 0xff222222, textPressed = 0xff333333, textDisabled = 0xff444444,
                       textToggled = 0xff555555;

TextButton::Style distinctStyle()
{
    TextButton::Style s;
    // Tall, plain glyphs so that some pixels are fully covered by the text colour.
    s.font = juce::Font (ui_core::fonts::getInterRegular()).withHeight (40.0f);
    s.text = juce::Colour (text);
    s.textHover = juce::Colour (textHover);
    s.textPressed = juce::Colour (textPressed);
    s.textDisabled = juce::Colour (textDisabled);
    s.textToggled = juce::Colour (textToggled);
    s.background = juce::Colour (0xff800000);
    s.backgroundHover = juce::Colour (0xff008000);
    s.backgroundPressed = juce::Colour (0xff000080);
    s.backgroundToggled = juce::Colour (0xff808000);
    s.border = juce::Colour (0xffa00000);
    s.borderHover = juce::Colour (0xff00a000);
    s.borderPressed = juce::Colour (0xff0000a0);
    s.borderToggled = juce::Colour (0xffa0a000);
    s.backgroundAlpha = 1.0f;
    s.hoverAlpha = 1.0f;
    s.pressedAlpha = 1.0f;
    s.toggledAlpha = 1.0f;
    // Toggled hover and toggled pressed scale the toggled background: 0.6 × 255 = 153 (0x99) and
    // 0.2 × 255 = 51 (0x33), the alpha bytes the state cases expect.
    s.toggledHoverAlpha = 0.6f;
    s.toggledPressedAlpha = 0.2f;
    return s;
}

struct StateCase
{
    // Each look gives a name, an enabled flag, a toggled flag and a button state, applied through
    // `showLook`. The three colours are expected at x = 3, in the text and at x = 0.
    ButtonLook look;
    juce::uint32 backgroundPixel, textColour, edgePixel;
};

TEST (TextButton, PaintsTheColoursOfEachState)
{
    // The cases expect these choices: disabled keeps the rest background and border; toggled hover
    // still uses the toggled text; toggled pressed switches to the pressed text and border;
    // toggled disabled uses the rest background with the toggled border.
    const StateCase cases[] = {
        {{"rest", true, false, juce::Button::buttonNormal}, 0xff800000, text, 0xffa00000},
        {{"hover", true, false, juce::Button::buttonOver}, 0xff008000, textHover, 0xff00a000},
        {{"pressed", true, false, juce::Button::buttonDown}, 0xff000080, textPressed, 0xff0000a0},
        {{"disabled", false, false, juce::Button::buttonNormal}, 0xff800000, textDisabled, 0xffa00000},
        {{"toggled", true, true, juce::Button::buttonNormal}, 0xff808000, textToggled, 0xffa0a000},
        {{"toggled hover", true, true, juce::Button::buttonOver}, 0x99808000, textToggled, 0xffa0a000},
        {{"toggled pressed", true, true, juce::Button::buttonDown}, 0x33808000, textPressed, 0xff0000a0},
        {{"toggled disabled", false, true, juce::Button::buttonNormal}, 0xff800000, textDisabled, 0xffa0a000},
    };
    const juce::uint32 allTextColours[] = {text, textHover, textPressed, textDisabled, textToggled};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.look.name);
        TextButton button ("text");
        button.setStyle (distinctStyle());
        button.setText ("IIII");
        button.setSize (140, 60);
        showLook (button, c.look);

        const auto image = snapshot (button);
        // x = 3 lies just inside the border. It is compared with a tolerance of 4 because the
        // translucent toggled backgrounds blend with what is underneath. The edge pixel at x = 0
        // must be the exact border colour.
        EXPECT_TRUE (colourNear (image.getPixelAt (3, 30), c.backgroundPixel, 4));
        EXPECT_EQ (pixel (image, 0, 30), c.edgePixel);
        for (auto colour : allTextColours)
        {
            // Exactly one text colour may appear and the other four must be absent. This shows a
            // single state colour was picked, not a blend.
            if (colour == c.textColour)
                EXPECT_GT (countPixels (image, juce::Colour (colour)), 0);
            else
                EXPECT_EQ (countPixels (image, juce::Colour (colour)), 0) << juce::String::toHexString (colour);
        }
    }
}

// A fully transparent toggled text colour makes the toggled button draw its text in the rest
// colour.
TEST (TextButton, TransparentToggledTextFallsBackToTheRestColour)
{
    auto style = distinctStyle();
    style.textToggled = juce::Colour (0x00555555);
    TextButton button ("text");
    button.setStyle (style);
    button.setText ("IIII");
    button.setSize (140, 60);
    button.setToggleState (true, juce::dontSendNotification);

    const auto image = snapshot (button);
    EXPECT_GT (countPixels (image, juce::Colour (text)), 0);
}

// Mixed-case text drawn with `upperCase` must render pixel for pixel the same as the upper-case
// text drawn plainly.
TEST (TextButton, UpperCaseDrawsTheUpperCasedText)
{
    auto style = distinctStyle();
    TextButton upper ("upper"), plain ("plain");
    style.upperCase = true;
    upper.setStyle (style);
    upper.setText ("Init abc");
    style.upperCase = false;
    plain.setStyle (style);
    plain.setText ("INIT ABC");
    upper.setSize (300, 60);
    plain.setSize (300, 60);

    const auto a = snapshot (upper), b = snapshot (plain);
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

struct AreaCase
{
    int width, height, paddingX, paddingY;
    juce::Rectangle<float> expected;
};

// The area is the bounds minus the padding on each side, with width and height clamped at 0. For
// example, 12 × 8 with padding 10, 6 gives 12 − 20 = −8 and 8 − 12 = −4, both clamped to 0.
TEST (TextButton, TextAreaIsThePaddedBoundsNeverNegative)
{
    const AreaCase cases[] = {
        {100, 30, 10, 6, {10.0f, 6.0f, 80.0f, 18.0f}},
        {72, 32, 16, 8, {16.0f, 8.0f, 40.0f, 16.0f}},
        {12, 8, 10, 6, {10.0f, 6.0f, 0.0f, 0.0f}},
        {0, 0, 0, 0, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        TextButton button ("text");
        button.setSize (c.width, c.height);
        auto style = button.getStyle();
        style.paddingX = c.paddingX;
        style.paddingY = c.paddingY;
        button.setStyle (style);
        EXPECT_EQ (button.getTextArea(), c.expected);
    }
}

// Setting the same text again, or a style equal to the current default one, must cause no repaint.
// A new text or a changed padding must cause one.
TEST (TextButton, RepaintsOnlyForANewTextOrStyle)
{
    RepaintCounted<TextButton> button ("text");
    button.setText ("Init");
    button.showOnDesktop (100, 30);

    button.setText ("Init");
    button.setStyle (TextButton::Style());
    EXPECT_EQ (button.repaintsAfterPumping(), 0);

    button.setText ("Preset");
    EXPECT_TRUE (button.isRepainted());
    EXPECT_EQ (button.getText(), "Preset");

    // Clears the repaint record so that the style change below is counted alone.
    button.settle();
    auto style = button.getStyle();
    style.paddingX = 4;
    button.setStyle (style);
    EXPECT_TRUE (button.isRepainted());
    // Bounds 100 × 30 with padding 4 on x and the default 6 on y give (4, 6, 92, 18).
    EXPECT_EQ (button.getTextArea(), juce::Rectangle<float> (4.0f, 6.0f, 92.0f, 18.0f));
}
} // namespace
