#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A compact on/off switch: its button text as a label above an indicator dot. A click flips the
// toggle state; the whole component is painted here, not by the framework's button drawing.
class InlineToggleButton : public juce::ToggleButton
{
public:
    struct Style
    {
        juce::Colour text{0xff808080};
        juce::Colour indicatorOff{0xff555555};
        juce::Colour indicatorOn{0xff90ee90};
        float indicatorDiameter = 8.0f;
        int indicatorGap = 2; // vertical gap between the label row and the dot row
        juce::Colour backgroundOff{0x00000000};
        juce::Colour backgroundOn{0x00000000};
        juce::Colour hover{0xffffffff};
        float hoverAlpha = 0.1f;
        juce::Colour border{0xffffffff};
        float borderAlpha = 0.3f;
        float borderThickness = 1.0f;
        juce::Font valueFont{12.0f}; // not read by the button
        juce::Font labelFont{12.0f};
        int paddingX = 6;
        int paddingY = 4;
        float cornerRadius = 4.0f;

        bool operator== (const Style&) const = default;
    };

    explicit InlineToggleButton (const juce::String& buttonText);
    ~InlineToggleButton() override;

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    // Where the dot is drawn at the current size.
    juce::Rectangle<float> getIndicatorBounds() const;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    Style style;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineToggleButton)
};
} // namespace ui_core
