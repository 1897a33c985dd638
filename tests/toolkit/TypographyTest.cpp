/*
 * Checks the embedded fonts and how faces are chosen from them. Each font resource must be
 * compiled in and start like a TrueType file. getTypeface must map family and weight to faces,
 * with a fallback face for unknown pairs, and repeated calls and fonts of any height must share
 * one typeface object. makeFontStyle must scale the rounded family by 1.07, keep other families
 * unscaled and pass letter spacing and uppercase through.
 */
#include "toolkit/theme/Typography.h"
#include "toolkit/theme/Fonts.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
using namespace ui_core::theme;

struct EmbeddedFace
{
    const char* resourceName;
    const char* familyName;
};

TEST (EmbeddedFonts, EveryFaceIsCompiledInAndParses)
{
    const EmbeddedFace faces[] = {
        {"InterRegular_ttf", "Inter"},
        {"InterMedium_ttf", "Inter"},
        {"JetBrainsMonoRegular_ttf", "JetBrains Mono"},
        {"JetBrainsMonoMedium_ttf", "JetBrains Mono"},
        {"JetBrainsMonoBold_ttf", "JetBrains Mono"},
        {"NunitoRegular_ttf", "Nunito"},
        {"NunitoMedium_ttf", "Nunito"},
        {"NunitoSemiBold_ttf", "Nunito"},
        {"NunitoBold_ttf", "Nunito"},
    };
    for (const auto& face : faces)
    {
        SCOPED_TRACE (face.resourceName);
        int size = 0;
        // getNamedResource fills size with the resource's byte count and returns null for an
        // unknown name.
        const auto* data = BinaryData::getNamedResource (face.resourceName, size);
        ASSERT_NE (data, nullptr);
        // A size over 100000 bytes shows that a whole font file was embedded rather than a stub.
        EXPECT_GT (size, 100000);
        // A font file starts with the TrueType version 1.0 tag.
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (data), 0x00010000u);
    }

    EXPECT_EQ (ui_core::fonts::getInterRegular()->getName(), "Inter");
    EXPECT_EQ (ui_core::fonts::getJetBrainsMonoRegular()->getName(), "JetBrains Mono");
    EXPECT_EQ (getTypeface (FontFamily::Rounded, FontWeight::Regular)->getName(), "Nunito");
}

// Family and weight are plain ints, so values outside the enums, such as 255, can be cast in.
struct SelectionCase
{
    int family;
    int weight;
    // The expected face is fetched through its own accessor at check time and compared by pointer.
    juce::Typeface::Ptr (*expected)();
};

// These wrappers give the rounded-family faces the same signature as the other accessors, so they
// fit the function-pointer fields.
juce::Typeface::Ptr nunitoBold()
{
    return getTypeface (FontFamily::Rounded, FontWeight::Bold);
}
juce::Typeface::Ptr nunitoMedium()
{
    return getTypeface (FontFamily::Rounded, FontWeight::Medium);
}
juce::Typeface::Ptr nunitoRegular()
{
    return getTypeface (FontFamily::Rounded, FontWeight::Regular);
}
juce::Typeface::Ptr nunitoSemiBold()
{
    return getTypeface (FontFamily::Rounded, FontWeight::SemiBold);
}

TEST (TypefaceSelection, FamilyAndWeightTableWithFallbacks)
{
    using namespace ui_core::fonts;
    // Family 0 picks bold, medium, regular and medium for weights 0 to 3. Any other weight,
    // families 1 and 2, and family 255 all fall back to the regular sans face.
    const SelectionCase cases[] = {
        {0, 0, getJetBrainsMonoBold},   {0, 1, getJetBrainsMonoMedium}, {0, 2, getJetBrainsMonoRegular},
        {0, 3, getJetBrainsMonoMedium}, {0, 4, getInterRegular},        {0, 255, getInterRegular},
        {1, 4, getInterRegular},        {2, 0, getInterRegular},        {2, 1, getInterRegular},
        {2, 2, getInterRegular},        {2, 3, getInterRegular},        {255, 2, getInterRegular},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("family " + std::to_string (c.family) + " weight " + std::to_string (c.weight));
        const auto face = getTypeface ((FontFamily)c.family, (FontWeight)c.weight);
        ASSERT_NE (face, nullptr);
        // Pointer equality shows that selection returns the cached face itself, not an equal copy.
        EXPECT_EQ (face.get(), c.expected().get());
    }

    // The four rounded weights are four distinct faces.
    const juce::Typeface* rounded[] = {nunitoBold().get(), nunitoMedium().get(), nunitoRegular().get(),
                                       nunitoSemiBold().get()};
    // Six pairwise checks over the four rounded faces.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE (rounded[i], rounded[j]);
    EXPECT_NE (nunitoSemiBold().get(), getInterRegular().get());
}

TEST (TypefaceSelection, RepeatedCallsShareOneTypeface)
{
    using namespace ui_core::fonts;
    EXPECT_EQ (getInterRegular().get(), getInterRegular().get());
    EXPECT_EQ (getJetBrainsMonoRegular().get(), getJetBrainsMonoRegular().get());
    EXPECT_EQ (getJetBrainsMonoMedium().get(), getJetBrainsMonoMedium().get());
    EXPECT_EQ (getJetBrainsMonoBold().get(), getJetBrainsMonoBold().get());
    EXPECT_EQ (nunitoRegular().get(), nunitoRegular().get());
    // A font built by makeMonoMediumFont uses the cached medium mono face, and the height passed
    // in does not change which face a font gets.
    EXPECT_EQ (makeMonoMediumFont (10.0f).getTypefacePtr().get(), getJetBrainsMonoMedium().get());
    EXPECT_EQ (makeInterMediumFont (10.0f).getTypefacePtr().get(), makeInterMediumFont (20.0f).getTypefacePtr().get());
    EXPECT_NE (makeInterMediumFont (10.0f).getTypefacePtr().get(), getInterRegular().get());
}

TEST (Fonts, FaceFontsHaveTheRequestedHeight)
{
    EXPECT_FLOAT_EQ (ui_core::fonts::makeInterMediumFont (11.0f).getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (ui_core::fonts::makeMonoMediumFont (17.5f).getHeight(), 17.5f);
    EXPECT_EQ (ui_core::fonts::makeInterMediumFont (11.0f).getExtraKerningFactor(), 0.0f);
}

struct FontStyleCase
{
    const char* name;
    const TypographyToken& token;
    juce::Typeface::Ptr (*face)();
    float height;
    float lineHeight;
    float letterSpacing;
};

TEST (MakeFontStyle, ScalesRoundedFamilyAndKeepsLetterSpacing)
{
    // The rounded family is scaled by 1.07, so body is 15 x 1.07 = 16.05 high with a line height
    // of 23.54, while the code style's mono face stays at 13 and 18. Only label carries letter
    // spacing, 0.05, which also becomes the font's extra kerning factor.
    const FontStyleCase cases[] = {
        {"code", typography::code, ui_core::fonts::getJetBrainsMonoRegular, 13.0f, 18.0f, 0.0f},
        {"body", typography::body, nunitoRegular, 15.0f * 1.07f, 22.0f * 1.07f, 0.0f},
        {"title", typography::title, nunitoSemiBold, 16.0f * 1.07f, 24.0f * 1.07f, 0.0f},
        {"small", typography::small, nunitoRegular, 12.0f * 1.07f, 18.0f * 1.07f, 0.0f},
        {"label", typography::label, nunitoMedium, 13.0f * 1.07f, 18.0f * 1.07f, 0.05f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto style = makeFontStyle (c.token);
        EXPECT_EQ (style.font.getTypefacePtr().get(), c.face().get());
        EXPECT_FLOAT_EQ (style.font.getHeight(), c.height);
        EXPECT_FLOAT_EQ (style.font.getExtraKerningFactor(), c.letterSpacing);
        EXPECT_FLOAT_EQ (style.lineHeight, c.lineHeight);
        EXPECT_FLOAT_EQ (style.letterSpacing, c.letterSpacing);
        EXPECT_FALSE (style.uppercase);
        EXPECT_FALSE (style.font.isBold());
    }

    // An out-of-range family 7 on the small token falls back to the regular sans face and gets no
    // 1.07 scaling, so height and line height stay 12 and 18; the uppercase flag still passes
    // through.
    TypographyToken shouting = typography::small;
    shouting.uppercase = true;
    shouting.family = (FontFamily)7;
    const auto style = makeFontStyle (shouting);
    EXPECT_TRUE (style.uppercase);
    EXPECT_FLOAT_EQ (style.font.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (style.lineHeight, 18.0f);
    EXPECT_EQ (style.font.getTypefacePtr().get(), ui_core::fonts::getInterRegular().get());
}
} // namespace
