/*
 * Checks IconButton's painting in each combination of enabled, toggled and mouse state, the
 * placement of its icon square, its handling of SVG text that does not parse, and when a new style
 * repaints. Each state gets its own colour in distinctStyle, so one probed pixel tells which style
 * colour won.
 */
#include "toolkit/buttons/IconButton.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using ui_core::IconButton;
using namespace widget_test;

constexpr juce::uint32 icon = 0xff102030, iconHover = 0xff204060, iconPressed = 0xff306090, iconDisabled = 0xff4080c0,
                       iconToggled = 0xff50a0f0, background = 0xffaa0000, backgroundHover = 0xff00aa00,
                       backgroundPressed = 0xff0000aa, toggledBorder = 0xffeeee00, transparent = 0x00000000;

// Full hover and pressed alpha make the background probes equal the style colours exactly;
// HoverBackgroundUsesItsFloatAlpha lowers one of them to test the blending.
IconButton::Style distinctStyle()
{
    IconButton::Style s;
    s.icon = juce::Colour (icon);
    s.iconHover = juce::Colour (iconHover);
    s.iconPressed = juce::Colour (iconPressed);
    s.iconDisabled = juce::Colour (iconDisabled);
    s.iconToggled = juce::Colour (iconToggled);
    s.background = juce::Colour (background);
    s.backgroundHover = juce::Colour (backgroundHover);
    s.backgroundPressed = juce::Colour (backgroundPressed);
    s.toggledBorder = juce::Colour (toggledBorder);
    s.hoverAlpha = 1.0f;
    s.pressedAlpha = 1.0f;
    return s;
}

struct StateCase
{
    ButtonLook look;
    juce::uint32 iconPixel, backgroundPixel, edgePixel;
};

TEST (IconButton, PaintsTheColoursOfEachState)
{
    // Probes: (20, 20) is inside the icon, (3, 20) is background left of the icon square, which
    // starts at 8, and (0, 20) is the outer edge where the toggled border draws. Toggled keeps
    // iconToggled through hover and press, but disabled wins over toggled, and a disabled button
    // paints no background.
    const StateCase cases[] = {
        {{"rest", true, false, juce::Button::buttonNormal}, icon, background, background},
        {{"hover", true, false, juce::Button::buttonOver}, iconHover, backgroundHover, backgroundHover},
        {{"pressed", true, false, juce::Button::buttonDown}, iconPressed, backgroundPressed, backgroundPressed},
        {{"disabled", false, false, juce::Button::buttonNormal}, iconDisabled, transparent, transparent},
        {{"toggled", true, true, juce::Button::buttonNormal}, iconToggled, background, toggledBorder},
        {{"toggled hover", true, true, juce::Button::buttonOver}, iconToggled, backgroundHover, toggledBorder},
        {{"toggled pressed", true, true, juce::Button::buttonDown}, iconToggled, backgroundPressed, toggledBorder},
        {{"toggled disabled", false, true, juce::Button::buttonNormal}, iconDisabled, transparent, toggledBorder},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.look.name);
        IconButton button ("icon");
        button.setStyle (distinctStyle());
        button.setIconSvg (squareIconSvg);
        button.setSize (40, 40);
        showLook (button, c.look);

        const auto image = snapshot (button);
        EXPECT_EQ (pixel (image, 20, 20), c.iconPixel);
        EXPECT_EQ (pixel (image, 3, 20), c.backgroundPixel);
        EXPECT_EQ (pixel (image, 0, 20), c.edgePixel);
    }
}

TEST (IconButton, HoverBackgroundUsesItsFloatAlpha)
{
    IconButton button ("icon");
    auto style = distinctStyle();
    style.hoverAlpha = 0.6f;
    button.setStyle (style);
    button.setSize (40, 40);
    button.setState (juce::Button::buttonOver);

    const auto image = snapshot (button);
    // 0.6 of 255 is 153, so the fractional alpha reaches the pixel as that exact value.
    EXPECT_EQ (image.getPixelAt (3, 20).getAlpha(), 153);
}

struct LayoutCase
{
    int width, height, padding, iconSize;
    juce::Rectangle<float> expected;
};

TEST (IconButton, CentresTheIconSquareInThePaddedArea)
{
    // The icon square is centred on the padded area even when it is larger: 30 x 50 with padding 6
    // leaves 18 x 38 from (6, 6), centre (15, 25), so the 24 square starts at (3, 13). At 4 x 4
    // the padded area shrinks to nothing at (6, 6), so the square starts at 6 - 12 = -6. An odd
    // width gives a half-pixel origin, 8.5.
    const LayoutCase cases[] = {
        {40, 40, 6, 24, {8.0f, 8.0f, 24.0f, 24.0f}}, {30, 50, 6, 24, {3.0f, 13.0f, 24.0f, 24.0f}},
        {41, 40, 6, 24, {8.5f, 8.0f, 24.0f, 24.0f}}, {32, 32, 4, 14, {9.0f, 9.0f, 14.0f, 14.0f}},
        {4, 4, 6, 24, {-6.0f, -6.0f, 24.0f, 24.0f}}, // padding larger than the button
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        IconButton button ("icon");
        auto style = button.getStyle();
        style.padding = c.padding;
        style.iconSize = c.iconSize;
        button.setStyle (style);
        button.setIconSvg (squareIconSvg);
        button.setSize (c.width, c.height);
        EXPECT_EQ (button.getIconArea(), c.expected);
    }
}

TEST (IconButton, DrawsTheIconExactlyInsideItsSquare)
{
    IconButton button ("icon");
    button.setStyle (distinctStyle());
    button.setIconSvg (squareIconSvg);
    button.setSize (40, 40);

    const auto image = snapshot (button);
    // The square from the first layout case spans 8 to 32, so 8 and 31 are its first and last
    // pixels and 7 and 32 lie just outside.
    EXPECT_EQ (pixel (image, 8, 8), icon);
    EXPECT_EQ (pixel (image, 31, 31), icon);
    EXPECT_EQ (pixel (image, 7, 20), background);
    EXPECT_EQ (pixel (image, 32, 20), background);
}

TEST (IconButton, UnparsableSvgLeavesOnlyTheBackground)
{
    for (const char* text : {"", "not svg at all", "<svg", "<html><body/></html>"})
    {
        SCOPED_TRACE (text);
        IconButton button ("icon");
        button.setStyle (distinctStyle());
        // A valid icon is set first so the test shows that a bad SVG clears the old icon rather
        // than keeping it; the empty string is one of the inputs.
        button.setIconSvg (squareIconSvg);
        button.setIconSvg (text);
        button.setSize (40, 40);

        const auto image = snapshot (button);
        EXPECT_EQ (pixel (image, 20, 20), background);
    }
}

TEST (IconButton, NewStyleRecoloursTheIconAndEqualStyleDoesNotRepaint)
{
    RepaintCounted<IconButton> button ("icon");
    button.setStyle (distinctStyle());
    button.setIconSvg (squareIconSvg);
    button.showOnDesktop (40, 40);

    // Setting an equal style must cost no repaint; changing one colour must repaint, and the next
    // snapshot must show the new colour at the icon's centre.
    button.setStyle (distinctStyle());
    EXPECT_EQ (button.repaintsAfterPumping(), 0);

    auto changed = distinctStyle();
    changed.icon = juce::Colour (0xff00ffff);
    button.setStyle (changed);
    EXPECT_TRUE (button.isRepainted());
    EXPECT_EQ (pixel (snapshot (button), 20, 20), 0xff00ffffu);
}

TEST (IconButton, FocusRingOnlyWhileFocusedAndEnabledInStyle)
{
    auto style = distinctStyle();
    style.showFocusRing = true;
    style.focusRing = juce::Colour (0xffff00ff);

    IconButton button ("icon");
    button.setStyle (style);
    button.setBounds (100, 100, 40, 40);
    button.addToDesktop (0);
    button.setVisible (true);
    // Without focus the edge pixel is plain background even with showFocusRing on.
    EXPECT_EQ (pixel (snapshot (button), 0, 20), background);

    button.grabKeyboardFocus();
    test_support::pumpMessagesUntil ([&] { return button.hasKeyboardFocus (true); }, 2000);
    // Whether focus arrives depends on the display, so the test skips rather than fails when it
    // has not come within two seconds.
    if (!button.hasKeyboardFocus (true))
        GTEST_SKIP() << "this display gives no keyboard focus";
    EXPECT_EQ (pixel (snapshot (button), 0, 20), 0xffff00ffu);
}
} // namespace
