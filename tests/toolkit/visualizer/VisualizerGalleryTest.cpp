/*
 * Builds one themed curve view and puts it on a gallery sheet three times, changing it between the
 * calls to sheet.add so that each label names the state the view is in at that call. The sheet is
 * saved as an image for a person to look at. The test also checks one pixel of the busiest state
 * and that the saved file is more than 1000 bytes. Each step keeps the changes made before it, so
 * reordering the blocks changes the pictures.
 */
#include "../GallerySheet.h"
#include "VisualizerTestSupport.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <gtest/gtest.h>

#include <cmath>

// Renders the curve view into gallery/visualizer.png beside the test executable, for a person to
// check the look.
namespace
{
using ui_core::WaveformVisualizer;

// The curve view in the theme's colours, roughly as the editor shows it.
WaveformVisualizer::Style themedStyle()
{
    const auto& tokens = ui_core::theme::visualizerTokens();
    const auto& palette = ui_core::theme::palette();
    // The same metric is used for all four margins, so the plot is inset evenly.
    const auto margin = (float)ui_core::theme::metrics()[6];

    WaveformVisualizer::Style style;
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

// 1024 samples spread evenly over x in [-1, 1]; dividing by 1023 puts i = 0 at exactly -1 and i =
// 1023 at exactly 1, and y = tanh (drive * x) stays inside (-1, 1).
std::vector<juce::Point<double>> tanhCurve (double drive)
{
    std::vector<juce::Point<double>> curve;
    for (int i = 0; i < 1024; ++i)
    {
        const auto x = -1.0 + 2.0 * i / 1023.0;
        curve.emplace_back (x, std::tanh (drive * x));
    }
    return curve;
}

// Seven anchors on the same tanh, with both axes mapped from [-1, 1] to [0, 1]. For drive 3 and x
// = 0.5 the anchor is at (0.75, (tanh 1.5 + 1) / 2 ≈ 0.953). Ids run 0 to 6 in list order, and the
// third field is true only for x = ±1, the two end anchors.
std::vector<ui_core::SplineAnchorDisplay> tanhAnchors (double drive)
{
    std::vector<ui_core::SplineAnchorDisplay> anchors;
    int id = 0;
    for (const auto x : {-1.0, -0.5, -0.2, 0.0, 0.2, 0.5, 1.0})
        anchors.push_back ({id++, {(x + 1) / 2, (std::tanh (drive * x) + 1) / 2}, std::abs (x) == 1.0});
    return anchors;
}
} // namespace

TEST (VisualizerGallery, TanhCurveWithAnchorsGridAndLevelHighlight)
{
    widget_test::GallerySheet sheet ("visualizer", ui_core::theme::palette()[0]);

    WaveformVisualizer view;
    view.setStyle (themedStyle());
    view.setSize (240, 240);
    view.setGridSpacing (0.125);
    view.setCurvePoints (tanhCurve (3.0));
    view.setLevelMeterEnabled (true);
    view.setLevelMeterValue (0.6);
    view.setAnchorLayerMode (1);
    view.setAnchors (tanhAnchors (3.0));
    // Id 2 is the anchor at x = -0.2, and id 4, hovered next, is the one at x = 0.2.
    view.getAnchorLayer()->setSelectedAnchors ({2});
    view.setAnchorHovered (4, true);
    view.setCursorPosition ({0.8, 0.3});
    view.setBrushIndicatorVisible (true);
    view.setBrushIndicatorRadius (12);
    view.setSelectionRectangle ({30, 150, 60, 45});
    sheet.add ("tanh, level 0.6", view);

    // Between the anchors, near x = 0.1, the curve shows the level's inner colour.
    const auto image = visualizer_test::snapshot (view);
    // Plot x 0.55 is curve x 2 * 0.55 - 1 = 0.1, whose value is tanh (3 * 0.1); this lies between
    // anchors 3 and 4. The tolerance of 40 is far wider than colourNear's default of 3.
    const auto onCurve = ui_core::mapToPlot (view.getPlotArea(), {0.55, (std::tanh (0.3) + 1) / 2}).toInt();
    EXPECT_TRUE (visualizer_test::colourNear (image.getPixelAt (onCurve.x, onCurve.y), juce::Colours::white, 40));

    // A level above 1, with the cursor, lasso and hover removed so that only the level differs
    // visibly.
    view.setLevelMeterValue (1.2);
    view.hideCursor();
    view.clearSelectionRectangle();
    view.setAnchorHovered (4, false);
    sheet.add ("level 1.2", view);

    // The last state turns off the glow, snap grid, level meter and anchors, and draws a flatter
    // curve with drive 1.
    auto plain = themedStyle();
    plain.glowEnabled = false;
    plain.showSnapGrid = false;
    view.setStyle (plain);
    view.setLevelMeterEnabled (false);
    view.setAnchorLayerMode (0);
    view.setCurvePoints (tanhCurve (1.0));
    sheet.add ("no level, no anchors", view);

    const auto file = sheet.save();
    EXPECT_GT (file.getSize(), 1000) << file.getFullPathName();
}
