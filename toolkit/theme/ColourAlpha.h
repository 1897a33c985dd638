#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// Styles pair an opaque colour with a separate float alpha. juce::Colour::withAlpha (float) asserts
// outside 0..1, so every float alpha goes through this one rule: 0 or less (and NaN) gives 0, 1 or
// more gives 255, anything between the nearest integer to 255 * alpha.
inline juce::uint8 alphaToByte (float alpha) noexcept
{
    if (!(alpha > 0.0f))
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return (juce::uint8)juce::roundToInt (alpha * 255.0f);
}

inline juce::Colour withFloatAlpha (juce::Colour colour, float alpha) noexcept
{
    return colour.withAlpha (alphaToByte (alpha));
}
} // namespace ui_core
