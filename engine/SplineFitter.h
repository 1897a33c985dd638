#pragma once

#include "engine/SplineAnchor.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace dsp_core
{
class LayeredTransferFunction;

// Turns the curve of a transfer function into a short, x-sorted anchor list that reproduces it within
// a tolerance, and computes anchor tangents. Free functions without state; they never write the
// function they read and change only the lists they are given. Message thread only: the function is
// read without a lock.
namespace SplineFitter
{
// One point of the sampled curve.
struct Sample
{
    double x = 0.0;
    double y = 0.0;
};

// Values of FitConfig::tangentAlgorithm; any other value behaves as HarmonicMean.
enum TangentAlgorithm : int32_t
{
    HarmonicMean = 0,
    FritschCarlson = 1,
    Akima = 2,
    CatmullRom = 3,
};

struct FitConfig
{
    double reserved0 = 0.005;           // unused; keeps its place
    int32_t maxAnchors = 128;           // insertion budget; also scales the tolerance and caps maxFeatures
    bool reserved1 = true;              // unused
    bool enforceMonotoneSamples = true; // one smoothing pass that removes descents from the samples
    double minTangent = -8.0;           // every tangent is clamped to [minTangent, maxTangent]
    double maxTangent = 8.0;
    bool reserved2 = true; // unused
    int32_t tangentAlgorithm = FritschCarlson;
    int32_t skipSymmetryDetection = 0; // 0 = detect odd symmetry and insert mirrored pairs
    double symmetryThreshold = 0.9;    // detection score at which pairs are inserted
    bool detectFeatures = true;        // seed the fit with the base table's extrema
    double featureProminence = 0.001;  // fraction of the table's y range an extremum must stand out by
    int32_t maxFeatures = 100;         // including both ends; fit caps it at 70 % of maxAnchors
    double featureSlopeEpsilon = 1e-6; // slopes this small on both sides do not make an extremum
    bool useFeatureProminence = false; // score extrema against their neighbourhood instead of the mid level
};

// The last four fields of FitConfig, as fit hands them to findFeaturePoints.
struct FeatureSettings
{
    double featureProminence = 0.001;
    int32_t maxFeatures = 100;
    double featureSlopeEpsilon = 1e-6;
    bool useFeatureProminence = false;
};

FeatureSettings featureSettingsOf (const FitConfig& config);

struct FitResult
{
    bool success = false;
    std::vector<SplineAnchor> anchors; // sorted by x, tangents computed; empty on failure
    double maxError = 0.0;             // largest |sample y - spline| over all samples
    int32_t numAnchors = 0;
    juce::String message; // failure text, or the summary of a successful fit
    double meanError = 0.0;
};

struct FeaturePoints
{
    std::vector<int32_t> candidates; // every extremum that survived scoring, in index order
    std::vector<int32_t> selected;   // initial anchors: 0, N - 1 and the chosen candidates, ascending
};

// The whole fit of the function's composite curve.
FitResult fit (const LayeredTransferFunction& function, const FitConfig& config);

// The composite at every table point and every midpoint (2N - 1 samples), sorted, merged, optionally
// made non-descending, clamped to [-1, 1] in both x and y.
std::vector<Sample> sampleCurve (const LayeredTransferFunction& function, const FitConfig& config);

// Replaces each run of samples lying within 1e-6 in x of the run's first by their mean point.
void mergeDuplicateSamples (std::vector<Sample>& samples);

// Extrema of the base table (not of the composite), as table indices.
FeaturePoints findFeaturePoints (const LayeredTransferFunction& function, const FeatureSettings& settings);

// Appends every extremum candidate of the base table to `candidates` and, with its score, to
// `scoredCandidates`, in index order.
void collectExtremumCandidates (const LayeredTransferFunction& function, const FeatureSettings& settings,
                                double threshold, double mid, std::vector<int32_t>& candidates,
                                std::vector<std::pair<int32_t, double>>& scoredCandidates);

// Central-difference slope of the base table; one-sided at both ends.
double slopeAtIndex (const LayeredTransferFunction& function, int index);

// Score in [0, 1] of how closely f(x) follows -f(-x) about the middle table index, from 2 x `pairs`
// points; 0 when the composite at x = 0 is further than 0.1 from 0.
double detectSymmetry (const LayeredTransferFunction& function, int pairs);

// Correlation of a with the negation of b, limited to [0, 1].
double correlation (const std::vector<double>& a, const std::vector<double>& b);

// Greedy anchor insertion at the worst-fitted sample until the error is within tolerance or the
// budget is spent. `function` may be null (no feature seeding, no symmetry detection).
std::vector<SplineAnchor> greedyFit (const std::vector<Sample>& samples, const FitConfig& config,
                                     const LayeredTransferFunction* function,
                                     const std::vector<int32_t>& featureIndices);

// One anchor at the sample nearest to each feature index's x, sorted, near-duplicates dropped.
std::vector<SplineAnchor> anchorsFromFeatures (const std::vector<Sample>& samples,
                                               const LayeredTransferFunction& function,
                                               const std::vector<int32_t>& featureIndices);

// Inserts sample `sampleIndex`, or an odd pair around it and its mirror sample. Returns the number of
// anchors inserted (0, 1 or 2).
int insertAnchorSymmetric (std::vector<SplineAnchor>& anchors, const std::vector<Sample>& samples, int sampleIndex,
                           double tolerance);

// Overwrites every anchor's tangent by the algorithm config.tangentAlgorithm names; lists of fewer
// than two anchors are left unchanged.
void computeTangents (std::vector<SplineAnchor>& anchors, const FitConfig& config);
void computeTangentsHarmonicMean (std::vector<SplineAnchor>& anchors, const FitConfig& config);
void computeTangentsFritschCarlson (std::vector<SplineAnchor>& anchors, const FitConfig& config);
void computeTangentsAkima (std::vector<SplineAnchor>& anchors, const FitConfig& config);
void computeTangentsCatmullRom (std::vector<SplineAnchor>& anchors, const FitConfig& config);
} // namespace SplineFitter

// Rounds both coordinates to the nearest multiple of gridStep (halves away from zero); a step of 0
// or less leaves the point unchanged. Used while anchors are dragged.
juce::Point<double> snapToGrid (juce::Point<double> point, double gridStep);
} // namespace dsp_core
