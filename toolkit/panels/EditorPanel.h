#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ui_panels
{
// A toolbar surface: a left group of buttons from the left inset, and a right-aligned group of
// smaller buttons in the space the left group leaves. Hidden left buttons keep their slot; the right
// group closes up around hidden buttons.
class EditorPanel : public juce::Component
{
public:
    struct Style
    {
        int height = 32;              // nominal bar height, for centring the buttons vertically
        int buttonSize = 30;          // side of the left buttons
        int secondaryButtonSize = 24; // side of the right buttons
        int buttonSpacing = 4;
        int secondarySpacing = 2;
        int groupGap = 8; // least gap between the two groups
        int padding = 6;  // left and right inset
        juce::Colour background{0xff555555};
        float backgroundAlpha = 1.0f;
        juce::Colour border{0xff000000};
        float borderAlpha = 0.15f;
        float borderThickness = 1.0f;
        float cornerRadius = 8.0f;
        float shadowAlpha = 0.06f; // no shadow at 0 or less
        int shadowRadius = 3;
        int shadowOffsetY = 1;

        bool operator== (const Style&) const = default;
    };

    EditorPanel();
    ~EditorPanel() override;

    // Stores the style and repaints; the sizes take effect at the next layout.
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    // The buttons stay owned by the caller. The lists hold safe pointers: a button deleted while
    // listed is skipped, like a null entry. Listed buttons not yet inside the panel become visible
    // children; then the panel lays itself out.
    void setLeftButtons (const std::vector<juce::Component*>& buttons);
    void setRightButtons (const std::vector<juce::Component*>& buttons);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    using ButtonList = std::vector<juce::Component::SafePointer<juce::Component>>;

    ButtonList adopt (const std::vector<juce::Component*>& buttons);

    Style style;
    ButtonList leftButtons;
    ButtonList rightButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPanel)
};
} // namespace ui_panels
