/*
 * Tests how WaveformVisualizer paints, both through pixels read from snapshots and through the
 * pure helpers makeSnapGridLines and makeLevelGradient. Most tests lay the view out at 220 x 220
 * with 10-pixel margins, so the plot is the 200 x 200 square at (10, 10). They then compare pixels
 * with the distinct opaque colours of plainStyle, whose black background marks every untouched
 * pixel. Curve x runs from -1 to 1 across the plot and y from -1 at the bottom to 1 at the top.
 * Cursor and snap positions use 0 to 1 with y pointing up.
 */
#include "VisualizerTestSupport.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <gtest/gtest.h>

#include <cmath>

using ui_core::WaveformVisualizer;
using namespace visualizer_test;

namespace
{
// plainStyle's background, so any pixel the view leaves undrawn reads as exactly this colour.
const juce::Colour black (0xff000000);

// A flat curve through the middle of the plot (y = 0), sampled at n points.
std::vector<juce::Point<double>> flatCurve (int n, double y = 0.0)
{
    std::vector<juce::Point<double>> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back (-1.0 + 2.0 * i / juce::jmax (1, n - 1), y);
    return points;
}

// 220 x 220 with a 200 x 200 plot at (10, 10).
void layOut (WaveformVisualizer& view, WaveformVisualizer::Style style)
{
    // The margins are set here over whatever the given style holds, so every caller gets the
    // 200-pixel plot.
    style.marginLeft = style.marginRight = style.marginTop = style.marginBottom = 10.0f;
    view.setStyle (style);
    view.setSize (220, 220);
}

// The plain look with a 4-pixel flat curve across the plot and the level highlight on; returns the
// look it set.
WaveformVisualizer::Style layOutFlatCurveWithLevel (WaveformVisualizer& view)
{
    auto style = plainStyle();
    // A 4-pixel stroke covers row 110 fully, so the pixels the tests sample there show the
    // stroke's colour without anti-aliasing at its rim.
    style.curveThickness = 4.0f;
    layOut (view, style);
    view.setCurvePoints (flatCurve (256));
    view.setLevelMeterEnabled (true);
    return style;
}
} // namespace

TEST (WaveformVisualizerPaint, BackgroundFillsTheComponentOrARoundedRectangle)
{
    WaveformVisualizer view;
    auto style = plainStyle();
    style.background = juce::Colour (0xff203040);
    layOut (view, style);

    // With no corner radius set, the background reaches the corner pixels. After a radius of 20,
    // the corner is transparent and the centre is still filled.
    auto image = snapshot (view);
    EXPECT_EQ (image.getPixelAt (0, 0), style.background);
    EXPECT_EQ (image.getPixelAt (219, 219), style.background);

    style.cornerRadius = 20.0f;
    view.setStyle (style);
    image = snapshot (view);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (110, 110), style.background);
}

TEST (WaveformVisualizerPaint, MainGridDrawsDivisionsPlusOneLinesEachWay)
{
    struct Case
    {
        int divisions, expectedLines;
    };
    // Fewer than one division leaves only the plot outline: two lines crossed each way.
    for (const auto c : {Case{8, 9}, Case{4, 5}, Case{1, 2}, Case{0, 2}, Case{-3, 2}})
    {
        WaveformVisualizer view;
        auto style = plainStyle();
        style.showGrid = true;
        style.grid = juce::Colour (0xff808080);
        style.gridDivisions = c.divisions;
        layOut (view, style);

        const auto image = snapshot (view);
        // Between the vertical lines (plot x 10 .. 210, 8 divisions of 25 px) and likewise across.
        EXPECT_EQ (countLinesCrossed (image, 23, true, black), c.expectedLines) << c.divisions;
        EXPECT_EQ (countLinesCrossed (image, 23, false, black), c.expectedLines) << c.divisions;
    }
}

TEST (WaveformVisualizerPaint, MainGridOfEightDivisionsSitsOnTheEighths)
{
    WaveformVisualizer view;
    auto style = plainStyle();
    style.showGrid = true;
    style.grid = juce::Colour (0xffffffff);
    layOut (view, style);

    const auto image = snapshot (view);
    // Only the seven inner lines, at y = 35, 60, ..., 185. Row y + 5 lies between two lines and
    // must stay background.
    for (int i = 1; i < 8; ++i)
    {
        const auto y = 10 + i * 25; // a 1-pixel line centred on a pixel edge covers the rows either side
        EXPECT_GT (image.getPixelAt (23, y).getBrightness(), 0.3f) << i;
        EXPECT_GT (image.getPixelAt (23, y - 1).getBrightness(), 0.3f) << i;
        EXPECT_EQ (image.getPixelAt (23, y + 5), black) << i;
    }
}

// For one spacing, the number of lines in each direction and the indices of the lines expected in
// the edge and centre colours. Every other line is expected in snapLine at snapLineAlpha.
struct SnapCase
{
    double spacing;
    int linesPerDirection;
    std::vector<int> edgeIndices, centreIndices;
};

class SnapGridTest : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P (SnapGridTest, LinesAndColoursFollowTheRunningSum)
{
    const auto& c = GetParam();
    auto style = plainStyle();
    style.snapEdge = juce::Colour (0xffff0000);
    style.snapCentre = juce::Colour (0xff00ff00);
    style.snapLine = juce::Colour (0xff0000ff);
    style.snapLineAlpha = 0.5f;
    const juce::Rectangle<float> plot (10, 10, 200, 200);

    // The lines are expected with all vertical ones first, then all horizontal ones, each in order
    // of v rising from 0 by the spacing.
    const auto lines = ui_core::makeSnapGridLines (style, plot, c.spacing);
    ASSERT_EQ ((int)lines.size(), 2 * c.linesPerDirection);

    // The ordinary colour is snapLine with alpha 0.5 stored as 0x80.
    const auto edge = juce::Colour (0xffff0000), centre = juce::Colour (0xff00ff00),
               ordinary = juce::Colour (0x800000ff);
    for (int direction = 0; direction < 2; ++direction)
    {
        const auto isVertical = direction == 0;
        // v is built by repeated addition rather than i * spacing, to match the running sum the
        // lines follow. Ten additions of 0.1 give just under 1, and (int)(10 + v * 200) is then
        // 209, not 210.
        double v = 0.0;
        for (int i = 0; i < c.linesPerDirection; ++i, v += c.spacing)
        {
            const auto& line = lines[(size_t)(direction * c.linesPerDirection + i)];
            EXPECT_EQ (line.isVertical, isVertical);

            const auto isEdge = std::find (c.edgeIndices.begin(), c.edgeIndices.end(), i) != c.edgeIndices.end();
            const auto isCentre =
                std::find (c.centreIndices.begin(), c.centreIndices.end(), i) != c.centreIndices.end();
            const auto expected = isEdge ? edge : isCentre ? centre : ordinary;
            EXPECT_EQ (line.colour, expected) << "line " << i << " at " << v;

            // One pixel wide, at the truncated pixel of v, spanning the plot.
            const auto expectedArea = isVertical
                                          ? juce::Rectangle<float> ((float)(int)(10 + v * 200), 10, 1, 200)
                                          : juce::Rectangle<float> (10, (float)(int)(10 + (1 - v) * 200), 200, 1);
            EXPECT_EQ (line.area, expectedArea) << "line " << i;
        }
    }
}

// Spacing 0.25 gives v = 0, 0.25, 0.5, 0.75 and 1: edges at indices 0 and 4, centre at index 2.
// With spacing 0.001 the cap stops at v ≈ 0.099.
INSTANTIATE_TEST_SUITE_P (
    Spacings, SnapGridTest,
    ::testing::Values (SnapCase{0.25, 5, {0, 4}, {2}},
                       // the eleventh value of the running sum ends just below 1 and is still the edge
                       SnapCase{0.1, 11, {0, 10}, {5}}, SnapCase{0.125, 9, {0, 8}, {4}},
                       // capped at 100 lines per direction, which never reach the centre or the far edge
                       SnapCase{0.001, 100, {0}, {}}));

TEST (WaveformVisualizerPaint, NoSnapGridForASpacingOfZeroOrLessOrAPlotWithoutExtent)
{
    const auto style = plainStyle();
    // NaN is listed with zero and negative spacing: it gives no lines either.
    for (const auto spacing : {0.0, -0.25, std::nan ("")})
        EXPECT_TRUE (ui_core::makeSnapGridLines (style, {10, 10, 200, 200}, spacing).empty()) << spacing;

    // Only the lines that have an extent are drawn.
    const auto noHeight = ui_core::makeSnapGridLines (style, {10, 10, 200, 0}, 0.25);
    // With zero height, the vertical lines would have no extent, so only the five horizontal ones
    // remain. With zero width as well, none remain.
    EXPECT_EQ (noHeight.size(), 5u);
    for (const auto& line : noHeight)
        EXPECT_FALSE (line.isVertical);
    EXPECT_TRUE (ui_core::makeSnapGridLines (style, {10, 10, 0, 0}, 0.25).empty());
}

TEST (WaveformVisualizerPaint, SnapGridPixelsShowTheThreeColours)
{
    WaveformVisualizer view;
    auto style = plainStyle();
    style.showSnapGrid = true;
    style.snapEdge = juce::Colour (0xffff0000);
    style.snapCentre = juce::Colour (0xff00ff00);
    style.snapLine = juce::Colour (0xff0000ff);
    style.snapLineAlpha = 0.5f;
    layOut (view, style);
    view.setGridSpacing (0.25);

    const auto image = snapshot (view);
    // With spacing 0.25 the vertical lines sit at x = 10, 60, 110, 160 and 210 and the horizontal
    // ones at the same rows, so row 35 lies between lines. The half-alpha blue over black reads
    // back near 0x000080. Column 61 stays black, showing that each line is one pixel wide.
    const int row = 35; // between horizontal lines
    EXPECT_EQ (image.getPixelAt (10, row), juce::Colour (0xffff0000));
    EXPECT_TRUE (colourNear (image.getPixelAt (60, row), juce::Colour (0xff000080)));
    EXPECT_EQ (image.getPixelAt (110, row), juce::Colour (0xff00ff00));
    EXPECT_TRUE (colourNear (image.getPixelAt (160, row), juce::Colour (0xff000080)));
    EXPECT_EQ (image.getPixelAt (210, row), juce::Colour (0xffff0000));
    EXPECT_EQ (image.getPixelAt (61, row), black);
    EXPECT_EQ (countLinesCrossed (image, row, false, black), 5);
    EXPECT_EQ (countLinesCrossed (image, 35, true, black), 5);

    // Spacing 0 removes the snap grid, as makeSnapGridLines does for the same spacing.
    view.setGridSpacing (0.0);
    EXPECT_EQ (countLinesCrossed (snapshot (view), row, false, black), 0);
}

TEST (WaveformVisualizerPaint, CurveIsDrawnEvenlyAcrossThePlotAndClampedToIt)
{
    WaveformVisualizer view;
    auto style = plainStyle();
    style.curveThickness = 1.0f;
    layOut (view, style);

    // Values above 1 are drawn on the top edge of the plot, below 0 on the bottom edge.
    view.setCurvePoints (flatCurve (16, 1.0));
    const auto atTop = snapshot (view);
    // y = 3 is clamped to the same place as y = 1, so the whole column 110 must match pixel for
    // pixel.
    view.setCurvePoints (flatCurve (16, 3.0));
    const auto aboveTop = snapshot (view);
    EXPECT_GT (atTop.getPixelAt (110, 10).getGreen(), 60);
    for (int y = 0; y < 220; ++y)
        EXPECT_EQ (atTop.getPixelAt (110, y), aboveTop.getPixelAt (110, y)) << y;

    view.setCurvePoints (flatCurve (16, -5.0));
    // Clamped at the bottom, the curve lands on row 209, the last row inside the plot.
    EXPECT_GT (snapshot (view).getPixelAt (110, 209).getGreen(), 60);

    // A rising line from (-1, -1) to (1, 1) passes through the plot's corners and centre.
    view.setCurvePoints ({{-1, -1}, {1, 1}});
    const auto diagonal = snapshot (view);
    // pixel (x, 219 - x) has its centre on the line y = 220 - x
    EXPECT_GT (diagonal.getPixelAt (110, 109).getGreen(), 100);
    EXPECT_GT (diagonal.getPixelAt (60, 159).getGreen(), 100);
    // (60, 60) is on the falling diagonal, not the rising one, so it stays background.
    EXPECT_EQ (diagonal.getPixelAt (60, 60), black);
}

TEST (WaveformVisualizerPaint, FewerThanTwoPointsDrawNoCurve)
{
    WaveformVisualizer view;
    layOut (view, plainStyle());
    const auto empty = snapshot (view);

    // With zero or one point, turning on the level meter must still leave every sampled pixel,
    // taken every third pixel each way, as in the empty view.
    for (const auto n : {0, 1})
    {
        view.setCurvePoints (flatCurve (n));
        view.setLevelMeterEnabled (true);
        view.setLevelMeterValue (0.5);
        const auto image = snapshot (view);
        for (int y = 0; y < 220; y += 3)
            for (int x = 0; x < 220; x += 3)
                ASSERT_EQ (image.getPixelAt (x, y), empty.getPixelAt (x, y)) << n << " points at " << x << "," << y;
    }
}

TEST (WaveformVisualizerPaint, APlotWithoutWidthDrawsThePlainCurve)
{
    WaveformVisualizer view;
    auto style = plainStyle();
    style.showGrid = true;
    style.showSnapGrid = true;
    style.showCursorLines = true;
    style.marginLeft = style.marginRight = 50.0f;
    view.setStyle (style);
    view.setSize (100, 100);
    // Margins of 50 on each side of a 100-pixel width leave a plot with zero width.
    ASSERT_EQ (view.getPlotArea().getWidth(), 0.0f);

    view.setCurvePoints ({{-1, -1}, {0, 0.5}, {1, 1}});
    view.setLevelMeterEnabled (true);
    view.setLevelMeterValue (0.7);
    view.setCursorPosition ({0.5, 0.5});
    view.setBrushIndicatorVisible (true);
    view.setBrushIndicatorRadius (10);
    // The image is not inspected. This call only runs painting with every feature on over a plot
    // with zero width.
    snapshot (view); // everything at once, on a plot without width

    // The whole curve collapses onto x = 50 in the curve colour, with no level gradient.
    style.showGrid = style.showSnapGrid = style.showCursorLines = false;
    view.setStyle (style);
    view.hideCursor();
    const auto image = snapshot (view);
    const auto onCurve = image.getPixelAt (50, 50);
    EXPECT_GT (onCurve.getGreen(), 60);
    // Red and blue at 0 show that neither the level edge (red) nor the inner colour (blue) reached
    // the curve.
    EXPECT_EQ (onCurve.getRed(), 0);
    EXPECT_EQ (onCurve.getBlue(), 0);
}

TEST (LevelGradient, StopsFollowTheLevel)
{
    auto style = plainStyle();
    const auto curve = style.curve, edge = style.levelEdge, inner = style.levelInner;
    // The gradient runs horizontally along the plot's vertical centre, y = 20 + 100 / 2 = 70, from
    // x = 10 to x = 210.
    const juce::Rectangle<float> plot (10, 20, 200, 100);

    struct Stop
    {
        double position;
        juce::Colour colour;
    };
    struct Case
    {
        double level;
        std::vector<Stop> stops;
    };
    // The expected stops put the edge colour at (1 - level) / 2, the inner colour from (1 - 0.9
    // level) / 2 and the curve colour up to (1 - 1.1 level) / 2, mirrored about 0.5. For level 0.5
    // that is 0.25, 0.275 and 0.225. Levels up to 0.01 give the curve colour only.
    const Case cases[] = {
        {0.0, {{0, curve}, {1, curve}}},
        {0.005, {{0, curve}, {1, curve}}},
        {0.01, {{0, curve}, {1, curve}}},
        {0.5,
         {{0, curve},
          {0.225, curve},
          {0.25, edge},
          {0.275, inner},
          {0.725, inner},
          {0.75, edge},
          {0.775, curve},
          {1, curve}}},
        // 1.1 x level passes the end: the outer curve stops sit on the ends
        {0.95, {{0, curve}, {0.025, edge}, {0.0725, inner}, {0.9275, inner}, {0.975, edge}, {1, curve}}},
        // from a level of 1 on, both ends show the edge colour
        {1.0, {{0, edge}, {0.05, inner}, {0.95, inner}, {1, edge}}},
        {1.5, {{0, edge}, {0.05, inner}, {0.95, inner}, {1, edge}}},
    };

    for (const auto& c : cases)
    {
        const auto gradient = ui_core::makeLevelGradient (style, plot, c.level);
        EXPECT_EQ (gradient.point1, juce::Point<float> (10, 70)) << c.level;
        EXPECT_EQ (gradient.point2, juce::Point<float> (210, 70)) << c.level;
        EXPECT_FALSE (gradient.isRadial);
        ASSERT_EQ (gradient.getNumColours(), (int)c.stops.size()) << c.level;
        for (int i = 0; i < gradient.getNumColours(); ++i)
        {
            EXPECT_NEAR (gradient.getColourPosition (i), c.stops[(size_t)i].position, 1e-9) << c.level << " #" << i;
            EXPECT_EQ (gradient.getColour (i), c.stops[(size_t)i].colour) << c.level << " #" << i;
        }
    }
}

TEST (LevelGradient, IsSymmetricAtEveryLevel)
{
    auto style = plainStyle();
    // Steps of 0.0125 up to 2 cover levels below the threshold, inside the plot and above 1. Each
    // stop must mirror its partner in both position and colour.
    for (double level = 0.0; level <= 2.0; level += 0.0125)
    {
        const auto gradient = ui_core::makeLevelGradient (style, {0, 0, 100, 10}, level);
        const auto n = gradient.getNumColours();
        for (int i = 0; i < n; ++i)
        {
            EXPECT_NEAR (gradient.getColourPosition (i), 1.0 - gradient.getColourPosition (n - 1 - i), 1e-9) << level;
            EXPECT_EQ (gradient.getColour (i), gradient.getColour (n - 1 - i)) << level << " #" << i;
        }
    }
}

TEST (WaveformVisualizerPaint, LevelHighlightColoursTheCurveAroundTheLevel)
{
    WaveformVisualizer view;
    const auto style = layOutFlatCurveWithLevel (view);

    // Maps curve x to its column on row 110, where the flat y = 0 curve lies. For example, x = 0.5
    // gives 10 + 150 = 160, which at level 0.5 is the gradient's edge stop at 0.75.
    const auto at = [] (const juce::Image& image, double x)
    { return image.getPixelAt (10 + juce::roundToInt ((x + 1) / 2 * 200), 110); };

    view.setLevelMeterValue (0.5);
    auto image = snapshot (view);
    EXPECT_TRUE (colourNear (at (image, 0.0), style.levelInner, 8));
    EXPECT_TRUE (colourNear (at (image, 0.4), style.levelInner, 8));
    EXPECT_TRUE (colourNear (at (image, -0.4), style.levelInner, 8));
    EXPECT_TRUE (colourNear (at (image, 0.5), style.levelEdge, 40));
    EXPECT_TRUE (colourNear (at (image, -0.5), style.levelEdge, 40));
    // x = 0.7 is gradient position 0.85, past the curve stop at 0.775, so it shows the plain curve
    // colour.
    EXPECT_TRUE (colourNear (at (image, 0.7), style.curve, 8));
    EXPECT_TRUE (colourNear (at (image, -0.7), style.curve, 8));

    // A level the highlight does not show draws the curve colour only.
    view.setLevelMeterValue (0.005);
    image = snapshot (view);
    for (const auto x : {-0.9, 0.0, 0.9})
        EXPECT_EQ (at (image, x), style.curve) << x;

    // Switched off, a level changes nothing.
    view.setLevelMeterValue (0.5);
    view.setLevelMeterEnabled (false);
    EXPECT_EQ (at (snapshot (view), 0.0), style.curve);
}

TEST (WaveformVisualizerPaint, AtFullLevelBothEndsShowTheEdgeColourAndMoreDrawsTheSame)
{
    WaveformVisualizer view;
    layOutFlatCurveWithLevel (view);

    view.setLevelMeterValue (1.0);
    const auto full = snapshot (view);
    // Columns 10 and 209 are the first and last inside the plot. Red above 200 with low green
    // means the edge colour, not the green curve.
    const auto left = full.getPixelAt (10, 110), right = full.getPixelAt (209, 110);
    EXPECT_GT (left.getRed(), 200);
    EXPECT_GT (right.getRed(), 200);
    EXPECT_LT (right.getGreen(), 40);
    EXPECT_TRUE (colourNear (left, right, 16));

    view.setLevelMeterValue (1.5);
    const auto over = snapshot (view);
    // Level 1.5 must draw rows 100 to 119 exactly as level 1 does.
    for (int y = 100; y < 120; ++y)
        for (int x = 0; x < 220; ++x)
            ASSERT_EQ (over.getPixelAt (x, y), full.getPixelAt (x, y)) << x << "," << y;
}

TEST (WaveformVisualizerPaint, GlowIsAWiderTranslucentStrokeUnderTheCurve)
{
    WaveformVisualizer view;
    auto style = plainStyle();
    style.curveThickness = 2.0f;
    style.glowEnabled = true;
    style.glowWidthFactor = 5.0f;
    style.glowAlpha = 0.5f;
    layOut (view, style);
    view.setCurvePoints (flatCurve (64));

    const auto image = snapshot (view);
    // The glow is 2 * 5 = 10 pixels wide, 5 on each side. Four pixels off the line is outside the
    // 2-pixel curve but inside the glow, where green at alpha 0.5 over black gives 0x80.
    EXPECT_EQ (image.getPixelAt (110, 110), style.curve);
    // Four pixels off the line: inside the 10-pixel glow only, at half strength.
    EXPECT_TRUE (colourNear (image.getPixelAt (110, 114), juce::Colour (0xff008000), 4));

    style.glowEnabled = false;
    view.setStyle (style);
    EXPECT_EQ (snapshot (view).getPixelAt (110, 114), black);
}

TEST (WaveformVisualizerPaint, CrossHairBrushCircleAndLasso)
{
    WaveformVisualizer view;
    auto style = plainStyle();
    style.showCursorLines = true;
    style.cursorLine = juce::Colour (0xffffff00);
    layOut (view, style);

    // Plot x 10 + 0.25 * 200 = 60, and y 10 + (1 - 0.75) * 200 = 60, because y counts upward.
    view.setCursorPosition ({0.25, 0.75}); // pixel (60, 60)
    view.setBrushIndicatorRadius (30);
    auto image = snapshot (view);
    EXPECT_GT (image.getPixelAt (60, 150).getRed(), 100);   // vertical line
    EXPECT_GT (image.getPixelAt (150, 60).getGreen(), 100); // horizontal line
    EXPECT_EQ (image.getPixelAt (60 + 21, 60 + 21), black); // no circle yet

    view.setBrushIndicatorVisible (true);
    image = snapshot (view);
    // (21, 21) off the centre is about 29.7 pixels away, close to the radius of 30, so the pixel
    // lies on the circle's outline.
    const auto onCircle = image.getPixelAt (60 + 21, 60 + 21); // 30 / sqrt 2 from the centre
    EXPECT_GT (onCircle.getBrightness(), 0.2f);
    EXPECT_NEAR (onCircle.getRed(), onCircle.getBlue(), 2); // white at 0x99, not the cross-hair's yellow

    // hideCursor removes both the cross-hair and the brush circle, even though the indicator was
    // made visible.
    view.hideCursor();
    image = snapshot (view);
    EXPECT_EQ (image.getPixelAt (60, 150), black);
    EXPECT_EQ (image.getPixelAt (60 + 21, 60 + 21), black);

    // The lasso is given in component pixels: x from 100 to 150 and y from 100 to 140. (125, 120)
    // is inside it and (100, 120) is on its left border.
    view.setSelectionRectangle ({100, 100, 50, 40});
    image = snapshot (view);
    EXPECT_TRUE (colourNear (image.getPixelAt (125, 120), juce::Colour (0xff1a1a1a), 2)); // fill 0x1a
    EXPECT_TRUE (colourNear (image.getPixelAt (100, 120), juce::Colour (0xff8d8d8d), 3)); // border 0x80 over the fill
    view.clearSelectionRectangle();
    EXPECT_EQ (snapshot (view).getPixelAt (125, 120), black);
}
