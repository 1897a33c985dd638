/*
 * Maps a typography token to a concrete font. getTypeface picks an embedded face by family and
 * weight. makeFontStyle builds a juce::Font from that face with the token's size and kerning, and
 * scales the size and line height for the rounded family. Families or weights outside the named
 * enumerators fall back to Inter Regular.
 */
#include "toolkit/theme/Typography.h"

#include "toolkit/theme/Fonts.h"

#include <BinaryData.h>

namespace ui_core::theme
{
namespace
{
constexpr float roundedFamilyScale = 1.07f;

juce::Typeface::Ptr nunito (FontWeight weight)
{
    // One lazily created typeface per weight; first-use construction is thread-safe.
    switch (weight)
    {
    case FontWeight::Bold:
    {
        static const auto face =
            fonts::createEmbeddedTypeface (BinaryData::NunitoBold_ttf, BinaryData::NunitoBold_ttfSize);
        return face;
    }
    case FontWeight::Medium:
    {
        static const auto face =
            fonts::createEmbeddedTypeface (BinaryData::NunitoMedium_ttf, BinaryData::NunitoMedium_ttfSize);
        return face;
    }
    case FontWeight::Regular:
    {
        static const auto face =
            fonts::createEmbeddedTypeface (BinaryData::NunitoRegular_ttf, BinaryData::NunitoRegular_ttfSize);
        return face;
    }
    case FontWeight::SemiBold:
    {
        static const auto face =
            fonts::createEmbeddedTypeface (BinaryData::NunitoSemiBold_ttf, BinaryData::NunitoSemiBold_ttfSize);
        return face;
    }
    }
    // Reached only for a weight value outside the four enumerators, since every named case
    // returns.
    return fonts::getInterRegular();
}

juce::Typeface::Ptr jetBrainsMono (FontWeight weight)
{
    switch (weight)
    {
    case FontWeight::Bold:
        return fonts::getJetBrainsMonoBold();
    case FontWeight::Medium:
    case FontWeight::SemiBold:
        return fonts::getJetBrainsMonoMedium();
    case FontWeight::Regular:
        return fonts::getJetBrainsMonoRegular();
    }
    return fonts::getInterRegular();
}
} // namespace

juce::Typeface::Ptr getTypeface (FontFamily family, FontWeight weight)
{
    switch (family)
    {
    case FontFamily::Mono:
        return jetBrainsMono (weight);
    case FontFamily::Rounded:
        return nunito (weight);
    }
    return fonts::getInterRegular();
}

FontStyle makeFontStyle (const TypographyToken& token)
{
    const auto scale = token.family == FontFamily::Rounded ? roundedFamilyScale : 1.0f;

    FontStyle result;
    result.font = juce::Font (getTypeface (token.family, token.weight))
                      .withHeight (token.fontSize * scale)
                      .withExtraKerningFactor (token.letterSpacing);
    result.lineHeight = token.lineHeight * scale;
    result.letterSpacing = token.letterSpacing;
    result.uppercase = token.uppercase;
    return result;
}
} // namespace ui_core::theme
