#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// The look of the program's popup menus: the framework's drawing with the font and four colours
// from the Style. Colours that the framework does not read are carried for owners.
class ComboBoxPopupLookAndFeel : public juce::LookAndFeel_V4
{
public:
    struct Style
    {
        juce::Font font{14.0f};
        juce::Colour background{0xff555555};
        juce::Colour border{0xff808080};
        juce::Colour text{0xffffffff};
        juce::Colour highlightedText{0xffffffff};
        juce::Colour secondaryText{0xffffffff};
        juce::Colour mutedText{0xff808080};
        juce::Colour shadow{0x40000000};
        juce::Colour highlightedBackground{0x4c808080};
        juce::Colour separator{0x80808080};
        juce::Colour outline{0xff808080};
        float cornerRadius = 6.0f;
        int itemHeight = 12;
        int padding = 6;
        int separatorHeight = 1;

        bool operator== (const Style&) const = default;
    };

    // Starts with the default style; the framework's menu colours stay until the first setStyle.
    ComboBoxPopupLookAndFeel();
    ~ComboBoxPopupLookAndFeel() override;

    // When the style differs: keeps it and sets the menu's background, text, highlighted text and
    // highlighted background colours from it.
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    juce::Font getPopupMenuFont() override;

private:
    Style style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxPopupLookAndFeel)
};
} // namespace ui_core
