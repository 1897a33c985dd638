#include "VisualizerTestSupport.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace visualizer_test;

TEST (VisualizerThemedLook, CurveShowsTheLevelsInnerColourBelowTheLevel)
{
    ui_core::WaveformVisualizer view;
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

    // Between the anchors, near x = 0.1, the curve shows the level's inner colour.
    const auto image = snapshot (view);
    const auto onCurve = ui_core::mapToPlot (view.getPlotArea(), {0.55, (std::tanh (0.3) + 1) / 2}).toInt();
    EXPECT_TRUE (colourNear (image.getPixelAt (onCurve.x, onCurve.y), juce::Colours::white, 40));
}
