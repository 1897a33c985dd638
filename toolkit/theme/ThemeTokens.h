/*
 * Declares the theme's token records: an indexed colour palette; button, icon-button, input, strip
 * and inline-control styles; the curve view's visualiser tokens; and fixed-size numeric scales for
 * opacity, spacing and metrics. Each record is a plain aggregate. The free accessor functions at
 * the end each return a const reference to one record, so callers read tokens but cannot change
 * them. One Scale template serves all three numeric scales, which differ only in element type and
 * count.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>

// The interface's design tokens. Every accessor builds its record on the first call (thread-safe
// static initialisation) and returns the same, never-changing record afterwards. Token colours are
// opaque; where a widget wants transparency its style carries a separate float alpha.
namespace ui_core::theme
{
// Palette readers address colours by index; the indices are part of the interface.
struct Palette
{
    // The count is fixed, so valid indices run from 0 to 60. operator[] does no bounds check,
    // because std::array's operator[] does none either.
    static constexpr std::size_t size = 61;
    std::array<juce::Colour, size> colours;

    const juce::Colour& operator[] (std::size_t index) const { return colours[index]; }
};

struct ButtonVariant
{
    juce::Colour background, backgroundHover, backgroundPressed;
    juce::Colour foreground, foregroundHover, foregroundPressed;
    // One alpha per state: rest, hover and pressed, first untoggled and then toggled. These are
    // separate floats because the token colours themselves are opaque.
    float alpha, hoverAlpha, pressedAlpha, toggledAlpha, toggledHoverAlpha, toggledPressedAlpha;
    float cornerRadius;
    int paddingX, paddingY, height, minimumWidth;
};

// The tinted variant has no corner radius; nothing reads it.
struct TintedButtonVariant
{
    juce::Colour background, backgroundHover, backgroundPressed;
    juce::Colour foreground, foregroundHover, foregroundPressed;
    float alpha, hoverAlpha, pressedAlpha, toggledAlpha, toggledHoverAlpha, toggledPressedAlpha;
    int paddingX, paddingY, height, minimumWidth;
};

// Groups the five button styles; tinted uses its own record, which has no cornerRadius.
struct ButtonVariants
{
    ButtonVariant accent;
    ButtonVariant neutral;
    ButtonVariant raised;
    TintedButtonVariant tinted;
    ButtonVariant ghost;
};

struct VisualizerTokens
{
    juce::Colour background, accentHover, accentMuted, accentBright;
    juce::Colour plotBackground;
    juce::Colour curve;
    juce::Colour grid;
    juce::Colour cursorLine;
    juce::Colour snapLine;
    juce::Colour snapCentre;
    juce::Colour snapEdge;
    // These are the alphas paired with snapLine, snapCentre and snapEdge; the snap lines get their
    // transparency only from these values.
    float snapLineAlpha, snapCentreAlpha, snapEdgeAlpha;
    float curveThickness, gridThickness;
    float reservedSnap0, reservedSnap1, reservedSnap2;
    int plotMargin;
    juce::Colour anchorFill, anchorHighlight;
    float anchorRadius;
    int anchorHitSlop;
    float anchorBorderThickness;
};

// A fixed-length table of values read by index. size repeats the count so that callers can loop
// without naming the alias. operator[] returns a copy and does no bounds check.
template <typename Value, std::size_t count> struct Scale
{
    static constexpr std::size_t size = count;
    std::array<Value, count> values;

    Value operator[] (std::size_t index) const { return values[index]; }
};

using OpacityScale = Scale<float, 28>;
using SpacingScale = Scale<float, 8>;
using Metrics = Scale<int, 8>;

struct IconButtonTokens
{
    juce::Colour iconHover, icon, iconActive, iconDisabled, iconPressed, iconToggled;
    int iconSize, buttonSize, buttonSizeLarge, padding;
    float cornerRadius;
};

struct InputTokens
{
    juce::Colour fieldBackground, text, placeholder, border, focusedBorder, selection, shadow;
};

struct StripTokens
{
    struct Strip
    {
        juce::Colour background, text, border;
        float backgroundAlpha, borderAlpha;
        int height, compactHeight;
        float cornerRadius;
        int borderWidth;
        float shadowAlpha;
        int shadowOffset, shadowRadius;
    };

    struct Readout
    {
        juce::Colour background, backgroundHover, backgroundPressed, text, border, activeBorder;
        float alpha, hoverAlpha, pressedAlpha, activeBorderAlpha, cornerRadius;
        int paddingX, paddingY;
        float borderThickness;
        int columnGap;
        int reserved0, reserved1, reserved2;
    };

    struct Popup
    {
        juce::Colour background, border;
        float backgroundAlpha, borderAlpha, cornerRadius;
        int padding, knobGap, labelGap;
        float borderThickness;
        int knobCount;
        float shadowAlpha;
        int shadowOffset, shadowRadius;
    };

    Strip strip;
    Readout readout;
    Popup popup;
};

struct InlineControlTokens
{
    juce::Colour text, hoverBackground, border;
    float hoverAlpha, borderAlpha, cornerRadius;
    int popupItemHeight, popupPadding;
    float borderThickness;
};

const Palette& palette();
const ButtonVariants& buttonVariants();
const VisualizerTokens& visualizerTokens();
const OpacityScale& opacity();
const SpacingScale& spacing();
const Metrics& metrics();
const IconButtonTokens& iconButtonTokens();
const InputTokens& inputTokens();
const StripTokens& stripTokens();
const InlineControlTokens& inlineControlTokens();
} // namespace ui_core::theme
