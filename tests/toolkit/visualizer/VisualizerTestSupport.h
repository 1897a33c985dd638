#pragma once

#include "../WidgetTestSupport.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <vector>

// Pictures of the curve view and mouse events without a real pointer.
namespace visualizer_test
{
using widget_test::snapshot;

// An event as JUCE would deliver it to the component, at a position in the component's pixels.
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position)
{
    return widget_test::mouseEventFor (component, position);
}

// The same pixel of the anchor layer, given to an anchor in its own coordinates.
inline juce::MouseEvent mouseEventAtLayerPixel (juce::Component& anchor, juce::Point<float> layerPixel)
{
    return mouseEventAt (anchor, layerPixel - anchor.getPosition().toFloat());
}

// Snapshots hold premultiplied pixels; reading back a translucent blend can move a channel by a step.
inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed()) &&
        close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true) << ", expected "
                                         << expected.toDisplayString (true);
}

// A look with no grid and distinct opaque colours, so that pictures are easy to read.
inline ui_core::WaveformVisualizer::Style plainStyle()
{
    ui_core::WaveformVisualizer::Style style;
    style.background = juce::Colour (0xff000000);
    style.curve = juce::Colour (0xff00ff00);
    style.levelEdge = juce::Colour (0xffff0000);
    style.levelInner = juce::Colour (0xff0000ff);
    style.showGrid = false;
    return style;
}

// Runs of consecutive pixels along a column (or row) that differ from the background: one per line
// crossed, whatever the anti-aliasing spreads it over.
inline int countLinesCrossed (const juce::Image& image, int fixed, bool alongColumn, juce::Colour background)
{
    int runs = 0;
    bool inRun = false;
    const auto length = alongColumn ? image.getHeight() : image.getWidth();
    for (int i = 0; i < length; ++i)
    {
        const auto pixel = alongColumn ? image.getPixelAt (fixed, i) : image.getPixelAt (i, fixed);
        const auto isLine = pixel != background;
        if (isLine && !inRun)
            ++runs;
        inRun = isLine;
    }
    return runs;
}
// The curve view in the theme's colours, roughly as the editor shows it.
inline ui_core::WaveformVisualizer::Style themedStyle()
{
    const auto& tokens = ui_core::theme::visualizerTokens();
    const auto& palette = ui_core::theme::palette();
    const auto margin = (float)ui_core::theme::metrics()[6];

    ui_core::WaveformVisualizer::Style style;
    style.background = palette[5];
    style.curve = tokens.curve;
    style.curveThickness = tokens.curveThickness;
    style.glowEnabled = true;
    style.levelEdge = palette[9];
    style.levelInner = juce::Colours::white;
    style.grid = tokens.grid;
    style.gridThickness = tokens.gridThickness;
    style.cursorLine = tokens.cursorLine;
    style.showCursorLines = true;
    style.marginLeft = style.marginRight = style.marginTop = style.marginBottom = margin;
    style.showSnapGrid = true;
    style.snapLine = tokens.snapLine;
    style.snapLineAlpha = tokens.snapLineAlpha;
    style.snapCentre = tokens.snapCentre;
    style.snapEdge = tokens.snapEdge;
    style.anchor.radius = tokens.anchorRadius;
    style.anchor.borderThickness = tokens.anchorBorderThickness;
    style.anchor.glow = palette[41];
    style.anchor.glowAlpha = 0.5f;
    style.cornerRadius = 6.0f;
    return style;
}

inline std::vector<juce::Point<double>> tanhCurve (double drive)
{
    std::vector<juce::Point<double>> curve;
    for (int i = 0; i < 1024; ++i)
    {
        const auto x = -1.0 + 2.0 * i / 1023.0;
        curve.emplace_back (x, std::tanh (drive * x));
    }
    return curve;
}

inline std::vector<ui_core::SplineAnchorDisplay> tanhAnchors (double drive)
{
    std::vector<ui_core::SplineAnchorDisplay> anchors;
    int id = 0;
    for (const auto x : {-1.0, -0.5, -0.2, 0.0, 0.2, 0.5, 1.0})
        anchors.push_back ({id++, {(x + 1) / 2, (std::tanh (drive * x) + 1) / 2}, std::abs (x) == 1.0});
    return anchors;
}
// The themed view with a tanh curve, anchors, a selection, a hovered anchor, the cursor, the brush
// circle, a lasso and the level at 0.6: everything the curve view can show at once.
inline void showEverything (ui_core::WaveformVisualizer& view)
{
    view.setStyle (themedStyle());
    view.setSize (240, 240);
    view.setGridSpacing (0.125);
    view.setCurvePoints (tanhCurve (3.0));
    view.setLevelMeterEnabled (true);
    view.setLevelMeterValue (0.6);
    view.setAnchorLayerMode (1);
    view.setAnchors (tanhAnchors (3.0));
    view.getAnchorLayer()->setSelectedAnchors ({2});
    view.setAnchorHovered (4, true);
    view.setCursorPosition ({0.8, 0.3});
    view.setBrushIndicatorVisible (true);
    view.setBrushIndicatorRadius (12);
    view.setSelectionRectangle ({30, 150, 60, 45});
}
} // namespace visualizer_test
