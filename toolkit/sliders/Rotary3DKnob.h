#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A shaded rotary knob: a track arc and a value arc around a round body with a pointer. Value
// handling, dragging and keys are juce::Slider's.
class Rotary3DKnob : public juce::Slider
{
public:
    // Only the named fields are drawn; the reserved ones are carried for the theme.
    struct Style
    {
        juce::Colour reservedColour1{0x00000000};
        juce::Colour reservedColour2{0x00000000};
        juce::Colour reservedColour3{0x00000000};
        juce::Colour reservedColour4{0x00000000};
        float reservedAmount1 = 0.1f;
        juce::Colour reservedColour5{0x00000000};
        float reservedAmount2 = 0.2f;
        float reservedAmount3 = 0.9f;
        juce::Colour ringColour{0x00000000};     // track arc; grey darkened by 0.3 when fully transparent
        juce::Colour valueArcColour{0x00000000}; // value arc; accentColour when fully transparent
        float arcThickness = 3.0f;
        float startAngle = 0.75f * juce::MathConstants<float>::pi; // radians clockwise from 3 o'clock
        float endAngle = 2.25f * juce::MathConstants<float>::pi;   // radians clockwise from 3 o'clock
        juce::Colour reservedColour6{0x00000000};
        float reservedLength = 8.0f;
        float pointerWidth = 2.0f; // factor on the pointer's base width
        juce::Colour reservedColour7{0x00000000};
        float reservedAmount4 = 1.0f;
        bool showFocusRing = false;
        juce::Colour reservedColour8{0x00000000};
        juce::Colour reservedColour9{0x00000000};
        juce::Colour bodyColour{0x00000000};
        juce::Colour accentColour{0x00000000}; // pointer, focus ring, value-arc fallback
        juce::Colour reservedColour10{0x00000000};
        int reservedPadding = 4;
        float reservedMinimumRadius = 16.0f;
        float reservedHoverScale = 1.08f;
        juce::Colour reservedShadow{0x80000000};

        bool operator== (const Style&) const = default;
    };

    // Where the parts of the knob are drawn for a given size and value.
    struct Geometry
    {
        bool compact = false; // 60 pixels or smaller
        juce::Point<float> centre;
        float bodyRadius = 0.0f;
        float arcRadius = 0.0f;
        float arcStart = 0.0f;     // radians clockwise from 12 o'clock
        float arcEnd = 0.0f;       // radians clockwise from 12 o'clock
        float pointerAngle = 0.0f; // radians clockwise from 12 o'clock
        float rimThickness = 0.0f;
        float pointerBarWidth = 0.0f;
    };

    Rotary3DKnob();
    ~Rotary3DKnob() override;

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    // The value's position in the range, 0..1; 0 for an empty or reversed range.
    float getNormalisedValue() const;

    Geometry getGeometry() const;

    bool isHovered() const noexcept { return hovered; }
    bool isDragging() const noexcept { return dragging; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    Style style;
    bool hovered = false;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Rotary3DKnob)
};
} // namespace ui_core
