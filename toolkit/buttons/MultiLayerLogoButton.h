#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace ui_core
{
// The logo: six SVG layers drawn on top of each other, each recoloured at rest and under the mouse.
// The layer drawings are 6.35 units wide and use the reference colour 0xff000000.
class MultiLayerLogoButton : public juce::Button
{
public:
    static constexpr int numLayers = 6;

    struct Style
    {
        std::array<juce::Colour, numLayers> layerColours{};
        std::array<juce::Colour, numLayers> layerHoverColours{};
        int logoSize = 30;
        int padding = 3;
        float cornerRadius = 8.0f;
        juce::Colour reservedColour{0x00000000};
        juce::Colour hoverBackground{0x00000000};
        float hoverBackgroundAlpha = 0.0f;

        bool operator== (const Style&) const = default;
    };

    explicit MultiLayerLogoButton (const juce::String& componentName);
    ~MultiLayerLogoButton() override;

    // A text that does not parse leaves its layer empty; the other layers are still drawn.
    void setLayerSvgs (const std::array<const char*, numLayers>& svgTexts);
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    // The transform every layer copy is drawn with, as last laid out.
    juce::AffineTransform getLayerTransform() const noexcept { return layerTransform; }

    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    void rebuildLayers();

    Style style;
    std::array<std::unique_ptr<juce::Drawable>, numLayers> layers;
    // First of each pair at rest, second under the mouse.
    std::array<std::pair<std::unique_ptr<juce::Drawable>, std::unique_ptr<juce::Drawable>>, numLayers> layerVariants;
    juce::AffineTransform layerTransform;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiLayerLogoButton)
};
} // namespace ui_core
