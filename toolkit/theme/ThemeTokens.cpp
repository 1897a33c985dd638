/*
 * Defines the theme token records: the palette, the button variants, the visualizer, icon-button,
 * input, strip and inline-control tokens, and the opacity, spacing and metric scales. Every colour
 * comes from hsv with one shared hue and full alpha, so tokens differ only in saturation and
 * brightness. Each public accessor keeps its record in a function-local static, which is built
 * once in a thread-safe way on the first call and returned by reference afterwards. Many tokens
 * rebuild the same saturation and brightness pair instead of indexing the palette.
 */
#include "toolkit/theme/ThemeTokens.h"

namespace ui_core::theme
{
namespace
{
// Every token colour shares one warm hue and is opaque; the framework's own HSV conversion does the
// rounding, so these values match what any other JUCE code computes from the same numbers.
constexpr float tokenHue = 0.0167f;

// juce::Colour's hue, saturation, brightness and byte-alpha constructor; alpha 255 makes the
// colour opaque.
juce::Colour hsv (float saturation, float brightness)
{
    return juce::Colour (tokenHue, saturation, brightness, (juce::uint8)255);
}

struct SaturationBrightness
{
    float s, v;
};

Palette buildPalette()
{
    // Pairs repeat across indices; for example, 7, 20, 23, 34, 41 and 45 all hold (0.46, 0.90),
    // the same pair the button and visualizer tokens use as their accent.
    static constexpr std::array<SaturationBrightness, Palette::size> entries{{
        {0.03f, 0.20f}, {0.02f, 0.14f}, {0.03f, 0.26f}, {0.04f, 0.32f}, {0.02f, 0.14f}, // 0-4
        {0.02f, 0.08f}, {0.02f, 0.08f}, {0.46f, 0.90f}, {0.02f, 0.70f}, {0.37f, 0.98f}, // 5-9
        {0.02f, 0.14f}, {0.04f, 0.42f}, {0.04f, 0.32f}, {0.02f, 0.08f}, {0.02f, 0.08f}, // 10-14
        {0.02f, 0.08f}, {0.03f, 0.26f}, {0.03f, 0.20f}, {0.04f, 0.32f}, {0.48f, 0.88f}, // 15-19
        {0.46f, 0.90f}, {0.47f, 0.99f}, {0.35f, 0.99f}, {0.46f, 0.90f}, {0.48f, 0.88f}, // 20-24
        {0.02f, 0.08f}, {0.02f, 0.86f}, {0.03f, 0.54f}, {0.03f, 0.26f}, {0.48f, 0.88f}, // 25-29
        {0.47f, 1.00f}, {0.02f, 0.08f}, {0.50f, 0.78f}, {0.04f, 0.42f}, {0.46f, 0.90f}, // 30-34
        {0.03f, 0.66f}, {0.02f, 0.70f}, {0.03f, 0.26f}, {0.04f, 0.32f}, {0.04f, 0.42f}, // 35-39
        {0.02f, 0.08f}, {0.46f, 0.90f}, {0.47f, 0.99f}, {0.48f, 0.88f}, {0.02f, 0.08f}, // 40-44
        {0.46f, 0.90f}, {0.02f, 0.70f}, {0.47f, 0.99f}, {0.02f, 0.14f}, {0.04f, 0.32f}, // 45-49
        {0.02f, 0.14f}, {0.47f, 0.99f}, {0.50f, 0.78f}, {0.47f, 1.00f}, {0.02f, 0.08f}, // 50-54
        {0.02f, 0.14f}, {0.03f, 0.20f}, {0.02f, 0.70f}, {0.03f, 0.26f}, {0.02f, 0.08f}, // 55-59
        {0.02f, 0.70f},                                                                 // 60
    }};

    Palette result;
    for (std::size_t i = 0; i < Palette::size; ++i)
        result.colours[i] = hsv (entries[i].s, entries[i].v);
    return result;
}

ButtonVariant makeVariant (juce::Colour bg, juce::Colour bgHover, juce::Colour bgPressed, juce::Colour fg,
                           juce::Colour fgHover, juce::Colour fgPressed, std::array<float, 6> alphas,
                           float cornerRadius, int paddingX, int paddingY)
{
    // The six alphas are spread in order, and every variant built here gets 32 and 72 as its last
    // two fields.
    return {bg,        bgHover,   bgPressed, fg,           fgHover,  fgPressed, alphas[0], alphas[1], alphas[2],
            alphas[3], alphas[4], alphas[5], cornerRadius, paddingX, paddingY,  32,        72};
}

ButtonVariants buildButtonVariants()
{
    const auto dark = hsv (0.02f, 0.08f);
    const auto panel = hsv (0.02f, 0.14f);
    const auto border = hsv (0.04f, 0.32f);
    const auto secondaryText = hsv (0.02f, 0.70f);
    const auto accent = hsv (0.46f, 0.90f);

    ButtonVariants v;
    // The accent variant uses the dark colour as its foreground in all three states.
    v.accent = makeVariant (accent, hsv (0.47f, 0.99f), hsv (0.48f, 0.88f), dark, dark, dark,
                            {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.25f}, 8.0f, 16, 8);
    v.neutral = makeVariant (panel, panel, panel, secondaryText, secondaryText, hsv (0.37f, 0.98f),
                             {0.4f, 0.6f, 0.6f, 0.4f, 0.6f, 0.6f}, 6.0f, 16, 8);
    v.raised = makeVariant (border, border, border, secondaryText, secondaryText, panel,
                            {0.4f, 0.6f, 0.6f, 0.4f, 0.6f, 0.6f}, 8.0f, 16, 8);
    v.tinted = {accent, accent, accent, dark, dark, dark, 0.2f, 0.3f, 0.4f, 0.6f, 0.8f, 2.0f, 16, 8, 32, 72};
    v.ghost = makeVariant (border, border, border, secondaryText, secondaryText, panel,
                           {0.0f, 0.0f, 0.3f, 0.1f, 0.2f, 0.25f}, 8.0f, 0, 0);
    return v;
}

VisualizerTokens buildVisualizerTokens()
{
    // The grid and all three snap colours share this border colour, so only their alphas set them
    // apart.
    const auto border = hsv (0.04f, 0.32f);

    VisualizerTokens t;
    t.background = hsv (0.02f, 0.14f);
    t.accentHover = hsv (0.47f, 0.99f);
    t.accentMuted = hsv (0.50f, 0.78f);
    t.accentBright = hsv (0.47f, 1.00f);
    t.plotBackground = hsv (0.03f, 0.20f);
    t.curve = hsv (0.46f, 0.90f);
    t.grid = border;
    t.cursorLine = hsv (0.47f, 0.99f);
    t.snapLine = border;
    t.snapCentre = border;
    t.snapEdge = border;
    // Snap lines are drawn at 0.6 opacity, while the centre and edge lines are drawn fully opaque.
    t.snapLineAlpha = 0.6f;
    t.snapCentreAlpha = 1.0f;
    t.snapEdgeAlpha = 1.0f;
    t.curveThickness = 2.0f;
    t.gridThickness = 1.0f;
    t.reservedSnap0 = 1.0f;
    t.reservedSnap1 = 1.0f;
    t.reservedSnap2 = 1.0f;
    t.plotMargin = 16;
    t.anchorFill = hsv (0.02f, 0.08f);
    t.anchorHighlight = hsv (0.47f, 0.99f);
    // visualizerStyle scales this by 1.25 for the drawn anchor.
    t.anchorRadius = 3.75f;
    t.anchorHitSlop = 4;
    t.anchorBorderThickness = 1.5f;
    return t;
}

StripTokens buildStripTokens()
{
    StripTokens t;
    // The strip, readout and popup records are filled positionally, so reordering StripTokens'
    // members silently changes what these numbers mean.
    t.strip = {hsv (0.02f, 0.14f), hsv (0.02f, 0.70f), hsv (0.03f, 0.20f), 1.0f, 0.8f, 16, 16, 6.0f, 1, 0.06f, 1, 3};
    t.readout = {hsv (0.03f, 0.20f),
                 hsv (0.03f, 0.26f),
                 hsv (0.02f, 0.14f),
                 hsv (0.02f, 0.70f),
                 hsv (0.03f, 0.20f),
                 hsv (0.03f, 0.26f),
                 1.0f,
                 0.6f,
                 0.6f,
                 0.8f,
                 6.0f,
                 8,
                 4,
                 1.0f,
                 2,
                 0,
                 0,
                 0};
    t.popup = {hsv (0.03f, 0.26f), hsv (0.03f, 0.26f), 0.3f, 0.8f, 6.0f, 16, 8, 4, 1.0f, 3, 0.14f, 4, 9};
    return t;
}
} // namespace

const Palette& palette()
{
    static const Palette record = buildPalette();
    return record;
}

const ButtonVariants& buttonVariants()
{
    static const ButtonVariants record = buildButtonVariants();
    return record;
}

const VisualizerTokens& visualizerTokens()
{
    static const VisualizerTokens record = buildVisualizerTokens();
    return record;
}

const OpacityScale& opacity()
{
    // Entries 0 to 2 (0.4, 0.6, 0.8) feed the combo-box alphas, and entry 6 (0.4) feeds the text
    // editor's background alpha.
    static const OpacityScale record{{
        0.4f, 0.6f, 0.8f, 0.4f,  0.6f, 0.8f, 0.4f, 0.6f, 0.6f, 0.4f, 0.6f, 0.6f, 0.1f, 0.2f,
        0.3f, 0.1f, 0.2f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.8f, 0.6f, 0.4f,
    }};
    return record;
}

const SpacingScale& spacing()
{
    // Entry 3 (6 pixels) sets the corner radius of the text editor and the combo box.
    static const SpacingScale record{{0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 8.0f, 10.0f, 12.0f}};
    return record;
}

const Metrics& metrics()
{
    // Entries 1 and 2 (16 and 8) set the combo popup's item height and padding, and entry 6 (8)
    // sets the visualizer margins.
    static const Metrics record{{6, 16, 8, 0, 2, 4, 8, 12}};
    return record;
}

const IconButtonTokens& iconButtonTokens()
{
    // This is also positional, so the order of IconButtonTokens' fields decides which colour and
    // size each value becomes.
    static const IconButtonTokens record{
        hsv (0.46f, 0.90f),
        hsv (0.02f, 0.70f),
        hsv (0.47f, 0.99f),
        hsv (0.04f, 0.32f),
        hsv (0.02f, 0.14f),
        hsv (0.46f, 0.90f),
        14,
        24,
        26,
        6,
        8.0f,
    };
    return record;
}

const InputTokens& inputTokens()
{
    // Positional like the records above, so these seven colours follow InputTokens' field order.
    static const InputTokens record{
        hsv (0.02f, 0.08f), hsv (0.02f, 0.86f), hsv (0.03f, 0.54f), hsv (0.03f, 0.26f),
        hsv (0.48f, 0.88f), hsv (0.47f, 1.00f), hsv (0.02f, 0.08f),
    };
    return record;
}

const StripTokens& stripTokens()
{
    static const StripTokens record = buildStripTokens();
    return record;
}

const InlineControlTokens& inlineControlTokens()
{
    // Positional as well, so the values follow InlineControlTokens' field order.
    static const InlineControlTokens record{
        hsv (0.02f, 0.70f), hsv (0.03f, 0.26f), hsv (0.03f, 0.26f), 0.6f, 0.8f, 4.0f, 16, 6, 1.0f,
    };
    return record;
}
} // namespace ui_core::theme
