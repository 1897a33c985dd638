#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A vertical bar that fills from the bottom up to its value, with a thin thumb at the fill's top and
// an optional caption at the top of the bar. Value handling, dragging and keys are juce::Slider's.
class VerticalSlider : public juce::Slider
{
public:
    struct Style
    {
        juce::Colour outline{0xff808080};      // outline, and base colour of the thumb
        juce::Colour outlineHover{0xffd3d3d3}; // while hovered, unless fully transparent
        juce::Colour outlineDrag{0xffffffff};  // while dragged, unless fully transparent
        juce::Colour outlineDisabled{0xff555555};
        juce::Colour fill{0xffd3d3d3};      // value fill from the bottom
        juce::Colour fillHover{0xffffffff}; // while hovered, unless fully transparent
        juce::Colour fillDrag{0xffffffff};  // while dragged, unless fully transparent
        juce::Colour fillDisabled{0xff808080};
        juce::Colour track{0x00000000}; // inner-area background, drawn unless fully transparent
        juce::Colour focusRing{0x00000000};
        float borderThickness = 1.0f;
        int padding = 2; // inset of the inner area, pixels
        float reservedSpacing = 0.0f;
        float thumbHeight = 2.5f;    // pixels; at least 1 is drawn
        float thumbContrast = 0.15f; // 0..1: how far the thumb moves from the outline colour toward the fill
        float thumbAlpha = 1.2f;     // 0..2: thumb opacity relative to the outline colour's opacity
        bool showFocusRing = false;
        juce::String label;
        juce::Colour labelColour{0x40d3d3d3};
        juce::Colour labelHover{0xb2d3d3d3};
        juce::Colour labelDrag{0xe6d3d3d3};
        int labelOffsetY = 3; // label top below the inner area's top, pixels

        bool operator== (const Style&) const = default;
    };

    VerticalSlider();
    ~VerticalSlider() override;

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    // Replaces the caption; repaints only when the text changes.
    void setLabel (const juce::String& newLabel);

    // The bounds inset by the style's padding, as last laid out.
    juce::Rectangle<float> getInnerArea() const noexcept { return innerArea; }
    // Where the value fill and the thumb are drawn at the current value.
    juce::Rectangle<float> getFillArea() const;
    juce::Rectangle<float> getThumbArea() const;

    bool isHovered() const noexcept { return hovered; }
    bool isDragging() const noexcept { return dragging; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Rectangle<float> computeInnerArea() const;
    float valueProportion() const;

    Style style;
    juce::Rectangle<float> innerArea;
    bool hovered = false;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSlider)
};
} // namespace ui_core
