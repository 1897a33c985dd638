/*
 * Turns the font files embedded as binary data into typefaces. Each getter keeps its typeface in a
 * function-local static, which C++ initialises once and in a thread-safe way, so a file is parsed
 * only on its first request. The make functions wrap a face in a juce::Font at a pixel height.
 */
#include "toolkit/theme/Fonts.h"

#include <BinaryData.h>

namespace ui_core::fonts
{
namespace
{
// Inter Medium has no public getter; it is reached only through makeInterMediumFont.
juce::Typeface::Ptr getInterMedium()
{
    static const auto face = createEmbeddedTypeface (BinaryData::InterMedium_ttf, BinaryData::InterMedium_ttfSize);
    return face;
}
} // namespace

juce::Typeface::Ptr createEmbeddedTypeface (const void* data, int size)
{
    // The int size from the binary data is converted to the size_t that juce expects.
    return juce::Typeface::createSystemTypefaceFor (data, (size_t)size);
}

juce::Typeface::Ptr getInterRegular()
{
    static const auto face = createEmbeddedTypeface (BinaryData::InterRegular_ttf, BinaryData::InterRegular_ttfSize);
    return face;
}

juce::Typeface::Ptr getJetBrainsMonoRegular()
{
    static const auto face =
        createEmbeddedTypeface (BinaryData::JetBrainsMonoRegular_ttf, BinaryData::JetBrainsMonoRegular_ttfSize);
    return face;
}

juce::Typeface::Ptr getJetBrainsMonoMedium()
{
    static const auto face =
        createEmbeddedTypeface (BinaryData::JetBrainsMonoMedium_ttf, BinaryData::JetBrainsMonoMedium_ttfSize);
    return face;
}

juce::Typeface::Ptr getJetBrainsMonoBold()
{
    static const auto face =
        createEmbeddedTypeface (BinaryData::JetBrainsMonoBold_ttf, BinaryData::JetBrainsMonoBold_ttfSize);
    return face;
}

juce::Font makeInterMediumFont (float height)
{
    // withHeight returns a new Font, so the shared typeface itself is never resized.
    return juce::Font (getInterMedium()).withHeight (height);
}

juce::Font makeMonoMediumFont (float height)
{
    return juce::Font (getJetBrainsMonoMedium()).withHeight (height);
}
} // namespace ui_core::fonts
