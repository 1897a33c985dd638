/*
 * Runs the anchor layer. addAnchor creates and places a dot and wires its callbacks to the layer's
 * own. registerAnchorId keeps one id per dot for lookup and selection. positionAnchor turns a
 * normalised position into bounds inside plotArea. During a drag, followDrag converts the dot's
 * event position back through mapFromPlot, stores it and then tells the listener. Dots are owned
 * in creation order; the id map only points at them and is cleared along with them.
 */
#include "toolkit/visualizer/SplineAnchorCollection.h"

#include "toolkit/visualizer/WaveformVisualizer.h"

#include <algorithm>

namespace ui_core
{
SplineAnchorCollection::SplineAnchorCollection()
{
    // With false, true the layer takes no clicks itself but its child dots do, so clicks anywhere
    // else reach the view below.
    setInterceptsMouseClicks (false, true);
}

SplineAnchorCollection::~SplineAnchorCollection() = default;

SplineAnchor* SplineAnchorCollection::addAnchor (juce::Point<double> position01, bool isEndpoint)
{
    auto anchor = std::make_unique<SplineAnchor>();
    anchor->interactive = true;
    anchor->selected = false;
    // positionAnchor below resets the bounds from anchorStyle anyway. setStyle resizes the dot
    // only when anchorStyle differs from the default Style, because it returns early on an equal
    // style.
    anchor->setSize (18, 18);
    anchor->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    anchor->position = position01;
    anchor->isEndpoint = isEndpoint;
    anchor->setStyle (anchorStyle);
    setupAnchorCallbacks (*anchor);

    auto* raw = anchor.get();
    addAndMakeVisible (raw);
    positionAnchor (raw);
    anchors.push_back (std::move (anchor));
    return raw;
}

void SplineAnchorCollection::clearAnchors()
{
    for (auto& anchor : anchors)
        removeChildComponent (anchor.get());

    anchors.clear();
    idToAnchor.clear();
}

void SplineAnchorCollection::setAnchorStyle (const SplineAnchor::Style& newStyle)
{
    anchorStyle = newStyle;

    for (auto& anchor : anchors)
    {
        anchor->setStyle (anchorStyle);
        positionAnchor (anchor.get());
    }
}

void SplineAnchorCollection::positionAnchor (SplineAnchor* anchor)
{
    if (anchor == nullptr)
        return;

    // The side equals the dot's own side for whole-pixel hit radii. With hitRadius 8 and a plot at
    // (10, 10) of 200 x 100, position (0.5, 0.25) gives x = 10 + 100 - 9 = 101 and y = 10 + 100 -
    // 25 - 9 = 76, since y01 = 1 is the top.
    const auto side = 2.0 * anchorStyle.hitRadius + 2.0;
    const auto x = plotArea.getX() + anchor->position.x * plotArea.getWidth() - side / 2.0;
    const auto y = plotArea.getY() + plotArea.getHeight() - anchor->position.y * plotArea.getHeight() - side / 2.0;
    anchor->setBounds ((int)x, (int)y, (int)side, (int)side);
}

void SplineAnchorCollection::registerAnchorId (SplineAnchor* anchor, int id)
{
    // Anchors keep their dots when their ids change: the dot's earlier id must stop reaching it.
    std::erase_if (idToAnchor,
                   [anchor, id] (const auto& entry) { return entry.second == anchor && entry.first != id; });
    idToAnchor[id] = anchor;
}

SplineAnchor* SplineAnchorCollection::getAnchorForId (int id) const
{
    const auto found = idToAnchor.find (id);
    return found != idToAnchor.end() ? found->second : nullptr;
}

void SplineAnchorCollection::setSelectedAnchors (const std::set<int>& ids)
{
    std::set<int> newSelection;
    for (const auto id : ids)
        if (idToAnchor.count (id) != 0)
            newSelection.insert (id);

    // Every dot is checked rather than only the previously selected ids: a dot whose id has changed
    // since it was selected is no longer reachable through its old id.
    for (auto& anchor : anchors)
    {
        const auto isWanted = std::any_of (newSelection.begin(), newSelection.end(),
                                           [&] (int id) { return idToAnchor.at (id) == anchor.get(); });
        if (anchor->selected && !isWanted)
        {
            anchor->selected = false;
            anchor->repaint();
        }
    }

    selectedIds = std::move (newSelection);

    for (const auto id : selectedIds)
    {
        auto* anchor = idToAnchor.at (id);
        if (!anchor->selected)
        {
            anchor->selected = true;
            anchor->repaint();
        }
    }
}

SplineAnchor* SplineAnchorCollection::getAnchor (int index) const
{
    return juce::isPositiveAndBelow (index, (int)anchors.size()) ? anchors[(size_t)index].get() : nullptr;
}

void SplineAnchorCollection::resized()
{
    for (auto& anchor : anchors)
        positionAnchor (anchor.get());
}

void SplineAnchorCollection::setupAnchorCallbacks (SplineAnchor& anchor)
{
    anchor.onDragStart = [this] (SplineAnchor* source, juce::Point<double> position)
    {
        if (onDragStart)
            onDragStart (source, position);
    };
    // The dot's own position argument is ignored here; followDrag recomputes the position from the
    // mouse.
    anchor.onDrag = [this] (SplineAnchor* source, juce::Point<double>) { followDrag (source); };
    anchor.onDragEnd = [this] (SplineAnchor* source, juce::Point<double> position)
    {
        if (onDragEnd)
            onDragEnd (source, position);
    };
    anchor.onAnchorEvent = [this] (SplineAnchor* source)
    {
        if (onAnchorEvent)
            onAnchorEvent (source);
    };
}

void SplineAnchorCollection::followDrag (SplineAnchor* anchor)
{
    // The mouse position of the drag event, in this layer's integer pixels.
    const auto mouse = (anchor->getPosition().toFloat() + anchor->getLastMousePosition()).roundToInt();
    // mapFromPlot clamps to [0, 1], so dragging past the plot's edge keeps the dot pinned on that
    // edge.
    const auto position = mapFromPlot (plotArea, mouse.toFloat());

    anchor->position = position;
    positionAnchor (anchor);

    if (onDrag)
        onDrag (anchor, position);
}
} // namespace ui_core
