/*
 * Stores the spline layer's anchors behind a mutex-guarded shared pointer and converts them to and
 * from the value tree. setAnchors builds a new immutable list outside the lock and swaps it in.
 * getAnchorsShared copies the pointer under the lock, so getAnchors, evaluate and toValueTree each
 * work on one snapshot that a later setAnchors cannot change. fromValueTree rebuilds a list from
 * stored children and publishes it through setAnchors.
 */
#include "engine/SplineLayer.h"
#include "engine/StateIds.h"

#include "engine/SplineEvaluator.h"

#include <cmath>

namespace dsp_core
{
namespace
{
using AnchorList = std::vector<SplineAnchor>;

// A function-local static, so every new layer shares one empty list and the pointer is never null;
// readers can dereference it without checking.
const std::shared_ptr<const AnchorList>& emptyAnchorList()
{
    static const auto empty = std::make_shared<const AnchorList>();
    return empty;
}

// A stored number that is not finite counts as missing, so a damaged state cannot put NaN or
// infinity into the curve.
double readFiniteDouble (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    if (!tree.hasProperty (name))
        return fallback;
    const auto value = static_cast<double> (tree.getProperty (name));
    return std::isfinite (value) ? value : fallback;
}
} // namespace

SplineLayer::SplineLayer() : anchors (emptyAnchorList()) {}

void SplineLayer::setAnchors (const std::vector<SplineAnchor>& newAnchors)
{
    // The copy is made before taking the lock, so the lock is held only for the pointer swap.
    auto replacement = std::make_shared<const AnchorList> (newAnchors);
    {
        const std::scoped_lock lock (anchorsLock);
        anchors.swap (replacement);
    }
    // The old list, now in `replacement`, is freed here, outside the lock (unless a reader still
    // holds it).
}

std::vector<SplineAnchor> SplineLayer::getAnchors() const
{
    return *getAnchorsShared();
}

std::shared_ptr<const std::vector<SplineAnchor>> SplineLayer::getAnchorsShared() const
{
    const std::scoped_lock lock (anchorsLock);
    // Returns a copy of the pointer; its reference keeps this list alive even if setAnchors swaps
    // in another one afterwards.
    return anchors;
}

double SplineLayer::evaluate (double x) const
{
    const auto current = getAnchorsShared();
    if (current->empty())
        return 0.0;

    // A NaN input is evaluated at x = 0; other values, including infinities, go to the evaluator
    // unchanged.
    return SplineEvaluator::evaluate (*current, std::isnan (x) ? 0.0 : x);
}

juce::ValueTree SplineLayer::toValueTree() const
{
    juce::ValueTree tree (StateIds::splineLayer);
    const auto current = getAnchorsShared();
    // An empty layer saves no "Anchors" child, and fromValueTree then leaves the receiving layer's
    // anchors as they are.
    if (current->empty())
        return tree;

    juce::ValueTree anchorsTree (StateIds::anchors);
    for (const auto& anchor : *current)
    {
        juce::ValueTree anchorTree (StateIds::anchor);
        anchorTree.setProperty (StateIds::anchorX, anchor.x, nullptr);
        anchorTree.setProperty (StateIds::anchorY, anchor.y, nullptr);
        anchorTree.setProperty (StateIds::tangent, anchor.tangent, nullptr);
        anchorTree.setProperty (StateIds::hasCustomTangent, anchor.hasCustomTangent, nullptr);
        anchorsTree.appendChild (anchorTree, nullptr);
    }
    tree.appendChild (anchorsTree, nullptr);
    return tree;
}

void SplineLayer::fromValueTree (const juce::ValueTree& tree)
{
    if (!tree.hasType (StateIds::splineLayer))
        return;

    // Children are taken in stored order and not re-sorted here.
    AnchorList restored;
    for (const auto& child : tree.getChildWithName (StateIds::anchors))
    {
        if (!child.hasType (StateIds::anchor))
            continue;

        SplineAnchor anchor;
        anchor.x = readFiniteDouble (child, StateIds::anchorX, 0.0);
        anchor.y = readFiniteDouble (child, StateIds::anchorY, 0.0);
        // A missing flag reads as false.
        anchor.hasCustomTangent = static_cast<bool> (child.getProperty (StateIds::hasCustomTangent, false));
        anchor.tangent = readFiniteDouble (child, StateIds::tangent, 0.0);
        restored.push_back (anchor);
    }

    // A layer without stored anchors keeps the ones it has.
    if (!restored.empty())
        setAnchors (restored);
}
} // namespace dsp_core
