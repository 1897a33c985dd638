#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// One spline anchor as the curve view shows it. position01 is (x01, y01) in [0, 1] x [0, 1], with
// y01 = 1 at the top of the plot.
struct SplineAnchorDisplay
{
    int anchorId = 0;
    juce::Point<double> position01;
    bool isEndpoint = false;
};
} // namespace ui_core
