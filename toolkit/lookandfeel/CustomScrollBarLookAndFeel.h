#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A flat scroll bar: an optional track and a rounded thumb whose colour follows hover and press.
class CustomScrollBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    struct Style
    {
        juce::Colour thumb{0x4c808080};
        juce::Colour thumbHover{0x80808080};
        juce::Colour thumbDragging{0xb2d3d3d3}; // while the mouse button is down
        juce::Colour track{0x00000000};         // drawn unless fully transparent
        juce::Colour trackHover{0x1a555555};
        juce::Colour reservedColour1{0xff808080};
        juce::Colour reservedColour2{0x00000000};
        float width = 8.0f; // default scroll-bar width, pixels
        float minimumThumb = 16.0f;
        float cornerRadius = 2.0f;
        bool reservedFlag = false;

        bool operator== (const Style&) const = default;
    };

    CustomScrollBarLookAndFeel();
    ~CustomScrollBarLookAndFeel() override;

    void setStyle (const Style& newStyle) { style = newStyle; }
    const Style& getStyle() const noexcept { return style; }

    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    int getDefaultScrollbarWidth() override;

private:
    Style style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomScrollBarLookAndFeel)
};
} // namespace ui_core
