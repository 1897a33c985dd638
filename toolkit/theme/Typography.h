#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace ui_core::theme
{
// Values other than the named ones are allowed and select the sans-serif face (Inter Regular).
enum class FontFamily : std::uint8_t
{
    Mono = 0,    // JetBrains Mono
    Rounded = 1, // Nunito
};

// The monospace family has no SemiBold face and gives Medium for it.
enum class FontWeight : std::uint8_t
{
    Bold = 0,
    Medium = 1,
    Regular = 2,
    SemiBold = 3,
};

struct TypographyToken
{
    std::uint8_t variant; // not read by font selection
    FontFamily family;
    FontWeight weight;
    float fontSize;      // pixels, before the family's scale
    float lineHeight;    // pixels, before the family's scale
    float letterSpacing; // extra kerning factor
    bool uppercase;
};

namespace typography
{
inline constexpr TypographyToken code{0, FontFamily::Mono, FontWeight::Regular, 13.0f, 18.0f, 0.0f, false};
inline constexpr TypographyToken body{1, FontFamily::Rounded, FontWeight::Regular, 15.0f, 22.0f, 0.0f, false};
inline constexpr TypographyToken title{1, FontFamily::Rounded, FontWeight::SemiBold, 16.0f, 24.0f, 0.0f, false};
inline constexpr TypographyToken small{1, FontFamily::Rounded, FontWeight::Regular, 12.0f, 18.0f, 0.0f, false};
inline constexpr TypographyToken label{1, FontFamily::Rounded, FontWeight::Medium, 13.0f, 18.0f, 0.05f, false};
} // namespace typography

struct FontStyle
{
    juce::Font font;
    float lineHeight = 0.0f;
    float letterSpacing = 0.0f;
    bool uppercase = false;
};

// Returns a new reference to the shared embedded typeface for the family and weight; each face is
// parsed once per process.
juce::Typeface::Ptr getTypeface (FontFamily family, FontWeight weight);

// The rounded family (Nunito) is set 7 % larger than its nominal size, both in height and line
// height; letter spacing is never scaled.
FontStyle makeFontStyle (const TypographyToken& token);
} // namespace ui_core::theme
