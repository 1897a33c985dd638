#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A one-line text that ignores the mouse and never takes keyboard focus.
class TextLabel : public juce::Component
{
public:
    struct Style
    {
        juce::Font font{14.0f};
        int justification = juce::Justification::centred;
        bool upperCase = false;
        juce::Colour text{0xffffffff};
        juce::Colour textDisabled{0xff808080};
        juce::Colour background{0x00000000}; // filled only when its alpha is not 0
        int paddingX = 0;
        int paddingY = 0;
        bool showFocusRing = false;
        juce::Colour focusRing{0x00000000};
        float focusRingThickness = 1.0f;
        int reservedInt = 0;
        int minimumHeight = 0; // lower bound of the preferred height

        bool operator== (const Style&) const = default;
    };

    explicit TextLabel (const juce::String& text);
    ~TextLabel() override;

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }
    const juce::String& getText() const noexcept { return text; }

    // The font's height plus the vertical padding, at least minimumHeight, rounded up.
    int getPreferredHeight() const;

    // The padded area the text is fitted into, as last laid out.
    juce::Rectangle<float> getTextArea() const noexcept { return textArea; }

    void paint (juce::Graphics& g) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

private:
    juce::Rectangle<float> computeTextArea() const;

    Style style;
    juce::String text;
    juce::Rectangle<float> textArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextLabel)
};
} // namespace ui_core
