#pragma once

#include "toolkit/theme/ColourAlpha.h"

#include <juce_graphics/juce_graphics.h>

namespace ui_panels
{
// Paints a panel's surface outline path: its drop shadow (none when shadowAlpha is 0 or less), its
// fill and its outline (none when borderAlpha is 0 or less). Style is any panel style record with the
// shadow, background and border fields of EditorPanel::Style.
template <typename Style> void paintPanelSurface (juce::Graphics& g, const juce::Path& surface, const Style& style)
{
    if (style.shadowAlpha > 0.0f)
        juce::DropShadow (ui_core::withFloatAlpha (juce::Colours::black, style.shadowAlpha), style.shadowRadius,
                          {0, style.shadowOffsetY})
            .drawForPath (g, surface);

    g.setColour (ui_core::withFloatAlpha (style.background, style.backgroundAlpha));
    g.fillPath (surface);

    if (style.borderAlpha > 0.0f)
    {
        g.setColour (ui_core::withFloatAlpha (style.border, style.borderAlpha));
        g.strokePath (surface, juce::PathStrokeType (style.borderThickness));
    }
}
} // namespace ui_panels
