#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui_core
{
// A button that draws one SVG icon, recoloured per state. The icon's drawing uses the reference
// colour 0xff000000; the five recoloured copies are made when the icon or the style changes, so
// painting only picks one.
class IconButton : public juce::Button
{
public:
    struct Style
    {
        juce::Colour icon{0xffd3d3d3};
        juce::Colour iconHover{0xffffffff};
        juce::Colour iconPressed{0xff808080};
        juce::Colour iconDisabled{0xff808080};
        juce::Colour background{0x00000000};        // drawn as is
        juce::Colour backgroundHover{0x00000000};   // drawn with hoverAlpha
        juce::Colour backgroundPressed{0x00000000}; // drawn with pressedAlpha
        juce::Colour focusRing{0x00000000};
        juce::Colour iconToggled{0x00000000};
        juce::Colour reservedColour{0x00000000};
        juce::Colour toggledBorder{0x00000000};
        float hoverAlpha = 0.0f;
        float pressedAlpha = 0.0f;
        float reservedFloat1 = 0.0f;
        float reservedFloat2 = 0.0f;
        float reservedFloat3 = 0.0f;
        float cornerRadius = 6.0f;
        int padding = 6;   // inset of the icon area from the bounds
        int iconSize = 24; // side of the square the icon is fitted into
        bool showFocusRing = false;
        int reservedInt = 0;

        bool operator== (const Style&) const = default;
    };

    explicit IconButton (const juce::String& componentName);
    ~IconButton() override;

    // An unparsable text leaves the button without an icon.
    void setIconSvg (const char* svgText);
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    // The square the icon is fitted into, as last laid out.
    juce::Rectangle<float> getIconArea() const noexcept { return iconArea; }

    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    void rebuildIcons();

    Style style;
    std::unique_ptr<juce::Drawable> baseIcon;
    std::unique_ptr<juce::Drawable> iconNormal, iconHover, iconPressed, iconDisabled, iconToggled;
    juce::Rectangle<float> iconArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
} // namespace ui_core
