#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
// One draggable dot of the curve view's anchor layer. The layer places it so that its centre sits on
// the anchor's point and owns it; the dot only draws itself and reports presses, drags and releases.
class SplineAnchor : public juce::Component
{
public:
    struct Style
    {
        juce::Colour fill{0xffd3d3d3};
        juce::Colour border{0xff555555};
        float radius = 4.0f;          // pixels
        float borderThickness = 1.5f; // 0 or less draws no outline
        juce::Colour reservedColour{0xff0000ff};
        float reservedAmount = 0.4f;
        float hitRadius = 8.0f; // pixels; also sets the component's size
        juce::Colour glow{0xff0000ff};
        float glowAlpha = 1.0f;  // replaces the glow colour's alpha
        float glowRadius = 6.0f; // pixels

        bool operator== (const Style&) const = default;
    };

    using DragCallback = std::function<void (SplineAnchor*, juce::Point<double>)>;

    SplineAnchor();
    ~SplineAnchor() override;

    // Raised by mouseDown / mouseDrag / mouseUp while interactive, with the anchor's position.
    DragCallback onDragStart;
    DragCallback onDrag;
    DragCallback onDragEnd;
    // Forwarded by the layer; the anchor itself never raises it.
    std::function<void (SplineAnchor*)> onAnchorEvent;

    // Resizes the dot to a square of side 2 + 2 x hitRadius, keeping its top-left corner; the layer
    // re-places it afterwards.
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    // Where the mouse was at the last press, drag or release, in this component's pixels. The layer
    // reads it to follow a drag, so a drag is driven by its events rather than by the desktop pointer.
    juce::Point<float> getLastMousePosition() const noexcept { return lastMousePosition; }

    // Read and written by the layer and the visualiser.
    juce::Point<double> position; // (x01, y01)
    bool interactive = true;      // presses raise the drag callbacks
    bool isEndpoint = false;      // stored only
    bool hovered = false;
    bool primary = false; // set while pressed and by the visualiser
    bool selected = false;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    Style style;
    juce::Point<float> lastMousePosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplineAnchor)
};
} // namespace ui_core
