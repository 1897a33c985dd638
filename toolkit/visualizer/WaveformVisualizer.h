#pragma once

#include "toolkit/visualizer/SplineAnchor.h"
#include "toolkit/visualizer/SplineAnchorCollection.h"
#include "toolkit/visualizer/SplineAnchorDisplay.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ui_core
{
// The curve view: draws y = f(x) over x in [-1, 1] inside a plot rectangle with its grids, cursor,
// brush circle, lasso and level highlight, and hosts the spline-anchor layer. It knows nothing of the
// model: owners push the curve, the level and the anchors in, and hear about every mouse event and
// anchor drag through the callbacks. Positions in and out are normalised (x01, y01) in [0, 1], with
// y01 = 1 at the top of the plot. Message thread only.
class WaveformVisualizer : public juce::Component
{
public:
    struct Style
    {
        juce::Colour background{0xff000000};
        juce::Colour curve{0xff008000}; // also the outer colour of the level highlight
        float curveThickness = 2.0f;
        bool glowEnabled = false;
        float glowWidthFactor = 2.0f; // glow width = curveThickness x this
        float glowAlpha = 0.3f;       // replaces the alpha of every glow colour
        bool reservedFlag = false;
        juce::Colour levelEdge{0xffffffff};  // where x reaches the level
        juce::Colour levelInner{0xffffffff}; // well inside the level
        juce::Colour grid{0xff555555};
        float gridThickness = 1.0f;
        bool showGrid = true;
        int gridDivisions = 8; // per axis; fewer than 1 draws only the plot outline
        juce::Colour cursorLine{0xffffffff};
        float cursorLineThickness = 1.0f;
        bool showCursorLines = false;
        float marginLeft = 0.0f, marginRight = 0.0f, marginTop = 0.0f, marginBottom = 0.0f;
        SplineAnchor::Style anchor;
        bool showSnapGrid = false;
        juce::Colour snapLine{0xffffffff};
        float snapLineAlpha = 0.5f;
        float snapLineReserved = 1.0f;
        juce::Colour snapCentre{0xffffffff}; // lines at 0.5
        float snapCentreAlpha = 1.0f;
        float snapCentreReserved = 1.0f;
        juce::Colour snapEdge{0xffffffff}; // lines at 0 and 1
        float snapEdgeAlpha = 1.0f;
        float snapEdgeReserved = 1.0f;
        juce::Colour selectionFill{0x1affffff};
        juce::Colour selectionBorder{0x80ffffff};
        float cornerRadius = 0.0f; // 0 or less fills the whole component

        bool operator== (const Style&) const = default;
    };

    enum AnchorLayerMode
    {
        noAnchors = 0,
        anchorsShown = 1,
        anchorsDraggable = 2,
    };

    using AnchorDragCallback = std::function<void (int anchorId, juce::Point<double> position01)>;

    WaveformVisualizer();
    ~WaveformVisualizer() override;

    AnchorDragCallback onAnchorDragStart;
    AnchorDragCallback onAnchorDrag;
    AnchorDragCallback onAnchorDragEnd;
    std::function<void (int anchorId)> onAnchorEvent;
    // Every mouse event of the view itself (not of its anchors), with its name: "mouseMove",
    // "mouseExit", "mouseDown", "mouseDrag", "mouseUp" or "mouseDoubleClick".
    std::function<void (const juce::MouseEvent&, const juce::String&)> onMouseEvent;

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    // Keeps (y + 1) / 2 of every point; points are drawn evenly spaced, so their x is not used.
    void setCurvePoints (const std::vector<juce::Point<double>>& points);
    const std::vector<float>& getCurveValues() const noexcept { return curveValues; }

    // Component pixels.
    juce::Rectangle<float> getPlotArea() const noexcept { return plotArea; }

    // Snap-grid step in normalised units; 0 or less draws no snap grid.
    void setGridSpacing (double spacing);
    double getGridSpacing() const noexcept { return gridSpacing; }

    void setCursorPosition (juce::Point<double> position01);
    void hideCursor();
    bool isCursorVisible() const noexcept { return cursorVisible; }
    juce::Point<double> getCursorPosition() const noexcept { return cursorPosition; }

    void setBrushIndicatorVisible (bool shouldBeVisible);
    void setBrushIndicatorRadius (int radiusInPixels);

    // Component pixels.
    void setSelectionRectangle (juce::Rectangle<float> rectangle);
    void clearSelectionRectangle();
    bool isSelectionVisible() const noexcept { return selectionVisible; }

    void setLevelMeterEnabled (bool shouldBeEnabled);
    // 1.0 spans the whole x range; more draws as 1.0.
    void setLevelMeterValue (double level);

    // One of AnchorLayerMode; other values change nothing.
    void setAnchorLayerMode (int mode);
    int getAnchorLayerMode() const noexcept { return anchorLayerMode; }
    SplineAnchorCollection* getAnchorLayer() const noexcept { return anchorLayer.get(); }

    // With as many records as dots, the dots are moved in place; otherwise they are recreated.
    void setAnchors (const std::vector<SplineAnchorDisplay>& records);
    void setAnchorHovered (int anchorId, bool isHovered);
    void setAnchorPrimary (int anchorId, bool isPrimary);
    void clearAnchors();
    const std::map<SplineAnchor*, int>& getAnchorIds() const noexcept { return anchorIds; }

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void updatePlotArea();
    void updateAnchorLayer();
    void setupAnchorCallbacks (SplineAnchorCollection& layer);
    void reportMouseEvent (const juce::MouseEvent& event, const char* name);
    SplineAnchor* findAnchor (int anchorId) const;

    void paintMainGrid (juce::Graphics& g) const;
    void paintSnapGrid (juce::Graphics& g) const;
    void paintCurve (juce::Graphics& g) const;

    Style style;
    std::vector<float> curveValues; // y01 of each point
    juce::Rectangle<float> plotArea;
    std::unique_ptr<SplineAnchorCollection> anchorLayer; // present in modes 1 and 2
    int anchorLayerMode = noAnchors;
    std::map<SplineAnchor*, int> anchorIds; // non-owning; valid while the dot lives
    bool cursorVisible = false;
    juce::Point<double> cursorPosition;
    bool brushIndicatorVisible = false;
    int brushIndicatorRadius = 0;
    juce::Rectangle<float> selectionRectangle;
    bool selectionVisible = false;
    bool levelMeterEnabled = false;
    double levelMeterValue = 0.0;
    double gridSpacing = 0.1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformVisualizer)
};

// Where a normalised point is drawn inside the plot rectangle.
juce::Point<float> mapToPlot (juce::Rectangle<float> plot, juce::Point<double> position01) noexcept;

// The inverse of mapToPlot, clamped to [0, 1]. A plot without width (height) gives x01 (y01) = 0.
juce::Point<double> mapFromPlot (juce::Rectangle<float> plot, juce::Point<float> pixel) noexcept;

// The colours the curve is stroked with while the level highlight is on: the style's curve colour
// from end to end, around the centre levelInner for |x| below 0.9 x level, levelEdge at |x| = level
// and back to the curve colour by |x| = 1.1 x level. Symmetric at every level: from a level of 1 on,
// both ends show levelEdge. Levels of 0.01 or less give the plain curve colour.
juce::ColourGradient makeLevelGradient (const WaveformVisualizer::Style& style, juce::Rectangle<float> plot,
                                        double level);

// One 1-pixel line of the snap grid, in the colour it is drawn in.
struct SnapGridLine
{
    juce::Rectangle<float> area;
    juce::Colour colour;
    bool isVertical = false;
};

// The snap grid for a spacing in normalised units: the lines at 0, spacing, 2 x spacing, ... up to 1
// (a running sum, at most 100 per direction), first the vertical, then the horizontal ones.
std::vector<SnapGridLine> makeSnapGridLines (const WaveformVisualizer::Style& style, juce::Rectangle<float> plot,
                                             double spacing);
} // namespace ui_core
