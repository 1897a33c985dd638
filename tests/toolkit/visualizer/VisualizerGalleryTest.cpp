#include "VisualizerTestSupport.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <gtest/gtest.h>

#include <cmath>

using ui_core::WaveformVisualizer;

namespace
{
// Pictures for a person to look at: $GF_GALLERY_DIR, or "gallery" beside the test's working folder.
juce::File galleryFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("GF_GALLERY_DIR", {});
    auto folder = fromEnvironment.isNotEmpty() ? juce::File (fromEnvironment)
                                               : juce::File::getCurrentWorkingDirectory().getChildFile ("gallery");
    folder.createDirectory();
    return folder;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

// The curve view in the theme's colours, as the editor shows it.
WaveformVisualizer::Style themedStyle()
{
    const auto& tokens = ui_core::theme::visualizerTokens();
    const auto& palette = ui_core::theme::palette();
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
} // namespace

TEST (VisualizerGallery, TanhCurveWithAnchorsGridAndLevelHighlight)
{
    WaveformVisualizer view;
    view.setStyle (themedStyle());
    view.setSize (480, 480);
    view.setGridSpacing (0.125);

    std::vector<juce::Point<double>> curve;
    for (int i = 0; i < 1024; ++i)
    {
        const auto x = -1.0 + 2.0 * i / 1023.0;
        curve.emplace_back (x, std::tanh (3.0 * x));
    }
    view.setCurvePoints (curve);
    view.setLevelMeterEnabled (true);
    view.setLevelMeterValue (0.6);

    view.setAnchorLayerMode (1);
    std::vector<ui_core::SplineAnchorDisplay> anchors;
    int id = 0;
    for (const auto x : {-1.0, -0.5, -0.2, 0.0, 0.2, 0.5, 1.0})
        anchors.push_back ({id++, {(x + 1) / 2, (std::tanh (3.0 * x) + 1) / 2}, std::abs (x) == 1.0});
    view.setAnchors (anchors);
    view.getAnchorLayer()->setSelectedAnchors ({2});
    view.setAnchorHovered (4, true);

    view.setCursorPosition ({0.8, 0.3});
    view.setBrushIndicatorVisible (true);
    view.setBrushIndicatorRadius (24);
    view.setSelectionRectangle ({60, 300, 120, 90});

    const auto image = visualizer_test::snapshot (view);
    const auto file = galleryFolder().getChildFile ("waveform-visualizer.png");
    ASSERT_TRUE (writePng (image, file)) << file.getFullPathName();
    EXPECT_GT (file.getSize(), 1000);

    // The picture holds the curve: between the anchors, near x = 0.1, it shows the level's inner colour.
    const auto onCurve = ui_core::mapToPlot (view.getPlotArea(), {0.55, (std::tanh (0.3) + 1) / 2}).toInt();
    EXPECT_TRUE (visualizer_test::colourNear (image.getPixelAt (onCurve.x, onCurve.y), juce::Colours::white, 40));
}
