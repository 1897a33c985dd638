#include "VisualizerTestSupport.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace visualizer_test;

TEST (VisualizerThemedLook, CurveShowsTheLevelsInnerColourBelowTheLevel)
{
    ui_core::WaveformVisualizer view;
    showEverything (view);

    // Between the anchors, near x = 0.1, the curve shows the level's inner colour.
    const auto image = snapshot (view);
    const auto onCurve = ui_core::mapToPlot (view.getPlotArea(), {0.55, (std::tanh (0.3) + 1) / 2}).toInt();
    EXPECT_TRUE (colourNear (image.getPixelAt (onCurve.x, onCurve.y), juce::Colours::white, 40));
}
