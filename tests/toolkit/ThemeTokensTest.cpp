/*
 * Pins the theme tokens to exact values. Each palette entry, button variant, scale and token group
 * is compared with the sv constants, which name the ARGB a token colour gets at a given saturation
 * and brightness, and with literal alphas and sizes. Other tests require each accessor to hand
 * back one record at one address, including when eight threads call palette() together. The last
 * test checks that alphaToByte and withFloatAlpha clamp and round float alphas to the same byte.
 */
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/theme/ColourAlpha.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using namespace ui_core::theme;

// ARGB of the token hue 0.0167 at each saturation/brightness pair, as the framework's HSV
// conversion rounds them (worked out by hand from its float arithmetic).
constexpr juce::uint32 sv03_20 = 0xff333231, sv02_14 = 0xff242323, sv03_26 = 0xff424140, sv04_32 = 0xff524f4e,
                       sv02_08 = 0xff141414, sv46_90 = 0xffe6877c, sv02_70 = 0xffb2afaf, sv37_98 = 0xfffaa79d,
                       sv04_42 = 0xff6b6767, sv48_88 = 0xffe07f75, sv47_99 = 0xfffc9286, sv35_99 = 0xfffcada4,
                       sv02_86 = 0xffdbd7d7, sv03_54 = 0xff8a8686, sv47_100 = 0xffff9387, sv50_78 = 0xffc76d63,
                       sv03_66 = 0xffa8a4a3;

TEST (ThemePalette, EveryEntryHasItsExactColour)
{
    // One expected colour per palette index. The brace list may not exceed Palette::size, and any
    // index it leaves out is zero-initialised and fails the comparison, so this table has to grow
    // with the palette.
    const std::array<juce::uint32, Palette::size> expected{{
        sv03_20,  sv02_14, sv03_26, sv04_32,  sv02_14, sv02_08, sv02_08, sv46_90, sv02_70, sv37_98, // 0-9
        sv02_14,  sv04_42, sv04_32, sv02_08,  sv02_08, sv02_08, sv03_26, sv03_20, sv04_32, sv48_88, // 10-19
        sv46_90,  sv47_99, sv35_99, sv46_90,  sv48_88, sv02_08, sv02_86, sv03_54, sv03_26, sv48_88, // 20-29
        sv47_100, sv02_08, sv50_78, sv04_42,  sv46_90, sv03_66, sv02_70, sv03_26, sv04_32, sv04_42, // 30-39
        sv02_08,  sv46_90, sv47_99, sv48_88,  sv02_08, sv46_90, sv02_70, sv47_99, sv02_14, sv04_32, // 40-49
        sv02_14,  sv47_99, sv50_78, sv47_100, sv02_08, sv02_14, sv03_20, sv02_70, sv03_26, sv02_08, // 50-59
        sv02_70,                                                                                    // 60
    }};

    for (std::size_t i = 0; i < Palette::size; ++i)
    {
        SCOPED_TRACE ("palette index " + std::to_string (i));
        EXPECT_EQ (palette()[i].getARGB(), expected[i]);
        // Besides its exact colour, every palette entry must also be fully opaque.
        EXPECT_EQ (palette()[i].getAlpha(), 255);
    }
}

TEST (ThemeTokens, EveryAccessorReturnsTheSameRecord)
{
    // Comparing addresses rather than values shows that each accessor returns one stored record,
    // not a fresh copy per call.
    EXPECT_EQ (&palette(), &palette());
    EXPECT_EQ (&buttonVariants(), &buttonVariants());
    EXPECT_EQ (&visualizerTokens(), &visualizerTokens());
    EXPECT_EQ (&opacity(), &opacity());
    EXPECT_EQ (&spacing(), &spacing());
    EXPECT_EQ (&metrics(), &metrics());
    EXPECT_EQ (&iconButtonTokens(), &iconButtonTokens());
    EXPECT_EQ (&inputTokens(), &inputTokens());
    EXPECT_EQ (&stripTokens(), &stripTokens());
    EXPECT_EQ (&inlineControlTokens(), &inlineControlTokens());
}

TEST (ThemeTokens, FirstUseFromManyThreadsSeesOneRecord)
{
    // Each thread writes only its own slot, so the vector is never written concurrently, and the
    // joins below make every write visible before it is read.
    std::vector<const Palette*> seen (8, nullptr);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back ([&slot] { slot = &palette(); });
    for (auto& t : threads)
        t.join();
    // All eight threads must have seen the address the main thread sees, so concurrent calls
    // agreed on a single palette record.
    for (auto* p : seen)
        EXPECT_EQ (p, &palette());
}

// Expected values for one button variant. Colours run background, hover, pressed, then foreground,
// hover, pressed; alphas run plain, hover, pressed and their three toggled forms; sizes run
// paddingX, paddingY, height, minimumWidth.
struct VariantCase
{
    const char* name;
    // Refers into the record from buttonVariants(), which stays at one address, as the accessor
    // test above requires.
    const ButtonVariant& variant;
    std::array<juce::uint32, 6> colours;
    std::array<float, 6> alphas;
    float cornerRadius;
    std::array<int, 4> sizes;
};

TEST (ThemeButtonVariants, ColoursAlphasAndSizes)
{
    const auto& v = buttonVariants();
    const VariantCase cases[] = {
        {"accent",
         v.accent,
         {sv46_90, sv47_99, sv48_88, sv02_08, sv02_08, sv02_08},
         {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.25f},
         8.0f,
         {16, 8, 32, 72}},
        {"neutral",
         v.neutral,
         {sv02_14, sv02_14, sv02_14, sv02_70, sv02_70, sv37_98},
         {0.4f, 0.6f, 0.6f, 0.4f, 0.6f, 0.6f},
         6.0f,
         {16, 8, 32, 72}},
        {"raised",
         v.raised,
         {sv04_32, sv04_32, sv04_32, sv02_70, sv02_70, sv02_14},
         {0.4f, 0.6f, 0.6f, 0.4f, 0.6f, 0.6f},
         8.0f,
         {16, 8, 32, 72}},
        {"ghost",
         v.ghost,
         {sv04_32, sv04_32, sv04_32, sv02_70, sv02_70, sv02_14},
         {0.0f, 0.0f, 0.3f, 0.1f, 0.2f, 0.25f},
         8.0f,
         {0, 0, 32, 72}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& b = c.variant;
        // Packing the fields into an array lets one comparison cover all six colours and print
        // both sides on failure.
        EXPECT_EQ ((std::array<juce::uint32, 6>{b.background.getARGB(), b.backgroundHover.getARGB(),
                                                b.backgroundPressed.getARGB(), b.foreground.getARGB(),
                                                b.foregroundHover.getARGB(), b.foregroundPressed.getARGB()}),
                   c.colours);
        // Floats are compared exactly, so each stored alpha must equal these literals bit for bit.
        EXPECT_EQ ((std::array<float, 6>{b.alpha, b.hoverAlpha, b.pressedAlpha, b.toggledAlpha, b.toggledHoverAlpha,
                                         b.toggledPressedAlpha}),
                   c.alphas);
        EXPECT_EQ (b.cornerRadius, c.cornerRadius);
        EXPECT_EQ ((std::array<int, 4>{b.paddingX, b.paddingY, b.height, b.minimumWidth}), c.sizes);
    }

    // The tinted variant is checked on fewer fields than the table rows: two colours, all six
    // alphas and the four sizes.
    const auto& t = v.tinted;
    EXPECT_EQ (t.background.getARGB(), sv46_90);
    EXPECT_EQ (t.foregroundPressed.getARGB(), sv02_08);
    EXPECT_EQ ((std::array<float, 6>{t.alpha, t.hoverAlpha, t.pressedAlpha, t.toggledAlpha, t.toggledHoverAlpha,
                                     t.toggledPressedAlpha}),
               (std::array<float, 6>{0.2f, 0.3f, 0.4f, 0.6f, 0.8f, 2.0f}));
    EXPECT_EQ ((std::array<int, 4>{t.paddingX, t.paddingY, t.height, t.minimumWidth}),
               (std::array<int, 4>{16, 8, 32, 72}));
}

TEST (ThemeScales, OpacitySpacingAndMetrics)
{
    // The 28 opacity values in stored order; the indexed reads below must agree with this array.
    const std::array<float, 28> expectedOpacity{0.4f, 0.6f, 0.8f, 0.4f, 0.6f, 0.8f, 0.4f, 0.6f,  0.6f, 0.4f,
                                                0.6f, 0.6f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.25f, 0.0f, 0.0f,
                                                0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.8f, 0.6f, 0.4f};
    EXPECT_EQ (opacity().values, expectedOpacity);
    // operator[] reads the same values: index 6 is the seventh entry, 0.4, and index 13 is the
    // fourteenth, 0.2.
    EXPECT_EQ (opacity()[6], 0.4f);
    EXPECT_EQ (opacity()[13], 0.2f);

    EXPECT_EQ (spacing().values, (std::array<float, 8>{0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 8.0f, 10.0f, 12.0f}));
    EXPECT_EQ (metrics().values, (std::array<int, 8>{6, 16, 8, 0, 2, 4, 8, 12}));
}

TEST (ThemeTokens, VisualizerIconInputAndInlineTokens)
{
    const auto& vis = visualizerTokens();
    EXPECT_EQ (vis.plotBackground.getARGB(), sv03_20);
    EXPECT_EQ (vis.curve.getARGB(), sv46_90);
    EXPECT_EQ (vis.grid.getARGB(), sv04_32);
    EXPECT_EQ (vis.cursorLine.getARGB(), sv47_99);
    EXPECT_EQ (vis.snapLine.getARGB(), sv04_32);
    EXPECT_EQ (vis.snapCentre.getARGB(), sv04_32);
    EXPECT_EQ (vis.snapEdge.getARGB(), sv04_32);
    EXPECT_EQ ((std::array<float, 5>{vis.snapLineAlpha, vis.snapCentreAlpha, vis.snapEdgeAlpha, vis.curveThickness,
                                     vis.gridThickness}),
               (std::array<float, 5>{0.6f, 1.0f, 1.0f, 2.0f, 1.0f}));
    EXPECT_EQ ((std::array<float, 3>{vis.reservedSnap0, vis.reservedSnap1, vis.reservedSnap2}),
               (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ (vis.plotMargin, 16);
    EXPECT_EQ (vis.anchorRadius, 3.75f);
    EXPECT_EQ (vis.anchorBorderThickness, 1.5f);

    const auto& icon = iconButtonTokens();
    EXPECT_EQ (icon.iconActive.getARGB(), sv47_99);
    EXPECT_EQ (icon.cornerRadius, 8.0f);

    const auto& input = inputTokens();
    // Seven input colours in field order, from the field background through to the shadow.
    EXPECT_EQ (
        (std::array<juce::uint32, 7>{input.fieldBackground.getARGB(), input.text.getARGB(), input.placeholder.getARGB(),
                                     input.border.getARGB(), input.focusedBorder.getARGB(), input.selection.getARGB(),
                                     input.shadow.getARGB()}),
        (std::array<juce::uint32, 7>{sv02_08, sv02_86, sv03_54, sv03_26, sv48_88, sv47_100, sv02_08}));

    const auto& inl = inlineControlTokens();
    EXPECT_EQ ((std::array<juce::uint32, 3>{inl.text.getARGB(), inl.hoverBackground.getARGB(), inl.border.getARGB()}),
               (std::array<juce::uint32, 3>{sv02_70, sv03_26, sv03_26}));
    EXPECT_EQ ((std::array<float, 4>{inl.hoverAlpha, inl.borderAlpha, inl.cornerRadius, inl.borderThickness}),
               (std::array<float, 4>{0.6f, 0.8f, 4.0f, 1.0f}));
    EXPECT_EQ (inl.popupItemHeight, 16);
    EXPECT_EQ (inl.popupPadding, 6);
}

TEST (ThemeTokens, StripReadoutAndPopupGroups)
{
    const auto& s = stripTokens();
    EXPECT_EQ (s.strip.cornerRadius, 6.0f);

    const auto& r = s.readout;
    EXPECT_EQ (
        (std::array<juce::uint32, 5>{r.background.getARGB(), r.backgroundHover.getARGB(), r.backgroundPressed.getARGB(),
                                     r.border.getARGB(), r.activeBorder.getARGB()}),
        (std::array<juce::uint32, 5>{sv03_20, sv03_26, sv02_14, sv03_20, sv03_26}));
    // Alphas and geometry share one float array: alpha, hover, pressed and active-border alpha,
    // then corner radius and border thickness.
    EXPECT_EQ ((std::array<float, 6>{r.alpha, r.hoverAlpha, r.pressedAlpha, r.activeBorderAlpha, r.cornerRadius,
                                     r.borderThickness}),
               (std::array<float, 6>{1.0f, 0.6f, 0.6f, 0.8f, 6.0f, 1.0f}));

    const auto& p = s.popup;
    EXPECT_EQ (p.background.getARGB(), sv03_26);
    EXPECT_EQ (p.border.getARGB(), sv03_26);
    EXPECT_EQ ((std::array<float, 4>{p.backgroundAlpha, p.borderAlpha, p.cornerRadius, p.borderThickness}),
               (std::array<float, 4>{0.3f, 0.8f, 6.0f, 1.0f}));
    EXPECT_EQ ((std::array<int, 3>{p.padding, p.knobGap, p.labelGap}), (std::array<int, 3>{16, 8, 4}));
}

// alphaToByte and withFloatAlpha must give the same byte for each alpha. The cases fit clamping to
// 0..1, scaling by 255 and rounding halves to even. So 0.25 gives 63.75 and then 64, 0.5 gives
// 127.5 and then 128, and 0.3 gives 76.5 in float and then 76. Likewise 0.001 gives 0.255 and then
// 0, while -1, 2 and NaN land on 0, 255 and 0.
TEST (ColourAlpha, ClampsAndRoundsFloatAlphas)
{
    const struct
    {
        float alpha;
        int expected;
    } cases[] = {
        {-1.0f, 0},
        {0.0f, 0},
        {0.001f, 0},
        {0.25f, 64},
        {0.3f, 76},
        {0.5f, 128},
        {0.6f, 153},
        {0.999f, 255},
        {1.0f, 255},
        {2.0f, 255},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
    {
        // Labels each failure with the alpha under test, since both expectations share one row.
        SCOPED_TRACE (c.alpha);
        EXPECT_EQ ((int)ui_core::alphaToByte (c.alpha), c.expected);
        // Red serves only as a carrier colour; just the alpha byte of the result is checked.
        EXPECT_EQ ((int)ui_core::withFloatAlpha (juce::Colours::red, c.alpha).getAlpha(), c.expected);
    }
}
} // namespace
