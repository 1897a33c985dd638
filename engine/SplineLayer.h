#pragma once

#include "engine/SplineAnchor.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <mutex>
#include <vector>

namespace dsp_core
{
// The spline layer: an x-sorted anchor list published as a shared pointer to an immutable vector
// and replaced as a whole, so that a reader on another thread (a state save on the host's thread)
// sees either the old or the new list. No audio thread reads the anchors (the renderer takes a copy
// of them on the message thread), so a mutex guards the pointer: it is held only to copy or swap
// the pointer, never while a list is built, read or freed.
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
    mutable std::mutex anchorsLock;
    std::shared_ptr<const std::vector<SplineAnchor>> anchors; // guarded by anchorsLock; never null
};
} // namespace dsp_core
