#pragma once

#include "engine/SplineAnchor.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>
#include <vector>

namespace dsp_core
{
// The spline layer: an x-sorted anchor list published as a shared pointer to an immutable vector,
// replaced as a whole with an atomic store so that a reader on any thread (the renderer thread, a
// state save) sees either the old or the new list, without a lock.
class SplineLayer
{
public:
    SplineLayer();

    void setAnchors (const std::vector<SplineAnchor>& anchors);
    std::vector<SplineAnchor> getAnchors() const;

    // The shared list itself, for readers that only look (never null).
    std::shared_ptr<const std::vector<SplineAnchor>> getAnchorsShared() const;

    double evaluate (double x) const;

    juce::ValueTree toValueTree() const;
    void fromValueTree (const juce::ValueTree& tree);

private:
    std::atomic<std::shared_ptr<const std::vector<SplineAnchor>>> anchors;
};
} // namespace dsp_core
