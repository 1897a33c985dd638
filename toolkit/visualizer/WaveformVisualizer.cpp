/*
 * Draws the curve view and links it to the anchor layer. paint fills the background, then draws
 * the optional grids, the curve, the cursor lines, the brush ring and the selection rectangle
 * inside plotArea, which updatePlotArea derives from the view's size and margins. Free helpers
 * convert between normalised positions and pixels and build the level gradient and snap lines. The
 * anchor layer exists only in the shown or draggable modes. anchorIds maps each dot to its current
 * anchor id, and the layer's dot-based callbacks are turned into id-based ones through it. Mouse
 * events on the view are passed on by name.
 */
#include "toolkit/visualizer/WaveformVisualizer.h"

#include "toolkit/theme/ColourAlpha.h"

#include <array>
#include <cmath>

namespace ui_core
{
namespace
{
// Caps each direction so a tiny spacing cannot produce an unbounded number of lines: a spacing of
// 0.001 stops after 100 lines, at about v = 0.099.
constexpr int maxSnapLinesPerDirection = 100;
constexpr double snapTolerance = 0.001; // lets the running sum that ends just below 1 count as 1

// Picks the colour by where v falls. Within snapTolerance of 0 or 1 it uses the edge colour, near
// 0.5 the centre colour, and otherwise the ordinary snap line colour; each gets its own float
// alpha.
juce::Colour snapLineColour (const WaveformVisualizer::Style& style, double v)
{
    if (std::abs (v) < snapTolerance || std::abs (v - 1.0) < snapTolerance)
        return withFloatAlpha (style.snapEdge, style.snapEdgeAlpha);
    if (std::abs (v - 0.5) < snapTolerance)
        return withFloatAlpha (style.snapCentre, style.snapCentreAlpha);
    return withFloatAlpha (style.snapLine, style.snapLineAlpha);
}

// Like ColourGradient::addColour, but a stop at either end replaces that end's colour. JUCE replaces
// the start colour at proportion 0 but appends a stop after the end colour at proportion 1.
void addGradientStop (juce::ColourGradient& gradient, double proportion, juce::Colour colour)
{
    if (proportion <= 0.0)
        gradient.setColour (0, colour);
    else if (proportion >= 1.0)
        gradient.setColour (gradient.getNumColours() - 1, colour);
    else
        gradient.addColour (proportion, colour);
}
} // namespace

juce::Point<float> mapToPlot (juce::Rectangle<float> plot, juce::Point<double> position01) noexcept
{
    // y is flipped, so y01 = 0 maps to the plot's bottom edge and y01 = 1 to its top.
    return {(float)(plot.getX() + position01.x * plot.getWidth()),
            (float)(plot.getY() + (1.0 - position01.y) * plot.getHeight())};
}

juce::Point<double> mapFromPlot (juce::Rectangle<float> plot, juce::Point<float> pixel) noexcept
{
    // A zero or negative extent yields 0 instead of dividing by it. Results are clamped, so pixels
    // outside the plot map to its nearest edge.
    const auto x01 =
        plot.getWidth() > 0.0f ? juce::jlimit (0.0, 1.0, (double)(pixel.x - plot.getX()) / plot.getWidth()) : 0.0;
    const auto y01 = plot.getHeight() > 0.0f
                         ? juce::jlimit (0.0, 1.0, 1.0 - (double)(pixel.y - plot.getY()) / plot.getHeight())
                         : 0.0;
    return {x01, y01};
}

juce::ColourGradient makeLevelGradient (const WaveformVisualizer::Style& style, juce::Rectangle<float> plot,
                                        double level)
{
    const auto centreY = plot.getCentreY();
    // Starts as a horizontal gradient across the plot in the plain curve colour. A level of 0.01
    // or less, or NaN, returns it unchanged.
    juce::ColourGradient gradient (style.curve, plot.getX(), centreY, style.curve, plot.getRight(), centreY, false);

    const auto c = juce::jmin (1.0, level);
    // g reaches 10 % beyond c but never past 1. For level 0.5, c = 0.5 and g = 0.55, which puts
    // stops at 0.225/0.775 (curve), 0.25/0.75 (levelEdge) and 0.275/0.725 (levelInner), symmetric
    // about the centre.
    const auto g = juce::jmin (1.0, 1.1 * c);
    if (!(c > 0.01))
        return gradient;

    // Outer stops first on both sides, so that where stops meet at an end (a level of 1 or more) the
    // inner colour wins at the left and the right alike.
    const std::array<std::pair<double, juce::Colour>, 3> reaches{
        {{g, style.curve}, {c, style.levelEdge}, {0.9 * c, style.levelInner}}};
    for (const auto& [reach, colour] : reaches)
    {
        addGradientStop (gradient, (1.0 - reach) / 2.0, colour);
        addGradientStop (gradient, (1.0 + reach) / 2.0, colour);
    }
    return gradient;
}

std::vector<SnapGridLine> makeSnapGridLines (const WaveformVisualizer::Style& style, juce::Rectangle<float> plot,
                                             double spacing)
{
    std::vector<SnapGridLine> lines;
    // Zero, negative and NaN spacing produce no lines.
    if (!(spacing > 0.0))
        return lines;

    for (const auto isVertical : {true, false})
    {
        int count = 0;
        // A running sum, not a product: with a spacing of 0.1 the eleventh value ends just below 1.
        for (double v = 0.0; v <= 1.0 && count < maxSnapLinesPerDirection; v += spacing, ++count)
        {
            const auto colour = snapLineColour (style, v);
            if (isVertical)
            {
                if (plot.getHeight() > 0.0f)
                    lines.push_back (
                        {{(float)(int)(plot.getX() + v * plot.getWidth()), plot.getY(), 1.0f, plot.getHeight()},
                         colour,
                         true});
            }
            else if (plot.getWidth() > 0.0f)
            {
                lines.push_back (
                    {{plot.getX(), (float)(int)(plot.getY() + (1.0 - v) * plot.getHeight()), plot.getWidth(), 1.0f},
                     colour,
                     false});
            }
        }
    }
    return lines;
}

WaveformVisualizer::WaveformVisualizer()
{
    // Sets plotArea before the first resize, from a zero size and the default margins.
    updatePlotArea();
}

WaveformVisualizer::~WaveformVisualizer()
{
    // Detaches the layer from this component before the unique_ptr member destroys it.
    if (anchorLayer != nullptr)
        removeChildComponent (anchorLayer.get());
}

void WaveformVisualizer::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    updatePlotArea();

    // The dots are re-placed on the new plot rectangle after taking the new size.
    if (anchorLayer != nullptr)
    {
        anchorLayer->setPlotArea (plotArea);
        anchorLayer->setAnchorStyle (style.anchor);
    }

    repaint();
}

void WaveformVisualizer::setCurvePoints (const std::vector<juce::Point<double>>& points)
{
    curveValues.resize (points.size());
    for (size_t i = 0; i < points.size(); ++i)
        curveValues[i] = (float)((points[i].y + 1.0) / 2.0);

    repaint();
}

void WaveformVisualizer::setGridSpacing (double spacing)
{
    if (spacing == gridSpacing)
        return;

    gridSpacing = spacing;
    repaint();
}

void WaveformVisualizer::setCursorPosition (juce::Point<double> position01)
{
    // Always repaints, even when the position has not changed.
    cursorVisible = true;
    cursorPosition = position01;
    repaint();
}

void WaveformVisualizer::hideCursor()
{
    if (!cursorVisible)
        return;

    cursorVisible = false;
    repaint();
}

void WaveformVisualizer::setBrushIndicatorVisible (bool shouldBeVisible)
{
    if (shouldBeVisible == brushIndicatorVisible)
        return;

    brushIndicatorVisible = shouldBeVisible;
    repaint();
}

void WaveformVisualizer::setBrushIndicatorRadius (int radiusInPixels)
{
    if (radiusInPixels == brushIndicatorRadius)
        return;

    brushIndicatorRadius = radiusInPixels;
    // The radius only shows together with the indicator, so a hidden indicator needs no repaint.
    if (brushIndicatorVisible)
        repaint();
}

void WaveformVisualizer::setSelectionRectangle (juce::Rectangle<float> rectangle)
{
    selectionRectangle = rectangle;
    selectionVisible = true;
    repaint();
}

void WaveformVisualizer::clearSelectionRectangle()
{
    if (!selectionVisible)
        return;

    selectionVisible = false;
    repaint();
}

void WaveformVisualizer::setLevelMeterEnabled (bool shouldBeEnabled)
{
    if (shouldBeEnabled == levelMeterEnabled)
        return;

    levelMeterEnabled = shouldBeEnabled;
    repaint();
}

void WaveformVisualizer::setLevelMeterValue (double level)
{
    levelMeterValue = level;
    if (levelMeterEnabled)
        repaint();
}

void WaveformVisualizer::setAnchorLayerMode (int mode)
{
    if (mode == anchorLayerMode)
        return;

    anchorLayerMode = mode;
    updateAnchorLayer();
}

void WaveformVisualizer::setAnchors (const std::vector<SplineAnchorDisplay>& records)
{
    if (anchorLayer == nullptr)
        return;

    // When the count matches, the existing dots are reused in index order instead of being
    // rebuilt, so a dot being dragged stays the same component. Otherwise every dot is deleted and
    // created again.
    if ((int)records.size() == anchorLayer->getNumAnchors())
    {
        for (int i = 0; i < (int)records.size(); ++i)
        {
            const auto& record = records[(size_t)i];
            auto* anchor = anchorLayer->getAnchor (i);

            // A dot that now stands for another anchor drops the highlights of the one it stood for.
            const auto previous = anchorIds.find (anchor);
            if (previous != anchorIds.end() && previous->second != record.anchorId &&
                (anchor->hovered || anchor->primary || anchor->selected))
            {
                anchor->hovered = anchor->primary = anchor->selected = false;
                anchor->repaint();
            }

            anchor->position = record.position01;
            anchorLayer->positionAnchor (anchor);
            anchorIds[anchor] = record.anchorId;
            // registerAnchorId also drops the dot's previous id, so findAnchor can no longer reach
            // the dot by that id.
            anchorLayer->registerAnchorId (anchor, record.anchorId);
            anchor->isEndpoint = record.isEndpoint;
        }
        return;
    }

    anchorLayer->clearAnchors();
    anchorIds.clear();

    for (const auto& record : records)
    {
        auto* anchor = anchorLayer->addAnchor (record.position01, record.isEndpoint);
        anchorIds[anchor] = record.anchorId;
        anchorLayer->registerAnchorId (anchor, record.anchorId);
        // Reused dots keep their interactive flag; only new dots take it from the mode here.
        anchor->interactive = (anchorLayerMode == anchorsDraggable);
    }
}

void WaveformVisualizer::setAnchorHovered (int anchorId, bool isHovered)
{
    if (auto* anchor = findAnchor (anchorId); anchor != nullptr && anchor->hovered != isHovered)
    {
        anchor->hovered = isHovered;
        anchor->repaint();
    }
}

void WaveformVisualizer::setAnchorPrimary (int anchorId, bool isPrimary)
{
    if (auto* anchor = findAnchor (anchorId); anchor != nullptr && anchor->primary != isPrimary)
    {
        anchor->primary = isPrimary;
        anchor->repaint();
    }
}

void WaveformVisualizer::clearAnchors()
{
    if (anchorLayer == nullptr)
        return;

    anchorLayer->clearAnchors();
    anchorIds.clear();
}

SplineAnchor* WaveformVisualizer::findAnchor (int anchorId) const
{
    if (anchorLayer == nullptr)
        return nullptr;

    auto* anchor = anchorLayer->getAnchorForId (anchorId);
    const auto entry = anchorIds.find (anchor);
    // Both maps must agree on the id. An unknown id gives a null dot, which is not a key in
    // anchorIds, so stale or unknown ids give nullptr.
    return entry != anchorIds.end() && entry->second == anchorId ? anchor : nullptr;
}

void WaveformVisualizer::mouseMove (const juce::MouseEvent& event)
{
    reportMouseEvent (event, "mouseMove");
}

void WaveformVisualizer::mouseExit (const juce::MouseEvent& event)
{
    reportMouseEvent (event, "mouseExit");
}

void WaveformVisualizer::mouseDown (const juce::MouseEvent& event)
{
    reportMouseEvent (event, "mouseDown");
}

void WaveformVisualizer::mouseDrag (const juce::MouseEvent& event)
{
    reportMouseEvent (event, "mouseDrag");
}

void WaveformVisualizer::mouseUp (const juce::MouseEvent& event)
{
    reportMouseEvent (event, "mouseUp");
}

void WaveformVisualizer::mouseDoubleClick (const juce::MouseEvent& event)
{
    reportMouseEvent (event, "mouseDoubleClick");
}

void WaveformVisualizer::reportMouseEvent (const juce::MouseEvent& event, const char* name)
{
    // Nothing is sent while onMouseEvent is empty.
    if (onMouseEvent)
        onMouseEvent (event, juce::String (name));
}

void WaveformVisualizer::paint (juce::Graphics& g)
{
    g.setColour (style.background);
    if (style.cornerRadius > 0.0f)
        g.fillRoundedRectangle (getLocalBounds().toFloat(), style.cornerRadius);
    else
        g.fillAll();

    if (style.showGrid)
        paintMainGrid (g);

    if (style.showSnapGrid)
        paintSnapGrid (g);

    paintCurve (g);

    // Computed even when the cursor is hidden, but it is used only by the two blocks below, both
    // of which check cursorVisible.
    const auto cursorPixel = mapToPlot (plotArea, cursorPosition);

    if (cursorVisible && style.showCursorLines)
    {
        g.setColour (style.cursorLine);
        g.drawLine (cursorPixel.x, plotArea.getY(), cursorPixel.x, plotArea.getBottom(), style.cursorLineThickness);
        g.drawLine (plotArea.getX(), cursorPixel.y, plotArea.getRight(), cursorPixel.y, style.cursorLineThickness);
    }

    if (cursorVisible && brushIndicatorVisible && brushIndicatorRadius > 0)
    {
        const auto r = (float)brushIndicatorRadius;
        // The brush ring uses fixed values rather than style values: white with alpha 0x99 and a
        // 1.5-pixel line.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x99));
        g.drawEllipse (cursorPixel.x - r, cursorPixel.y - r, 2.0f * r, 2.0f * r, 1.5f);
    }

    if (selectionVisible)
    {
        g.setColour (style.selectionFill);
        g.fillRect (selectionRectangle);
        g.setColour (style.selectionBorder);
        g.drawRect (selectionRectangle, 1.0f);
    }
}

void WaveformVisualizer::paintMainGrid (juce::Graphics& g) const
{
    g.setColour (style.grid);

    // With 4 divisions and a 100-pixel-high plot at y = 10, horizontal lines fall at 10, 35, 60,
    // 85 and 110, both edges included. Fewer than 1 division draws only the outline below.
    if (const auto divisions = style.gridDivisions; divisions >= 1)
    {
        for (int i = 0; i <= divisions; ++i)
        {
            const auto y = plotArea.getY() + (float)i * plotArea.getHeight() / (float)divisions;
            g.drawLine (plotArea.getX(), y, plotArea.getRight(), y, style.gridThickness);
        }
        for (int i = 0; i <= divisions; ++i)
        {
            const auto x = plotArea.getX() + (float)i * plotArea.getWidth() / (float)divisions;
            g.drawLine (x, plotArea.getY(), x, plotArea.getBottom(), style.gridThickness);
        }
    }

    g.drawRect (plotArea, style.gridThickness);
}

void WaveformVisualizer::paintSnapGrid (juce::Graphics& g) const
{
    for (const auto& line : makeSnapGridLines (style, plotArea, gridSpacing))
    {
        g.setColour (line.colour);
        g.fillRect (line.area);
    }
}

void WaveformVisualizer::paintCurve (juce::Graphics& g) const
{
    // One point has no extent to spread over the plot's width.
    const auto n = curveValues.size();
    if (n < 2)
        return;

    juce::Path path;
    for (size_t i = 0; i < n; ++i)
    {
        // Spreads the values evenly so the first sits on the left edge and the last on the right:
        // with 5 values, x falls at 0, 25, 50, 75 and 100 % of the width.
        const auto x = plotArea.getX() + ((float)i / (float)(n - 1)) * plotArea.getWidth();
        const auto y = plotArea.getY() + (1.0f - juce::jlimit (0.0f, 1.0f, curveValues[i])) * plotArea.getHeight();
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    const juce::PathStrokeType stroke (style.curveThickness, juce::PathStrokeType::mitered,
                                       juce::PathStrokeType::rounded);
    // The glow is the same path stroked wider by glowWidthFactor and drawn first, so the thinner
    // main stroke lies on top of it.
    const juce::PathStrokeType glowStroke (style.curveThickness * style.glowWidthFactor, juce::PathStrokeType::mitered,
                                           juce::PathStrokeType::rounded);

    // A gradient needs two distinct end points: a plot without width or height draws the plain curve.
    const auto hasLevel =
        levelMeterEnabled && levelMeterValue > 0.0 && plotArea.getWidth() > 0.0f && plotArea.getHeight() > 0.0f;
    if (hasLevel)
    {
        const auto gradient = makeLevelGradient (style, plotArea, levelMeterValue);
        if (style.glowEnabled)
        {
            auto glow = gradient;
            // The glow copies every gradient stop and replaces its alpha with glowAlpha, keeping
            // the level colours.
            for (int i = 0; i < glow.getNumColours(); ++i)
                glow.setColour (i, withFloatAlpha (glow.getColour (i), style.glowAlpha));
            g.setGradientFill (glow);
            g.strokePath (path, glowStroke);
        }
        g.setGradientFill (gradient);
        g.strokePath (path, stroke);
        return;
    }

    if (style.glowEnabled)
    {
        g.setColour (withFloatAlpha (style.curve, style.glowAlpha));
        g.strokePath (path, glowStroke);
    }
    g.setColour (style.curve);
    g.strokePath (path, stroke);
}

void WaveformVisualizer::resized()
{
    updatePlotArea();

    if (anchorLayer != nullptr)
    {
        // The layer covers the whole view, so its pixels match the view's. plotArea is copied over
        // before resized re-places the dots.
        anchorLayer->setBounds (0, 0, getWidth(), getHeight());
        anchorLayer->setPlotArea (plotArea);
        anchorLayer->resized();
    }
}

void WaveformVisualizer::updatePlotArea()
{
    // With margins of 10 on each side, a 300 x 200 view gives a plot at (10, 10) of 280 x 180.
    // Margins wider than the view give a negative extent, which mapFromPlot and the snap grid
    // treat as empty.
    plotArea = {style.marginLeft, style.marginTop, (float)getWidth() - style.marginLeft - style.marginRight,
                (float)getHeight() - style.marginTop - style.marginBottom};
}

void WaveformVisualizer::updateAnchorLayer()
{
    if (anchorLayerMode == noAnchors)
    {
        if (anchorLayer != nullptr)
        {
            removeChildComponent (anchorLayer.get());
            anchorLayer.reset();
            anchorIds.clear();
        }
        return;
    }

    // Mode values other than the three named ones leave the layer as it is.
    if (anchorLayerMode != anchorsShown && anchorLayerMode != anchorsDraggable)
        return;

    if (anchorLayer == nullptr)
    {
        anchorLayer = std::make_unique<SplineAnchorCollection>();
        // Style and plot area are set before the layer is added, so its first dots are sized and
        // placed correctly.
        anchorLayer->setAnchorStyle (style.anchor);
        anchorLayer->setBounds (0, 0, getWidth(), getHeight());
        anchorLayer->setPlotArea (plotArea);
        anchorLayer->resized();
        setupAnchorCallbacks (*anchorLayer);
        addAndMakeVisible (anchorLayer.get());
    }

    // Also runs for an existing layer, so switching between shown and draggable updates every
    // dot's interactive flag.
    for (int i = 0; i < anchorLayer->getNumAnchors(); ++i)
        anchorLayer->getAnchor (i)->interactive = (anchorLayerMode == anchorsDraggable);
}

void WaveformVisualizer::setupAnchorCallbacks (SplineAnchorCollection& layer)
{
    // Builds one forwarding lambda per visualiser callback member. Each one maps the dot to its
    // anchor id, and drops the event when the dot has no id or the callback is empty.
    const auto forwardDrag = [this] (AnchorDragCallback WaveformVisualizer::*callback)
    {
        return [this, callback] (SplineAnchor* anchor, juce::Point<double> position)
        {
            const auto entry = anchorIds.find (anchor);
            if ((this->*callback) && entry != anchorIds.end())
                (this->*callback) (entry->second, position);
        };
    };

    layer.onDragStart = forwardDrag (&WaveformVisualizer::onAnchorDragStart);
    layer.onDrag = forwardDrag (&WaveformVisualizer::onAnchorDrag);
    layer.onDragEnd = forwardDrag (&WaveformVisualizer::onAnchorDragEnd);
    layer.onAnchorEvent = [this] (SplineAnchor* anchor)
    {
        const auto entry = anchorIds.find (anchor);
        if (onAnchorEvent && entry != anchorIds.end())
            onAnchorEvent (entry->second);
    };
}
} // namespace ui_core
