#pragma once

#include "engine/HarmonicLayer.h"
#include "engine/SplineAnchor.h"
#include "engine/SplineLayer.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace dsp_core
{
// The transfer function y = f(x) the user designs: a base table of tableSize points over
// [minX, maxX], a harmonic layer weighted by coefficients 1..40 (coefficient 0 weights the base
// table) and a spline layer. Every change bumps an atomic version that the renderer and the display
// poll. Edited on the message thread only; not copyable (copies are made field by field).
class LayeredTransferFunction
{
public:
    static constexpr int numCoefficients = 41;

    enum class RenderMode : int
    {
        BaseLayer = 0, // base table alone
        Harmonics = 1, // (base * c[0] + harmonic sum) * scalar; every value but 0 and 2 acts as this
        Spline = 2,    // spline layer alone
    };

    enum class ExtrapolationMode : int
    {
        Clamp = 0,  // end values hold outside the table
        Linear = 1, // end segments continue; every non-zero value acts as this
    };

    LayeredTransferFunction (int tableSize, double minX, double maxX);
    ~LayeredTransferFunction();

    LayeredTransferFunction (const LayeredTransferFunction&) = delete;
    LayeredTransferFunction& operator= (const LayeredTransferFunction&) = delete;

    // Setters: each bumps the version unless a batch is active; out-of-range indices do nothing.
    void setBaseLayerValue (int index, double value);
    void setCoefficient (int index, double value);
    void setSplineAnchors (const std::vector<SplineAnchor>& anchors);
    void setRenderMode (RenderMode mode);
    void setNormalizationEnabled (bool enabled);
    void setExtrapolationMode (ExtrapolationMode mode);

    // Never bumps the version: while a stroke is active the stored scalar is used as it is.
    void setPaintStrokeActive (bool active) noexcept { paintStrokeActive = active; }

    int getInstanceId() const noexcept { return instanceId; }
    int getTableSize() const noexcept { return tableSize; }
    double getMinX() const noexcept { return minX; }
    double getMaxX() const noexcept { return maxX; }
    const std::vector<double>& getBaseLayer() const noexcept { return baseLayer; }
    const std::vector<double>& getCoefficients() const noexcept { return coefficients; }
    HarmonicLayer& getHarmonicLayer() noexcept { return *harmonicLayer; }
    const HarmonicLayer& getHarmonicLayer() const noexcept { return *harmonicLayer; }
    SplineLayer& getSplineLayer() noexcept { return *splineLayer; }
    const SplineLayer& getSplineLayer() const noexcept { return *splineLayer; }
    RenderMode getRenderMode() const noexcept { return renderMode; }
    ExtrapolationMode getExtrapolationMode() const noexcept { return extrapolationMode; }
    bool isNormalizationEnabled() const noexcept { return normalizationEnabled; }
    double getNormalizationScalar() const noexcept { return normalizationScalar; }
    bool isPaintStrokeActive() const noexcept { return paintStrokeActive; }
    int64_t getVersion() const noexcept { return version.load(); }

    // Groups changes into one version increment. Batches do not nest: the first to end ends it.
    class ScopedBatchUpdate
    {
    public:
        explicit ScopedBatchUpdate (LayeredTransferFunction& function);
        ~ScopedBatchUpdate();

        ScopedBatchUpdate (const ScopedBatchUpdate&) = delete;
        ScopedBatchUpdate& operator= (const ScopedBatchUpdate&) = delete;

    private:
        LayeredTransferFunction* function;
    };

    double indexToX (int index) const;
    double getCompositeValue (int index) const;
    double evaluate (double x) const;                 // Catmull-Rom through the composite values
    double evaluateBaseLayer (double x) const;        // linear through the base table
    double evaluateCompositeLinear (double x) const;  // linear composite, stored scalar applied
    double evaluateForRendering (double x, double scalar) const;

    double updateNormalizationScalar();

    bool bakeCompositeIfNeeded();
    double bakeComposite();
    void bakeSplineToBaseLayer();

    // Everything a new function of this size and range starts with: the curve y = x from harmonic 1
    // over a tanh(2x) base table, the default harmonic algorithm, no spline anchors, normalisation on
    // with a scalar of 1, render mode Harmonics, clamped extrapolation. One version step.
    void resetToInitialState();

    juce::ValueTree toValueTree() const;

    // Reads a saved tree over the current state: what the tree leaves out (a property, a layer, the
    // spline anchors, the end of a short table) keeps its value here. A caller that replaces the
    // whole function resets it first.
    void fromValueTree (const juce::ValueTree& tree);

private:
    void setInitialValues();
    void bumpVersion() noexcept;
    double getExtrapolatedComposite (int index) const;
    double extrapolatedCompositeAt (double index) const; // index as a double: may lie far outside
    double tablePosition (double x) const;                // fractional table index of x; NaN x reads as 0
    double harmonicSumAt (double x) const;

    int instanceId;
    int tableSize;
    double minX;
    double maxX;
    std::unique_ptr<HarmonicLayer> harmonicLayer;
    std::unique_ptr<SplineLayer> splineLayer;
    std::vector<double> coefficients;
    std::vector<double> baseLayer;
    double normalizationScalar = 1.0;
    bool normalizationEnabled = true;
    bool paintStrokeActive = false;
    RenderMode renderMode = RenderMode::Harmonics;
    std::atomic<int64_t> version { 0 };
    bool batchUpdateActive = false;
    ExtrapolationMode extrapolationMode = ExtrapolationMode::Clamp;
};

// Makes the base table exactly odd about its centre: the right half becomes the negated mirror image
// of the left. An even table's middle pair ends as exact negatives of each other; an odd table's centre
// entry, its own mirror image, becomes 0. Goes through the setters, one version step per value.
void mirrorBaseLayerOddSymmetric (LayeredTransferFunction& function);
} // namespace dsp_core
