#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
// A single-line text field drawn by the framework's look-and-feel, coloured from its Style, that
// reports Return, Escape and the loss of focus to its owner.
class TextEditor : public juce::TextEditor
{
public:
    struct Style
    {
        juce::Font font{14.0f};
        int justification = juce::Justification::centredLeft;
        juce::Colour text{0xffffffff};
        juce::Colour border{0xff808080};      // carried, not applied
        juce::Colour placeholder{0xff808080}; // carried, not applied
        juce::Colour highlight{0xffadd8e6};
        juce::Colour background{0xff555555};
        juce::Colour outline{0xff808080};
        juce::Colour focusedOutline{0xffadd8e6};
        juce::Colour shadow{0x00000000};
        float backgroundAlpha = 0.8f;
        float highlightAlpha = 0.3f;
        float outlineAlpha = 0.7f;
        float focusedOutlineAlpha = 0.8f;
        float shadowAlpha = 0.5f;
        float cornerRadius = 4.0f; // carried, not applied
        int leftIndent = 8;
        int topIndent = 4;
        int preferredHeight = 28; // carried, not applied
        bool multiLine = false;
        bool readOnly = false;
        bool reservedFlag = true;

        bool operator== (const Style&) const = default;
    };

    explicit TextEditor (const juce::String& componentName);
    ~TextEditor() override;

    // Each is called on the message thread; an empty callback is skipped. With onReturn or
    // onEscape empty, the key goes to juce::TextEditor as usual.
    std::function<void()> onReturn;
    std::function<void()> onEscape;
    std::function<void()> onFocusLost;

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    bool keyPressed (const juce::KeyPress& key) override;
    void focusLost (FocusChangeType cause) override;

private:
    void applyStyle();

    Style style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditor)
};
} // namespace ui_core
