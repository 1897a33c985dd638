/*
 * Tests WaveformVisualizer's default look, its plot layout, the free functions mapToPlot and
 * mapFromPlot, and the state it keeps for the curve, cursor, selection and grid. The plot-area
 * cases set the margins both before and after setSize, so the view must recompute its plot area
 * from either call. The mapping cases check a round trip from normalised to pixel and back, plus
 * how pixels outside the plot or degenerate plots are clamped. The mouse tests pass
 * member-function pointers so that each handler is checked against the name it reports to
 * onMouseEvent.
 */
#include "toolkit/visualizer/WaveformVisualizer.h"
#include "VisualizerTestSupport.h"

#include <gtest/gtest.h>

using ui_core::WaveformVisualizer;
using namespace visualizer_test;

TEST (WaveformVisualizerStyle, DefaultsMatchTheDocumentedLook)
{
    const WaveformVisualizer::Style style;
    EXPECT_EQ (style.background.getARGB(), 0xff000000u);
    EXPECT_EQ (style.curve.getARGB(), 0xff008000u);
    EXPECT_EQ (style.levelEdge.getARGB(), 0xffffffffu);
    EXPECT_EQ (style.levelInner.getARGB(), 0xffffffffu);
    EXPECT_EQ (style.grid.getARGB(), 0xff555555u);
    EXPECT_EQ (style.cursorLine.getARGB(), 0xffffffffu);
    EXPECT_EQ (style.selectionFill.getARGB(), 0x1affffffu);
    EXPECT_EQ (style.selectionBorder.getARGB(), 0x80ffffffu);
    EXPECT_FLOAT_EQ (style.curveThickness, 2.0f);
    EXPECT_FLOAT_EQ (style.glowWidthFactor, 2.0f);
    EXPECT_FLOAT_EQ (style.glowAlpha, 0.3f);
    EXPECT_TRUE (style.showGrid);
    EXPECT_EQ (style.gridDivisions, 8);
    EXPECT_FALSE (style.showSnapGrid);
    EXPECT_FLOAT_EQ (style.snapLineAlpha, 0.5f);
    EXPECT_FLOAT_EQ (style.snapCentreAlpha, 1.0f);
    EXPECT_FLOAT_EQ (style.snapEdgeAlpha, 1.0f);
    EXPECT_FLOAT_EQ (style.cornerRadius, 0.0f);
    // The anchor style must compare equal to a freshly built SplineAnchor::Style.
    EXPECT_EQ (style.anchor, ui_core::SplineAnchor::Style());
}

TEST (WaveformVisualizer, StartsWithAnEmptyPlotAndNoAnchorLayer)
{
    WaveformVisualizer view;
    EXPECT_TRUE (view.getPlotArea().isEmpty());
    EXPECT_TRUE (view.getCurveValues().empty());
    EXPECT_DOUBLE_EQ (view.getGridSpacing(), 0.1);
    // A new view has anchor layer mode 0 and no anchor layer object.
    EXPECT_EQ (view.getAnchorLayerMode(), 0);
    EXPECT_EQ (view.getAnchorLayer(), nullptr);
    EXPECT_FALSE (view.isCursorVisible());
    EXPECT_FALSE (view.isSelectionVisible());
}

struct PlotAreaCase
{
    int width, height;
    float left, right, top, bottom;
    juce::Rectangle<float> expected;
};

class PlotAreaTest : public ::testing::TestWithParam<PlotAreaCase>
{
};

TEST_P (PlotAreaTest, IsTheBoundsMinusTheMargins)
{
    const auto& c = GetParam();

    // Margins set before and after the size give the same rectangle.
    WaveformVisualizer styledFirst, sizedFirst;
    auto style = styledFirst.getStyle();
    style.marginLeft = c.left;
    style.marginRight = c.right;
    style.marginTop = c.top;
    style.marginBottom = c.bottom;

    // One view gets style then size, the other size then style; both must end with the same plot
    // area.
    styledFirst.setStyle (style);
    styledFirst.setSize (c.width, c.height);
    sizedFirst.setSize (c.width, c.height);
    sizedFirst.setStyle (style);

    EXPECT_EQ (styledFirst.getPlotArea(), c.expected);
    EXPECT_EQ (sizedFirst.getPlotArea(), c.expected);
}

// Worked case {300, 250, 10, 20, 5, 15}: x = left 10, y = top 5, width 300 - 10 - 20 = 270, height
// 250 - 5 - 15 = 230.
INSTANTIATE_TEST_SUITE_P (Margins, PlotAreaTest,
                          ::testing::Values (PlotAreaCase{200, 100, 0, 0, 0, 0, {0, 0, 200, 100}},
                                             PlotAreaCase{200, 100, 8, 8, 8, 8, {8, 8, 184, 84}},
                                             PlotAreaCase{300, 250, 10, 20, 5, 15, {10, 5, 270, 230}},
                                             PlotAreaCase{100, 80, 2.5f, 0.5f, 1.5f, 0, {2.5f, 1.5f, 97, 78.5f}},
                                             // margins that use up the whole width leave a plot without width
                                             PlotAreaCase{100, 80, 50, 50, 0, 0, {50, 0, 0, 80}}));

// Normalised y grows upward: pixel x = left + nx * width and pixel y = bottom - ny * height. For
// example, (0.25, 0.75) gives 10 + 50 = 60 and 120 - 75 = 45. The chosen values are exact in
// float, so the round trip can be compared with equality.
TEST (WaveformVisualizer, NormalisedPointsMapIntoThePlotWithYUp)
{
    const juce::Rectangle<float> plot (10, 20, 200, 100);
    const struct
    {
        juce::Point<double> position01;
        juce::Point<float> pixel;
    } cases[] = {
        {{0, 0}, {10, 120}}, {{1, 1}, {210, 20}},      {{0.5, 0.5}, {110, 70}},
        {{0, 1}, {10, 20}},  {{0.25, 0.75}, {60, 45}}, {{1, 0}, {210, 120}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ui_core::mapToPlot (plot, c.position01), c.pixel) << c.position01.toString();
        EXPECT_EQ (ui_core::mapFromPlot (plot, c.pixel), c.position01) << c.pixel.toString();
    }
}

// A pixel above and to the left of the plot clamps to (0, 1), because the top edge is y = 1. A
// pixel below and to the right clamps to (1, 0).
TEST (WaveformVisualizer, PixelsOutsideThePlotMapToItsEdges)
{
    const juce::Rectangle<float> plot (10, 20, 200, 100);
    EXPECT_EQ (ui_core::mapFromPlot (plot, {-50, -50}), juce::Point<double> (0, 1));
    EXPECT_EQ (ui_core::mapFromPlot (plot, {500, 500}), juce::Point<double> (1, 0));
}

// On an axis with zero or negative extent the mapping must give 0 instead of dividing by that
// extent. The other axis still maps normally, and both results must stay finite.
TEST (WaveformVisualizer, APlotWithoutWidthOrHeightMapsEveryPixelToZero)
{
    for (const auto plot : {juce::Rectangle<float> (10, 20, 0, 100), juce::Rectangle<float> (10, 20, 200, 0),
                            juce::Rectangle<float> (10, 20, 0, 0), juce::Rectangle<float> (10, 20, -30, -5)})
    {
        for (const auto pixel :
             {juce::Point<float> (10, 20), juce::Point<float> (60, 70), juce::Point<float> (-5, 300)})
        {
            const auto mapped = ui_core::mapFromPlot (plot, pixel);
            if (plot.getWidth() <= 0)
            {
                EXPECT_EQ (mapped.x, 0.0) << plot.toString();
            }
            if (plot.getHeight() <= 0)
            {
                EXPECT_EQ (mapped.y, 0.0) << plot.toString();
            }
            EXPECT_TRUE (std::isfinite (mapped.x) && std::isfinite (mapped.y));
        }
    }
}

// Each stored value is (y + 1) / 2, and x is ignored. The values are not clamped: y = 3 stores 2
// and y = -3 stores -1.
TEST (WaveformVisualizer, CurvePointsAreStoredAsNormalisedHeights)
{
    WaveformVisualizer view;
    view.setCurvePoints ({{0, -1}, {0, 1}, {0, 0}, {0.3, 0.5}, {-7, 3}, {0, -3}});

    const std::vector<float> expected{0.0f, 1.0f, 0.5f, 0.75f, 2.0f, -1.0f};
    EXPECT_EQ (view.getCurveValues(), expected);

    view.setCurvePoints ({});
    EXPECT_TRUE (view.getCurveValues().empty());
}

// Clearing an already cleared selection must leave it hidden without any other effect.
TEST (WaveformVisualizer, CursorAndLassoShowAndHide)
{
    WaveformVisualizer view;
    view.setCursorPosition ({0.25, 0.75});
    EXPECT_TRUE (view.isCursorVisible());
    EXPECT_EQ (view.getCursorPosition(), juce::Point<double> (0.25, 0.75));
    view.hideCursor();
    EXPECT_FALSE (view.isCursorVisible());

    view.setSelectionRectangle ({5, 5, 20, 10});
    EXPECT_TRUE (view.isSelectionVisible());
    view.clearSelectionRectangle();
    EXPECT_FALSE (view.isSelectionVisible());
    view.clearSelectionRectangle();
    EXPECT_FALSE (view.isSelectionVisible());
}

TEST (WaveformVisualizer, GridSpacingIsStored)
{
    WaveformVisualizer view;
    // The spacing is stored as given, and 0 is accepted.
    view.setGridSpacing (0.25);
    EXPECT_DOUBLE_EQ (view.getGridSpacing(), 0.25);
    view.setGridSpacing (0.0);
    EXPECT_DOUBLE_EQ (view.getGridSpacing(), 0.0);
}

// Each parameter pairs a mouse handler with the event name it is expected to report.
class MouseEventNameTest
    : public ::testing::TestWithParam<std::pair<void (WaveformVisualizer::*) (const juce::MouseEvent&), const char*>>
{
};

TEST_P (MouseEventNameTest, EveryMouseEventIsReportedWithItsName)
{
    const auto [handler, name] = GetParam();
    WaveformVisualizer view;
    view.setSize (100, 100);

    // Without a callback nothing happens.
    (view.*handler) (mouseEventAt (view, {30, 40}));

    // Each report records the name and the position passed to the callback.
    std::vector<std::pair<juce::String, juce::Point<float>>> reports;
    view.onMouseEvent = [&] (const juce::MouseEvent& event, const juce::String& eventName)
    { reports.emplace_back (eventName, event.position); };

    (view.*handler) (mouseEventAt (view, {30, 40}));

    // Exactly one report must come from one handler call; the call made before the callback was
    // set must not be replayed.
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].first, juce::String (name));
    EXPECT_EQ (reports[0].second, juce::Point<float> (30, 40));
}

INSTANTIATE_TEST_SUITE_P (SixEvents, MouseEventNameTest,
                          ::testing::Values (std::make_pair (&WaveformVisualizer::mouseMove, "mouseMove"),
                                             std::make_pair (&WaveformVisualizer::mouseExit, "mouseExit"),
                                             std::make_pair (&WaveformVisualizer::mouseDown, "mouseDown"),
                                             std::make_pair (&WaveformVisualizer::mouseDrag, "mouseDrag"),
                                             std::make_pair (&WaveformVisualizer::mouseUp, "mouseUp"),
                                             std::make_pair (&WaveformVisualizer::mouseDoubleClick,
                                                             "mouseDoubleClick")));

// mouseEnter and mouseWheelMove must never reach onMouseEvent.
TEST (WaveformVisualizer, EnterAndWheelAreNotReported)
{
    WaveformVisualizer view;
    view.setSize (100, 100);
    int reports = 0;
    view.onMouseEvent = [&] (const juce::MouseEvent&, const juce::String&) { ++reports; };

    const auto event = mouseEventAt (view, {10, 10});
    view.mouseEnter (event);
    view.mouseWheelMove (event, juce::MouseWheelDetails{});
    EXPECT_EQ (reports, 0);
}
