/*
 * Declares a label whose text, style and highlight are set separately; each setter does nothing
 * when the value is unchanged.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A text that can be switched to a highlight colour.
class DynamicLabel : public juce::Component
{
public:
    // Compared field by field, so setStyle with an equal style skips the repaint.
    struct Style
    {
        juce::Colour textColour{0xffd3d3d3};
        // Used in place of textColour while highlighted.
        juce::Colour highlightColour{0xffffffff};
        juce::Font font{14.0f};
        int justification = juce::Justification::centred;

        bool operator== (const Style&) const = default;
    };

    DynamicLabel();
    ~DynamicLabel() override;

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void setHighlighted (bool shouldBeHighlighted);
    bool isHighlighted() const noexcept { return highlighted; }

    void paint (juce::Graphics& g) override;

private:
    Style style;
    juce::String text;
    bool highlighted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicLabel)
};
} // namespace ui_core
