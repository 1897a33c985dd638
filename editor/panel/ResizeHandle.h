#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace transfer_function_editor
{
// The grip between Harmonic mode's sliders and the curve view. It only reports the drag; the panel
// decides the new height. Message thread only.
class ResizeHandle : public juce::Component
{
public:
    ResizeHandle();
    ~ResizeHandle() override;

    std::function<void()> onDragStart;
    // Vertical distance from the press, in whole pixels, positive downward.
    std::function<void (int)> onDrag;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizeHandle)
};
} // namespace transfer_function_editor
