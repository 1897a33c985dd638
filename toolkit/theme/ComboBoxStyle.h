#pragma once

#include "toolkit/inputs/ComboBoxPopupLookAndFeel.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ui_core::theme
{
// The theme's full combo-box look. Only its popup-menu part is applied to any widget: every popup
// menu of the editor takes popupMenu through a ComboBoxPopupLookAndFeel.
struct ComboBoxStyle
{
    juce::Font font{14.0f};
    int justification = juce::Justification::centredLeft;
    bool upperCase = false;
    std::array<juce::Colour, 19> colours{
        juce::Colour (0xffffffff), juce::Colour (0xffffffff), juce::Colour (0xffd3d3d3), juce::Colour (0xffffffff),
        juce::Colour (0xff808080), juce::Colour (0xff808080), juce::Colour (0x00000000), juce::Colour (0x00000000),
        juce::Colour (0x00000000), juce::Colour (0x00000000), juce::Colour (0x00000000), juce::Colour (0x00000000),
        juce::Colour (0x00000000), juce::Colour (0x00000000), juce::Colour (0x00000000), juce::Colour (0xffd3d3d3),
        juce::Colour (0xffffffff), juce::Colour (0xff808080), juce::Colour (0xff808080)};
    std::array<float, 5> alphas{1.0f, 1.0f, 1.0f, 0.6f, 1.0f};
    float cornerRadius = 6.0f;
    std::array<int, 6> sizes{12, 6, 16, 96, 32, 1};
    ComboBoxPopupLookAndFeel::Style popupMenu;

    // Derives popupMenu from the fields above (font, colours, alphas, corner radius and sizes).
    void syncPopupMenuColours();

    bool operator== (const ComboBoxStyle&) const = default;
};
} // namespace ui_core::theme
