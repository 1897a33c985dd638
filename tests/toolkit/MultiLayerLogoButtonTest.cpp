/*
 * Checks the logo button that draws a stack of vector layers, each parsed from its own SVG text in
 * logo units 6.35 wide. Each layer is filled with its own colour, which switches to a hover set
 * when the button is hovered or pressed. The tests check which layer shows at chosen pixels, and
 * that layers which fail to parse or are empty draw nothing. They also check the optional hover
 * background and the transform that scales logo units to the styled logo size and centres it
 * inside the padding. A last test checks that the button neither takes focus nor toggles.
 */
#include "toolkit/buttons/MultiLayerLogoButton.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using ui_core::MultiLayerLogoButton;
using namespace widget_test;

// Layers in logo units (6.35 wide), drawn in the reference colour: a full square, its top-left and
// bottom-right corners; one layer that does not parse and two empty ones.
constexpr const char* fullSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><rect x="0" y="0" width="6.35" height="6.35" fill="#000000"/></svg>)";
constexpr const char* topLeft =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><rect x="0" y="0" width="3" height="3" fill="#000000"/></svg>)";
constexpr const char* bottomRight =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><rect x="3.35" y="3.35" width="3" height="3" fill="#000000"/></svg>)";

MultiLayerLogoButton::Style distinctStyle()
{
    MultiLayerLogoButton::Style s;
    for (size_t i = 0; i < MultiLayerLogoButton::numLayers; ++i)
    {
        // Layer i gets its base colour plus i times 0x10 in both sets, so each pixel's colour
        // names the layer that drew it: layer 3 rests at 0xff100030.
        s.layerColours[i] = juce::Colour (0xff100000u + (juce::uint32)i * 0x10);
        s.layerHoverColours[i] = juce::Colour (0xff001000u + (juce::uint32)i * 0x10);
    }
    // The hover background is opaque, so a hovered pixel outside the logo shows it at full
    // strength.
    s.hoverBackground = juce::Colour (0xff00ff00);
    s.hoverBackgroundAlpha = 1.0f;
    return s;
}

struct StateCase
{
    const char* name;
    juce::Button::ButtonState state;
    float hoverBackgroundAlpha;
    juce::uint32 full, corner1, corner3, outside;
};

TEST (MultiLayerLogoButton, DrawsEveryParsedLayerInItsStateColour)
{
    const StateCase cases[] = {
        {"rest", juce::Button::buttonNormal, 1.0f, 0xff100000, 0xff100010, 0xff100030, 0x00000000},
        {"hover", juce::Button::buttonOver, 1.0f, 0xff001000, 0xff001010, 0xff001030, 0xff00ff00},
        {"pressed looks hovered", juce::Button::buttonDown, 1.0f, 0xff001000, 0xff001010, 0xff001030, 0xff00ff00},
        {"hover without fill", juce::Button::buttonOver, 0.0f, 0xff001000, 0xff001010, 0xff001030, 0x00000000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MultiLayerLogoButton logo ("logo");
        auto style = distinctStyle();
        style.hoverBackgroundAlpha = c.hoverBackgroundAlpha;
        logo.setStyle (style);
        // Layers 0, 1 and 3 parse; layer 2 is cut short, and layers 4 and 5 are empty and null, so
        // none of those three leaves a mark.
        logo.setLayerSvgs ({fullSquare, topLeft, "<svg", bottomRight, "", nullptr});
        logo.setSize (48, 48);
        logo.setState (c.state);

        // 48 x 48, padding 3, logo 30: the drawing spans pixels 9 to 39.
        const auto image = snapshot (logo);
        // (20, 30) lies only in the full square; (12, 12) lies in both the square and the top-left
        // corner and shows layer 1, so a later layer paints over an earlier one; (35, 35) likewise
        // shows layer 3.
        EXPECT_EQ (pixel (image, 20, 30), c.full);
        EXPECT_EQ (pixel (image, 12, 12), c.corner1);
        EXPECT_EQ (pixel (image, 35, 35), c.corner3);
        EXPECT_EQ (pixel (image, 5, 5), c.outside);
    }
}

struct LayoutCase
{
    int width, height, logoSize, padding;
    juce::Point<float> origin;
};

TEST (MultiLayerLogoButton, ScalesTheDrawingToLogoSizeAndCentresIt)
{
    // The origin is the padding plus half of what the logo leaves of the inner size, with the
    // inner size clamped at 0: 100 x 60 with padding 2 gives 2 + (96 - 44) / 2 = 28 and 2 + (56 -
    // 44) / 2 = 8, while 2 x 2 with padding 3 gives 3 + (0 - 30) / 2 = -12.
    const LayoutCase cases[] = {
        {48, 48, 30, 3, {9.0f, 9.0f}},
        {48, 48, 44, 2, {2.0f, 2.0f}},
        {100, 60, 44, 2, {28.0f, 8.0f}},
        {2, 2, 30, 3, {-12.0f, -12.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        MultiLayerLogoButton logo ("logo");
        auto style = logo.getStyle();
        style.logoSize = c.logoSize;
        style.padding = c.padding;
        logo.setStyle (style);
        logo.setSize (c.width, c.height);

        auto x = 0.0f, y = 0.0f;
        logo.getLayerTransform().transformPoint (x, y);
        EXPECT_FLOAT_EQ (x, c.origin.x);
        EXPECT_FLOAT_EQ (y, c.origin.y);
        // The far corner of the 6.35-unit box must land one logo size further on, so the scale is
        // the logo size divided by 6.35.
        x = y = 6.35f;
        logo.getLayerTransform().transformPoint (x, y);
        EXPECT_NEAR (x, c.origin.x + (float)c.logoSize, 1.0e-4f);
        EXPECT_NEAR (y, c.origin.y + (float)c.logoSize, 1.0e-4f);
    }
}

TEST (MultiLayerLogoButton, NeverTakesKeyboardFocusNorToggles)
{
    MultiLayerLogoButton logo ("logo");
    EXPECT_FALSE (logo.getWantsKeyboardFocus());
    EXPECT_FALSE (logo.getClickingTogglesState());
}
} // namespace
