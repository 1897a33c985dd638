#pragma once

#include "toolkit/visualizer/SplineAnchor.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace ui_core
{
// The curve view's anchor layer: a transparent component as large as the view that owns one dot per
// spline anchor, places the dots from normalised positions inside the plot rectangle and follows a
// dragged dot. It lets clicks through to the view except where a dot is.
class SplineAnchorCollection : public juce::Component
{
public:
    SplineAnchorCollection();
    ~SplineAnchorCollection() override;

    SplineAnchor::DragCallback onDragStart;
    SplineAnchor::DragCallback onDrag; // with the dragged position, clamped to [0, 1] x [0, 1]
    SplineAnchor::DragCallback onDragEnd;
    std::function<void (SplineAnchor*)> onAnchorEvent;

    // The new dot is owned by the layer and lives until clearAnchors or the layer's destruction.
    SplineAnchor* addAnchor (juce::Point<double> position01, bool isEndpoint);

    // Deletes every dot and forgets their ids; the selected ids stay for the next setSelectedAnchors.
    void clearAnchors();

    // Applies the style to every dot and re-places them, since a new hit radius changes their size.
    void setAnchorStyle (const SplineAnchor::Style& newStyle);
    const SplineAnchor::Style& getAnchorStyle() const noexcept { return anchorStyle; }

    // Centres the dot on its position inside the plot rectangle.
    void positionAnchor (SplineAnchor* anchor);

    // Makes id name this anchor. An anchor answers to one id only: its earlier id is forgotten.
    void registerAnchorId (SplineAnchor* anchor, int id);
    SplineAnchor* getAnchorForId (int id) const;

    // Ids without a dot are dropped.
    void setSelectedAnchors (const std::set<int>& ids);
    const std::set<int>& getSelectedIds() const noexcept { return selectedIds; }

    int getNumAnchors() const noexcept { return (int)anchors.size(); }
    SplineAnchor* getAnchor (int index) const;

    // In this component's pixels; the visualiser copies its own plot rectangle here.
    void setPlotArea (juce::Rectangle<float> newPlotArea) noexcept { plotArea = newPlotArea; }
    juce::Rectangle<float> getPlotArea() const noexcept { return plotArea; }

    void resized() override;

private:
    void setupAnchorCallbacks (SplineAnchor& anchor);
    void followDrag (SplineAnchor* anchor);

    std::vector<std::unique_ptr<SplineAnchor>> anchors; // in creation order
    SplineAnchor::Style anchorStyle;
    juce::Rectangle<float> plotArea;
    std::set<int> selectedIds;
    std::map<int, SplineAnchor*> idToAnchor; // non-owning; entries die with their dots

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplineAnchorCollection)
};
} // namespace ui_core
