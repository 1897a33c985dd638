#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Helpers shared by the self-painting buttons.
namespace ui_core
{
// The outline rectangle: the bounds inset by half a pixel, so that a 1-pixel stroke covers whole
// pixels.
inline juce::Rectangle<float> halfPixelInset (juce::Rectangle<float> bounds)
{
    return {bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
            juce::jmax (bounds.getHeight() - 1.0f, 0.0f)};
}

// Icons are drawn in this reference colour, which each state replaces with its own.
inline constexpr juce::uint32 iconReferenceColour = 0xff000000;

// Parses null-terminated UTF-8 SVG text; null when the text is not XML or describes no drawable.
inline std::unique_ptr<juce::Drawable> parseSvg (const char* svgText)
{
    if (auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (svgText)))
        return juce::Drawable::createFromSVG (*xml);
    return nullptr;
}

// A copy of the drawable with the reference colour replaced; null when there is no drawable.
inline std::unique_ptr<juce::Drawable> recolouredCopy (const juce::Drawable* source, juce::Colour colour)
{
    if (source == nullptr)
        return nullptr;
    auto copy = source->createCopy();
    copy->replaceColour (juce::Colour (iconReferenceColour), colour);
    return copy;
}
} // namespace ui_core
