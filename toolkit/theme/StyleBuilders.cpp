#include "toolkit/theme/StyleBuilders.h"

#include "toolkit/theme/ThemeTokens.h"

namespace ui_core::theme
{
VerticalSlider::Style amountSliderStyle()
{
    const auto& p = palette();

    VerticalSlider::Style style;
    style.outline = p[20];
    style.outlineHover = p[21];
    style.outlineDrag = p[22];
    style.outlineDisabled = p[12];
    style.fill = p[41].withAlpha ((juce::uint8)0x4c);
    style.fillHover = p[42].withAlpha ((juce::uint8)0x80);
    style.fillDrag = p[43].withAlpha ((juce::uint8)0xb2);
    style.fillDisabled = p[12].withAlpha ((juce::uint8)0x33);
    style.track = p[2].withAlpha ((juce::uint8)0x4c);
    style.focusRing = p[24];
    style.borderThickness = 1.0f;
    style.padding = 1;
    style.reservedSpacing = spacing()[3];
    style.showFocusRing = false;
    style.label = {};
    style.labelColour = p[11];
    style.labelHover = p[8];
    style.labelDrag = p[9];
    style.labelOffsetY = 3;
    return style;
}

std::unique_ptr<VerticalSlider> createAmountSlider()
{
    auto slider = std::make_unique<VerticalSlider>();
    slider->setStyle (amountSliderStyle());
    slider->setRange (0.0, 1.0, 0.0);
    slider->setSkewFactor (1.0, false);
    slider->setTooltip ("amount");
    return slider;
}
} // namespace ui_core::theme
