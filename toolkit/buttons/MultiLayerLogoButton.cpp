/*
 * Draws the logo as six stacked SVG layers. setLayerSvgs parses each text, and rebuildLayers makes
 * a rest copy and a hover copy per layer before calling resized. resized gives every copy the same
 * scale-and-translate transform. paintButton draws an optional hover background and then the
 * layers in array order, so later layers are painted on top.
 */
#include "toolkit/buttons/MultiLayerLogoButton.h"

#include "toolkit/buttons/ButtonPainting.h"
#include "toolkit/theme/ColourAlpha.h"

namespace ui_core
{
namespace
{
// The width of the layer drawings in their own units. The scale is logoSize divided by this value;
// for example, logoSize 30 gives about 4.72.
constexpr float layerDrawingWidth = 6.35f;
}

MultiLayerLogoButton::MultiLayerLogoButton (const juce::String& name) : juce::Button (name)
{
    // The logo never takes keyboard focus.
    setWantsKeyboardFocus (false);
}

MultiLayerLogoButton::~MultiLayerLogoButton() = default;

void MultiLayerLogoButton::setLayerSvgs (const std::array<const char*, numLayers>& svgTexts)
{
    for (size_t i = 0; i < numLayers; ++i)
        layers[i] = parseSvg (svgTexts[i]);
    rebuildLayers();
    repaint();
}

void MultiLayerLogoButton::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    rebuildLayers();
    repaint();
}

void MultiLayerLogoButton::rebuildLayers()
{
    for (size_t i = 0; i < numLayers; ++i)
    {
        layerVariants[i].first = recolouredCopy (layers[i].get(), style.layerColours[i]);
        layerVariants[i].second = recolouredCopy (layers[i].get(), style.layerHoverColours[i]);
    }
    // Fresh copies have no transform, so the transform is applied again here.
    resized();
}

void MultiLayerLogoButton::resized()
{
    const auto size = (float)style.logoSize;
    const auto scale = size / layerDrawingWidth;
    // The scale is applied first and the translation second, so x and y are in pixels. With width
    // 36, padding 3 and size 30: (36 - 6) / 2 + 3 - 15 = 3.
    const auto x = (float)juce::jmax (getWidth() - 2 * style.padding, 0) / 2.0f + (float)style.padding - size / 2.0f;
    const auto y = (float)juce::jmax (getHeight() - 2 * style.padding, 0) / 2.0f + (float)style.padding - size / 2.0f;
    layerTransform = juce::AffineTransform::scale (scale).translated (x, y);

    for (auto& variant : layerVariants)
        for (auto* copy : {variant.first.get(), variant.second.get()})
            if (copy != nullptr)
                copy->setTransform (layerTransform);
}

void MultiLayerLogoButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    // Pressing looks like hovering.
    const auto isHot = isHighlighted || isDown;

    // The hover background is skipped when its alpha is 0.
    if (isHot && style.hoverBackgroundAlpha > 0.0f)
    {
        g.setColour (withFloatAlpha (style.hoverBackground, style.hoverBackgroundAlpha));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), style.cornerRadius);
    }

    // A layer that failed to parse has null copies and is skipped.
    for (const auto& variant : layerVariants)
        if (const auto* layer = isHot ? variant.second.get() : variant.first.get())
            layer->draw (g, 1.0f);
}
} // namespace ui_core
