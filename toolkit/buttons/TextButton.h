#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_core
{
// A self-painting text button. Its text is its own, independent of juce::Button's button text.
class TextButton : public juce::Button
{
public:
    struct Style
    {
        juce::Font font{14.0f};
        int justification = juce::Justification::centred;
        bool upperCase = false;
        juce::Colour text{0xffffffff};
        juce::Colour textHover{0xffffffff};
        juce::Colour textPressed{0xffd3d3d3};
        juce::Colour textDisabled{0xff808080};
        juce::Colour textToggled{0x00000000}; // used only when its alpha is not 0
        juce::Colour background{0x00000000};
        juce::Colour backgroundHover{0x00000000};
        juce::Colour backgroundPressed{0x00000000};
        juce::Colour backgroundToggled{0x00000000};
        juce::Colour border{0x00000000};
        juce::Colour borderHover{0x00000000};
        juce::Colour borderPressed{0x00000000};
        juce::Colour borderToggled{0x00000000};
        juce::Colour reservedColour{0x00000000};
        float backgroundAlpha = 0.0f;
        float hoverAlpha = 0.0f;
        float pressedAlpha = 0.0f;
        float toggledAlpha = 0.0f;
        float toggledHoverAlpha = 0.0f;
        float toggledPressedAlpha = 0.0f;
        float cornerRadius = 6.0f;
        int paddingX = 10;
        int paddingY = 6;
        int minimumWidth = 48; // size hints for owners; the button does not read them
        int height = 28;
        bool reservedFlag = false;

        bool operator== (const Style&) const = default;
    };

    explicit TextButton (const juce::String& componentName);
    ~TextButton() override;

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    // The padded area the text is fitted into, as last laid out.
    juce::Rectangle<float> getTextArea() const noexcept { return textArea; }

    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    juce::Rectangle<float> computeTextArea() const;

    Style style;
    juce::String text;
    juce::Rectangle<float> textArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButton)
};
} // namespace ui_core
